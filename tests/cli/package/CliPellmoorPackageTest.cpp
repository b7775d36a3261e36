// The city game packaged as a studio ships it: "--package" cooks the project
// into its pak, and the packaged runtime starts the game from that pak alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliPellmoorPackage, ThePackagedGameStartsFromItsPakAndPlaysItsFrames) {
    Workspace ws;
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "src" / "PellmoorSlice";
    fs::create_directories(project);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, project, fs::copy_options::recursive);
    const fs::path out = ws.root / "dist";

    const RunResult packaged =
        RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
    ASSERT_TRUE(fs::exists(out / "PellmoorSlice.pak"));
    const std::string launcher = ReadWholeFile(out / "run.sh");
    ASSERT_NE(launcher.find("'--project=PellmoorSlice/PellmoorSlice.zorvproj' '--pak=PellmoorSlice.pak'"),
              std::string::npos)
        << launcher;
    // Only the pak holds the project now.
    fs::remove_all(project);

    const fs::path game = out / "PellmoorSlice";
    ASSERT_TRUE(fs::is_regular_file(game));
    const RunResult run = RunProgram(game,
                                     {"--headless", "--game", "--project=PellmoorSlice/PellmoorSlice.zorvproj",
                                      "--pak=PellmoorSlice.pak", "--frames=8", "--peds=4"},
                                     ws, out);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string log = run.out + run.err;
    for (const char* line : {"[App] === PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
                             // The project's pedestrian, written by the build, cooked into the pak and read from it.
                             "[Animation] Player: motion matching from PellmoorSlice/assets/ped.motionlib.json (9 clips, ",
                             "[App]   4 pedestrians spawned (4 building obstacles)",
                             "[App] Project 'PellmoorSlice' opened; game module 'PellmoorSlice' loaded",
                             "[App] --frames limit reached (8)"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace

namespace {

std::string Tap(const std::string& key) { return "input.key " + key + " down;input.key " + key + " up;"; }

// The packaged game started by its launcher in a window at five frames a second, typed at and clicked
// as a hand does: the title's Down, Down, Enter opens Settings (its third row), and a press and release
// on Credits whose mouse moves away in the same frame opens Credits; in play, Escape opens
// the pause menu and the Up and Enter that follow it, a frame later or in its own frame, choose
// its last row, Quit to Desktop, which ends the run before the quit that follows.
TEST(CliPellmoorPackage, ThePackagedGamesMenusTakeKeysAndClicksInTheOrderTheyWereMade) {
    Workspace ws;
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "src" / "PellmoorSlice";
    fs::create_directories(project);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, project, fs::copy_options::recursive);
    const fs::path out = ws.root / "dist";
    const RunResult packaged = RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
#if defined(__SANITIZE_ADDRESS__)
    // The packaged game opens a window: the X client libraries keep memory until exit, which the
    // leak check reports, so its runs are tried in the release build, as the window tests are.
    GTEST_SKIP() << "the packaged game's windowed runs are tried in the release build";
#endif
    fs::create_directories(ws.root / "runtime");
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();

    const std::string start = "wait 12;" + Tap("Enter") + "wait 20;" + Tap("Escape");
    struct Case {
        const char* name;
        std::string exec;
        std::vector<std::string> inOrder;
        std::vector<std::string> never;
    } const cases[] = {
        {"Down, Down, Enter at the title", "wait 12;" + Tap("Down") + Tap("Down") + Tap("Enter") + "wait 15;quit",
         {"[App] PellmoorSlice: settings opened"}, {"how-to-play opened"}},
        // Credits, the title's fourth row, its middle at y 223 of the 640 x 360 window.
        {"a click on Credits whose mouse moves on in its frame",
         "wait 12;input.mouse 320 223;input.mouse 320 223 left down;input.mouse 320 223 left up;input.mouse 60 40;wait 15;quit",
         {"[App] PellmoorSlice: credits opened"}, {"settings opened", "how-to-play opened"}},
        {"Escape, a frame, Up, Enter", start + "wait 1;" + Tap("Up") + Tap("Enter") + "wait 15;quit",
         {"[App] PellmoorSlice: game started", "[App] PellmoorSlice: paused", "[App] Main loop exited"},
         {"PellmoorSlice: resumed", "Quit requested via console"}},
        {"Escape, Up, Enter in one frame", start + Tap("Up") + Tap("Enter") + "wait 15;quit",
         {"[App] PellmoorSlice: game started", "[App] PellmoorSlice: paused", "[App] Main loop exited"},
         {"PellmoorSlice: resumed", "Quit requested via console"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run from a fresh profile, the title's rows as a first run has them: the game keeps its
        // profile in the user's data folder, not beside the package.
        fs::remove_all(ws.root / "userdata" / "PellmoorSlice" / "Saved");
        const RunResult run = RunProgram(
            out / "run.sh", {"--window=0,0,640,360", "--max-fps=5", "--frames=200", "--peds=4", "--exec=" + c.exec}, ws, out,
            kSlowDeviceRun);
        ASSERT_FALSE(run.timedOut) << run.out;
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        std::vector<std::string> messages;
        for (const std::string& line : SplitLines(run.out)) messages.push_back(LogMessage(line));
        EXPECT_TRUE(ContainsAny(messages, "PellmoorSlice: title screen up (Start Game / How to Play / Settings / Credits / Quit)"))
            << "not a first run's title\n" << ExecTrail(messages, {"PellmoorSlice"});
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(messages, c.inOrder, &missing)) << missing << "\n" << ExecTrail(messages, {"PellmoorSlice"});
        for (const std::string& line : c.never) EXPECT_FALSE(ContainsAny(messages, line)) << line;
    }
}

}  // namespace
