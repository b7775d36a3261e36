#pragma once
// Hostile-input rows for numbers from options, console variables and command arguments.

#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> NumberHostileCases() {
    return {};
}

}  // namespace zorv::test
