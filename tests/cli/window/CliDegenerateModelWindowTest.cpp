// Models that state little and would cost much, drawn by the editor and the
// game: the mesh upload, its meshlets and its collider; each run reaches its
// frame limit within its memory bound.

#include <gtest/gtest.h>

#include "tests/cli/hostile/DegenerateModelCases.h"
#include "tests/cli/hostile/HostileRun.h"

namespace {

using namespace zorv::test;

class CliDegenerateModelWindow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliDegenerateModelWindow, ReachesItsFramesWithinItsMemory) { RunHostileCase(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Cases, CliDegenerateModelWindow, ::testing::ValuesIn(DegenerateModelWindowedCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
