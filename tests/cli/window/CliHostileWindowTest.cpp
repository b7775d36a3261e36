// Hostile content that only a rendered run meets (effects, meshes, materials,
// animation blueprints need the renderer, the editor its window): the windowed
// rows of the hostile tables, each ending with a clear message at its
// "--frames" limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/DocumentCases.h"
#include "tests/cli/hostile/EffectMemoryCases.h"
#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/KindBoundCases.h"
#include "tests/cli/hostile/NamedFileCases.h"
#include "tests/cli/hostile/OutsideCases.h"
#include "tests/cli/hostile/PathCases.h"
#include "tests/cli/hostile/ReaderCases.h"
#include "tests/cli/hostile/StartupCommandCases.h"
#include "tests/cli/hostile/StepBoundCases.h"
#include "tests/cli/hostile/WidgetLineCases.h"

namespace {

using namespace zorv::test;

std::vector<HostileCase> WindowedCases() {
    std::vector<HostileCase> all = ContentWindowedHostileCases();
    for (auto list : {PathWindowedHostileCases, StartupCommandWindowedHostileCases, StepBoundWindowedHostileCases, DocumentWindowedHostileCases, EffectMemoryWindowedHostileCases, ReaderWindowedHostileCases, OutsideWindowedHostileCases, WidgetLineWindowedHostileCases, NamedFileWindowedHostileCases, KindBoundWindowedHostileCases}) {
        std::vector<HostileCase> part = list();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class CliHostileWindow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliHostileWindow, EndsWithAClearMessage) { RunHostileCase(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Cases, CliHostileWindow, ::testing::ValuesIn(WindowedCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
