// The r.mh.demo face typed into a running engine: the engine makes it once,
// the first frame after it is asked for, and switching the command off and on
// again makes no second face; the frames that draw it from the frame view run
// cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliDigitalHumanDemoFace, TheFaceIsMadeOnceWhateverTheSwitchDoesLater) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result =
        RunProgram(program,
                   {"--window=0,0,160,120", "--frames=20",
                    "--exec=r.mh.demo;r.mh.demo 1;wait 3;r.mh.demo 0;wait 3;r.mh.demo 1;wait 3"},
                   ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string spawned = "[Rendering] r.mh.demo \u2014 spawned synthetic face (2000 verts)";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: r.mh.demo -> r.mh.demo = 0",
                                 "[App] --exec: r.mh.demo 1 -> r.mh.demo = 1", spawned,
                                 "[App] --exec: r.mh.demo 0 -> r.mh.demo = 0",
                                 "[App] --exec: r.mh.demo 1 -> r.mh.demo = 1"},
                                &missing))
        << missing;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) { return line.find(spawned) != std::string::npos; }),
              1);
    EXPECT_FALSE(ContainsAny(log, "Vulkan validation: "));
}

}  // namespace
