// Hostile content through the programs that meet it: scripts, documents,
// files, numbers and paths a mod, a download or a peer could hand a program.
// Every case ends with a clear message and the program either still running
// to its "--frames" limit (exit 0) or refusing cleanly with its exit code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/DocumentCases.h"
#include "tests/cli/hostile/FileCases.h"
#include "tests/cli/hostile/KindBoundCases.h"
#include "tests/cli/hostile/LogLineCases.h"
#include "tests/cli/hostile/LuaHostCases.h"
#include "tests/cli/hostile/NamedFileCases.h"
#include "tests/cli/hostile/NumberCases.h"
#include "tests/cli/hostile/OutsideCases.h"
#include "tests/cli/hostile/PathCases.h"
#include "tests/cli/hostile/PeerCases.h"
#include "tests/cli/hostile/PythonCases.h"
#include "tests/cli/hostile/ReaderCases.h"
#include "tests/cli/hostile/ScriptCases.h"
#include "tests/cli/hostile/ServiceCases.h"
#include "tests/cli/hostile/StartupCases.h"
#include "tests/cli/hostile/StartupCommandCases.h"
#include "tests/cli/hostile/StepBoundCases.h"
#include "tests/cli/hostile/VerseCases.h"

namespace {

using namespace zorv::test;

std::vector<HostileCase> AllCases() {
    std::vector<HostileCase> all;
    for (auto list : {ScriptHostileCases, ContentHostileCases, VerseHostileCases, StartupHostileCases,
                      NumberHostileCases, FileHostileCases, ServiceHostileCases, PathHostileCases,
                      PeerHostileCases, StartupCommandHostileCases, StepBoundHostileCases, LuaHostHostileCases, PythonHostileCases, LogLineHostileCases, DocumentHostileCases, ReaderHostileCases, OutsideHostileCases, NamedFileHostileCases, KindBoundHostileCases}) {
        std::vector<HostileCase> part = list();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class CliHostileInput : public ::testing::TestWithParam<HostileCase> {};
// A build whose lists are all empty still runs.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CliHostileInput);

TEST_P(CliHostileInput, EndsWithAClearMessage) { RunHostileCase(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Cases, CliHostileInput, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
