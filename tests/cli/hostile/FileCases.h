#pragma once
// Hostile-input rows for paths a project names, the cook, the packager and paks.

#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> FileHostileCases() {
    return {};
}

}  // namespace zorv::test
