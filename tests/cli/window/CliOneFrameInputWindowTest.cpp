// The demo game at a few frames a second, as the software device draws it:
// a key or a mouse button pressed and released inside one frame still reaches
// the game's actions and its screens, a press in one frame and a release in
// the next. At 640 x 360 the game-over card's Respawn button is at (320, 208),
// Load Last Save at (320, 237).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Press and release in one --exec step: both events land in the same frame.
std::string OneFrameClick(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;input.mouse " + at + " left up;wait 3";
}

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

fs::path CopyDemoGame(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "DemoGame.zorvproj";
}

TEST(CliOneFrameInputWindow, AnF5PressedAndReleasedInOneFrameSavesAtThreeFramesASecond) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = CopyDemoGame(ws);
    const std::string exec = "wait 3;input.key F5 down;input.key F5 up;wait 3;input.key F5 down;input.key F5 up;wait 3;quit";
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--game", "--window=0,0,640,360", "--max-fps=3", "--frames=60", "--project=" + project.string(), "--exec=" + exec},
        kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Count(log, "[App] Quick Save: score="), 2u) << ExecTrail(log, {"Quick Save"});
}

TEST(CliOneFrameInputWindow, AnF5RightAfterABurstOfClicksSavesWithinTwoFrames) {
    // Eight clicks in one frame are sixteen steps of the input, taken at the frame's fixed steps in order;
    // the key comes after them, within two frames.
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = CopyDemoGame(ws);
    std::string clicks;
    for (int click = 0; click < 8; ++click) clicks += "input.mouse 320 180 left down;input.mouse 320 180 left up;";
    // The second wait is logged when the two frames after the F5 have run.
    const std::string exec = "wait 3;input.mouse 320 180;wait 1;" + clicks +
                             "input.key F5 down;input.key F5 up;wait 2;wait 1;wait 20;quit";
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--game", "--window=0,0,640,360", "--max-fps=3", "--frames=60", "--project=" + project.string(), "--exec=" + exec},
        kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"--exec: input.key F5 up", "[App] Quick Save: score=", "--exec: wait 1 (resumes"},
                                &missing))
        << missing << "\n"
        << ExecTrail(log, {"Quick Save"});
    EXPECT_EQ(Count(log, "[App] Quick Save: score="), 1u) << ExecTrail(log, {"Quick Save"});
}

TEST(CliOneFrameInputWindow, AnF5PressedAndReleasedInOneFrameSavesInPlayInTheEditor) {
    // The editor's UI reads such a release in the same frame; the game being played still gets the press.
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = CopyDemoGame(ws);
    const std::string exec = "wait 8;editor.play;wait 4;input.key F5 down;input.key F5 up;wait 3;input.key F5 down;input.key F5 up;"
                             "wait 3;editor.stop;wait 2;quit";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,1280,720", "--frames=80", "--project=" + project.string(), "--exec=" + exec}, kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Count(log, "[App] Quick Save: score="), 2u) << ExecTrail(log, {"Quick Save", "play"});
}

TEST(CliOneFrameInputWindow, AOneFrameClickOnTheGameOverCardActsOnce) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = CopyDemoGame(ws);
    // The walk off the edge at ten frames a second, then the card at three.
    const std::string exec = "wait 3;input.key W down;wait 150;input.key W up;wait 3;t.maxfps 3;wait 2;" +
                             OneFrameClick(320, 237) + ";" + OneFrameClick(320, 208) + ";wait 3;quit";
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--game", "--window=0,0,640,360", "--max-fps=10", "--frames=400", "--project=" + project.string(), "--exec=" + exec},
        kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Player died (fell off the world)", "--exec: t.maxfps 3",
                                 "[App] GameOver: Load Last Save clicked",
                                 "[App] Game over card: There is no save to load yet", "[App] GameOver: Respawn clicked",
                                 "[App] Player respawned"},
                                &missing))
        << missing << "\n"
        << ExecTrail(log, {"GameOver", "Player", "Frame cap"});
    EXPECT_EQ(Count(log, "[App] GameOver: Load Last Save clicked"), 1u);
    EXPECT_EQ(Count(log, "[App] GameOver: Respawn clicked"), 1u);
}

}  // namespace
