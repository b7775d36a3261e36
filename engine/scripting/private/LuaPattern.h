#pragma once
// string.find, match, gmatch and gsub with Lua's pattern language, bounded:
// the subject's length, the matcher's recursion and its steps (charged to
// the running call's instruction budget) are limited, so a pattern that would
// backtrack for minutes raises a Lua error instead.

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace zorv::scripting::sandbox {

inline constexpr size_t kMaxPatternSubject = 8u << 20;
inline constexpr uint64_t kMaxPatternSteps = 10'000'000;
// A matcher step costs a few VM instructions' time: charged at that rate.
inline constexpr uint64_t kPatternStepCost = 4;
inline constexpr int kMaxPatternDepth = 200;

// Sets find, match, gmatch and gsub of the string library table at `index`.
void InstallBoundedPatterns(lua_State* L, int index);

}  // namespace zorv::scripting::sandbox
