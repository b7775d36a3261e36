#pragma once
// Contract checks of the World: a broken precondition is a programming error,
// so it stops in the debugger (or aborts) in debug builds and costs nothing in release.

#ifdef NDEBUG
#define ZORV_WORLD_ASSERT(cond, what) ((void)0)
#else
#include <cstdio>
#define ZORV_WORLD_ASSERT(cond, what)                                                            \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            std::fprintf(stderr, "World assertion failed: %s (%s) at %s:%d\n", what, #cond, __FILE__, \
                         __LINE__);                                                              \
            __builtin_trap();                                                                    \
        }                                                                                        \
    } while (0)
#endif
