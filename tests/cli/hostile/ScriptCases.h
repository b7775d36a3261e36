#pragma once
// Hostile-input rows for Lua scripts: native depth, patterns, step time and memory, the zorv API's numbers.

#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> ScriptHostileCases() {
    return {};
}

}  // namespace zorv::test
