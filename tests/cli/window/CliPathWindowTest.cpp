// Files a scene names that only a rendered run opens (effects, meshes,
// materials, animation blueprints): refused when they lead out of the project.

#include <gtest/gtest.h>

#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/PathCases.h"

namespace {

using namespace zorv::test;

class CliPathWindow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliPathWindow, EndsWithAClearMessage) { RunHostileCase(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Cases, CliPathWindow, ::testing::ValuesIn(PathWindowedHostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
