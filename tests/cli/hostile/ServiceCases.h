#pragma once
// Hostile-input rows for saves, online services, consent, crash files.

#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> ServiceHostileCases() {
    return {};
}

}  // namespace zorv::test
