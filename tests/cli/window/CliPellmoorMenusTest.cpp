// The city game's title screen under a window, and the console commands that
// drive its flow: start from the title, grant cash, read the progression
// back, and the profile that keeps them for the next run; the HUD under the
// pause menu shows the cash the game holds, however it came; the title's
// pages open and close by keys, and settings changed there are kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// The sample's project under projects/PellmoorSlice, and a runtime folder of the workspace's own.
void CopyPellmoor(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(ws.root / "runtime");
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();
}

TEST(CliPellmoorMenus, TheTitleComesUpAndConsoleCommandsStartTheGameAndKeepItsProgress) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    CopyPellmoor(ws);
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const std::vector<std::string> base = {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj",
                                           "--window=0,0,320,240", "--peds=4", "--frames=200"};

    std::vector<std::string> args = base;
    args.push_back("--exec=wait 3;g.profile;g.addcash 3000;g.start;g.start;g.addcash;g.profile;wait 30;g.profile;quit");
    RunResult r = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] PellmoorSlice: title screen up (Start Game / How to Play / Settings / Credits / Quit)",
         "[App] --exec: g.profile -> rank Rookie, cash $0, $0 earned, 0 missions, best streak 0",
         "[App] --exec: g.addcash 3000 -> g.addcash: +$3000 (rank Hustler, $3000 earned)",
         "[App] ScreenManager: switching to screen id=5", "[App] PellmoorSlice: first-run hint shown",
         "[App] PellmoorSlice: game started", "[App] --exec: g.start -> g.start: game started",
         "[App] --exec: g.start -> g.start: not on the title screen",
         "[App] --exec: g.addcash -> g.addcash: +$1000 (rank Hustler, $4000 earned)",
         "[App] --exec: g.profile -> rank Hustler, cash $4000, $4000 earned, 0 missions, best streak 0",
         // Playing without moving earns nothing: no pickup lies on the start point.
         "[App] --exec: g.profile -> rank Hustler, cash $4000, $4000 earned, 0 missions, best streak 0"},
        &missing))
        << missing;
    EXPECT_TRUE(ContainsAny(log, "[App] ScreenManager: switching to screen id=1"));

    // The next run offers "Continue" and starts where the last one stopped; the hint is not shown again.
    fs::remove(ws.EngineLog());  // the log keeps earlier runs
    args = base;
    args.push_back("--exec=wait 3;g.profile;g.start;quit");
    r = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] PellmoorSlice: profile loaded (cash $4000, 4000 earned, 0 missions, rank Hustler)",
         "[App] PellmoorSlice: title screen up (Continue / New Game / How to Play / Settings / Credits / Quit)",
         "[App] --exec: g.profile -> rank Hustler, cash $4000, $4000 earned, 0 missions, best streak 0",
         "[App] --exec: g.start -> g.start: game started"},
        &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "first-run hint shown"));
}

// Each run pauses at the same frame with the same world behind the HUD; only
// when the cash is granted differs: before the pause, or under the pause menu.
TEST(CliPellmoorMenus, UnderThePauseMenuTheHudShowsTheCashTheProfileHolds) {
    struct Run {
        const char* name;
        const char* exec;
    };
    const Run runs[] = {
        {"granted under the pause menu",
         "r.taa 0;g.start;wait 5;input.key Escape down;wait 1;input.key Escape up;wait 1;g.addcash 700;wait 2;"
         "g.profile"},
        {"granted before the pause",
         "r.taa 0;g.start;wait 5;g.addcash 700;input.key Escape down;wait 1;input.key Escape up;wait 3;g.profile"},
        {"another amount before the pause",
         "r.taa 0;g.start;wait 5;g.addcash 300;input.key Escape down;wait 1;input.key Escape up;wait 3;g.profile"},
    };
    // No pickup lies where the player starts: the cash is what was granted.
    const char* profiles[] = {"cash $700, $700 earned", "cash $700, $700 earned", "cash $300, $300 earned"};
    Image shots[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(runs[i].name);
        Workspace ws;
        ASSERT_TRUE(ws.PassDisplay());
        CopyPellmoor(ws);
        const fs::path shot = ws.root / "paused.png";
        const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                       {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj",
                                        "--window=0,0,960,540", "--peds=4", "--frames=14", "--fixed-frame-time",
                                        std::string("--exec=") + runs[i].exec, "--screenshot=" + shot.string()},
                                       ws, ws.root, std::chrono::seconds(240));
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[App] PellmoorSlice: game started", "[App] PellmoorSlice: paused",
                                     std::string("[App] --exec: g.profile -> rank Rookie, ") + profiles[i],
                                     "[App] --screenshot: wrote"},
                                    &missing))
            << missing;
        ASSERT_TRUE(LoadImage(shot, shots[i]));
    }
    // The HUD's cash ("GoldText") and the rank line with the cash still to earn, at half the 1920 x 1080 layout.
    const struct { const char* what; int x, y, w, h; } slots[] = {{"cash", 8, 48, 110, 16}, {"rank line", 180, 8, 600, 18}};
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.what);
        // One digit of the amounts apart is about a hundredth of the cash slot and two thousandths of the line.
        EXPECT_LT(DifferingShareIn(shots[0], shots[1], slot.x, slot.y, slot.w, slot.h, 24), 0.0005);
        EXPECT_GT(DifferingShareIn(shots[1], shots[2], slot.x, slot.y, slot.w, slot.h, 24), 0.001);
    }
}

TEST(CliPellmoorMenus, PlayingHoldsThePointerForMouseLookAndThePauseMenuLetsItGo) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay());
    CopyPellmoor(ws);
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--window=0,0,320,240",
                                    "--peds=4", "--frames=30", "--fixed-frame-time",
                                    "--exec=wait 3;g.start;wait 4;input.key Escape down;wait 1;input.key Escape up;wait 4;"
                                    "input.key Escape down;wait 1;input.key Escape up;wait 4"},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("SDL_SetWindowRelativeMouseMode failed"), std::string::npos) << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] PellmoorSlice: mouse look holds the pointer", "[App] PellmoorSlice: game started",
                                 "[App] PellmoorSlice: mouse look frees the pointer", "[App] PellmoorSlice: paused",
                                 "[App] PellmoorSlice: mouse look holds the pointer", "[App] PellmoorSlice: resumed"},
                                &missing))
        << missing;
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("[App] PellmoorSlice: mouse look holds the pointer")), 2);
}

// Down and Enter open the title's pages, Escape closes them; in Settings,
// Right raises the mouse sensitivity by a quarter twice and Left takes 5
// from the field of view. The profile written at the end keeps both.
TEST(CliPellmoorMenus, TheTitlesPagesOpenByKeysAndTheSettingsChangedThereAreKept) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay());
    CopyPellmoor(ws);
    const auto tap = [](const char* key) {
        return std::string("input.key ") + key + " down;wait 1;input.key " + key + " up;wait 1;";
    };
    // Title rows: Start Game, How to Play, Settings, Credits, Quit. Settings rows: Master Volume,
    // Mouse Sensitivity, Invert Look Y, Field of View, Brightness, Display, Back.
    const std::string exec = "wait 4;" + tap("Down") + tap("Enter") + tap("Escape") + tap("Down") + tap("Enter") + tap("Down") +
                             tap("Right") + tap("Right") + tap("Down") + tap("Down") + tap("Left") + tap("Escape") + tap("Down") +
                             tap("Enter") + tap("Escape") + "quit";
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--window=0,0,320,240",
                                    "--peds=0", "--frames=80", "--fixed-frame-time", "--exec=" + exec},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] PellmoorSlice: title screen up (Start Game / How to Play / Settings / Credits / Quit)",
                                 "[App] PellmoorSlice: how-to-play opened", "[App] PellmoorSlice: info page closed",
                                 "[App] PellmoorSlice: settings opened", "[App] PellmoorSlice: settings closed",
                                 "[App] PellmoorSlice: credits opened", "[App] PellmoorSlice: info page closed"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"PellmoorSlice"});
    EXPECT_FALSE(ContainsAny(log, "[App] PellmoorSlice: game started")) << "no page starts the game";
    const std::string profile = ReadWholeFile(ws.root / "bin" / "Saved" / "PellmoorSlice" / "profile.sav");
    EXPECT_NE(profile.find("\nsens 1.5\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("\nfov 55\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("\nvolume 1\n"), std::string::npos) << profile;
}

}  // namespace
