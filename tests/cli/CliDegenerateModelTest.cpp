// Models that state little and would cost much, in the dedicated server: each
// reaches its frame limit within its memory bound.

#include <gtest/gtest.h>

#include "tests/cli/hostile/DegenerateModelCases.h"
#include "tests/cli/hostile/HostileRun.h"

namespace {

using namespace zorv::test;

class CliDegenerateModel : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliDegenerateModel, ReachesItsFramesWithinItsMemory) { RunHostileCase(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Cases, CliDegenerateModel, ::testing::ValuesIn(DegenerateModelServerCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
