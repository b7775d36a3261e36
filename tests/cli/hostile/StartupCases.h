#pragma once
// Hostile-input rows for start-up files: engine.ini, user.ini, the install id, known servers.

#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> StartupHostileCases() {
    return {};
}

}  // namespace zorv::test
