#pragma once
// Hostile-input rows for verse scripts: allocation failures, string sizes.

#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> VerseHostileCases() {
    return {};
}

}  // namespace zorv::test
