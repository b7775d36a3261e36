// Mouse look in the running editor: holding the right button over the level
// viewport holds the pointer (hidden, kept in the window, motion as deltas)
// for as long as the camera turns, and lets it go with the button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliViewportMouseLook, TheRightButtonHoldsThePointerWhileTheCameraTurnsAndLetsItGo) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // The viewport of the 640 x 360 window spans about x 0..487, y 100..230.
    const std::string exec = "wait 3;input.mouse 240 170;wait 2;input.mouse 240 170 right down;wait 2;input.mouse 300 175;wait 2;"
                             "input.mouse 360 180;wait 2;input.mouse 360 180 right up;wait 2;input.mouse 100 10;wait 2";
    const RunResult r = RunProgram(program, {"--window=0,0,640,360", "--frames=40", "--exec=" + exec}, ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("SDL_SetWindowRelativeMouseMode failed"), std::string::npos) << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: input.mouse 240 170 right down -> mouse at 240 170, right down",
                                 "[Editor] Mouse look holds the pointer",
                                 "[App] --exec: input.mouse 360 180 right up -> mouse at 360 180, right up",
                                 "[Editor] Mouse look frees the pointer"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Mouse look"});
    size_t holds = 0;
    for (const std::string& line : log) holds += line == "[Editor] Mouse look holds the pointer";
    EXPECT_EQ(holds, 1u) << "one hold for one press, not one a frame";
}

}  // namespace
