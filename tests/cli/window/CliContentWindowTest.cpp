// Hostile content that only a rendered run meets (effects need the renderer):
// the windowed rows of the content table, each ending with a clear message at
// its "--frames" limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileRun.h"

namespace {

using namespace zorv::test;

class CliContentWindow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliContentWindow, EndsWithAClearMessage) { RunHostileCase(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Cases, CliContentWindow, ::testing::ValuesIn(ContentWindowedHostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
