#pragma once
// An alternate signal stack for the calling thread, so a crash handler still
// runs after the thread's own stack overflowed. Freed when the thread ends.

namespace zorv::platform {

// Once per thread; later calls on the same thread do nothing. False when the
// stack could not be mapped or installed (the handler then runs on the
// thread's own stack).
bool EnsureSignalStack();

}  // namespace zorv::platform
