#pragma once
// Hostile-input rows for behaviour trees, effects and visual scripts.

#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> ContentHostileCases() {
    return {};
}

}  // namespace zorv::test
