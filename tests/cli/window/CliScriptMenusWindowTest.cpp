// Script menus and the save/load screen through the game under a window: a
// menu a script defines comes up and its row runs on Enter, hostile menu
// scripts are bounded and reported while the game goes on, and
// "screen.saveload" opens and closes the save/load screen in the mode asked,
// and a script's HUD text and banner are drawn over the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

std::vector<std::string> RunGame(Workspace& ws, const std::string& exec) {
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    return RunForLog(ws, program, {"--game", "--window=0,0,320,240", "--frames=400", "--exec=" + exec + ";quit"});
}

// A key press the screens see on its own frame.
std::string Tap(const std::string& key) { return "input.key " + key + " down;wait 2;input.key " + key + " up;wait 2"; }

TEST(CliScriptMenusWindow, AScriptMenuComesUpAndItsRowRunsOnEnter) {
    Workspace ws;
    const std::string exec =
        "wait 3;"
        "lua zorv.defineMenu('pause', {title = 'Paused', backdrop = 0.9, items = {"
        "{'Resume', function() zorv.log('row Resume chosen') zorv.popMenu() end}, {'Quit', function() end}}});"
        "lua zorv.pushMenu('pause');wait 3;" +
        Tap("Enter") + ";lua zorv.showMenu('nothing')";
    const std::vector<std::string> log = RunGame(ws, exec);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] ScreenManager: registering screen id=64", "[App] ScreenManager: pushing screen id=64",
                                 "[Scripting] [Lua] row Resume chosen", "[App] ScreenManager: popping screen id=64",
                                 "[App] --exec: lua zorv.showMenu('nothing') -> error: "},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"ScreenManager", "[Lua]"});
    EXPECT_TRUE(ContainsAny(log, "zorv.showMenu: no menu named 'nothing' (zorv.defineMenu first)"));
}

// Thousands of menus, huge names and texts and thousands of rows: each is cut
// to its bound with a line saying so, and the game goes on, its own Settings
// and Voice menus still there.
TEST(CliScriptMenusWindow, HostileMenuScriptsAreBoundedAndReported) {
    Workspace ws;
    const std::string exec =
        "wait 3;"
        "lua for i = 1, 3000 do zorv.defineMenu('m' .. i, {title = 'menu ' .. i}) end return 'defined'"
        ";lua zorv.defineMenu(string.rep('n', 100000), {}) return 'long name'"
        ";lua local rows = {} for i = 1, 5000 do rows[i] = {string.rep('r', 10000), function() end} end "
        "zorv.defineMenu('m1', {title = string.rep('t', 1000000), items = rows}) return 'big menu'"
        ";lua zorv.pushMenu('m1') return 'pushed'"
        ";lua zorv.showMenu(string.rep('x', 100000))"
        ";wait 3;lua return 6 * 7"
        // The engine's own menus are there whatever scripts took.
        ";lua return tostring(zorv.settingsMenu());wait 2;lua zorv.popMenu();lua return tostring(zorv.voiceMenu())";
    const std::vector<std::string> log = RunGame(ws, exec);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Scripting] zorv.defineMenu: too many menus (max 192)", "-> defined",
         "[Scripting] zorv.defineMenu: a menu name of 100000 bytes refused (max 128)", "-> long name",
         "[Scripting] zorv.defineMenu: 5000 items, only the first 64 are kept",
         "[Scripting] zorv.defineMenu: texts longer than 256 bytes are cut", "-> big menu",
         "[App] ScreenManager: pushing screen id=64", "-> pushed", "[App] --exec: lua return 6 * 7 -> 42",
         "[App] ScreenManager: pushing screen id=62", "[App] --exec: lua return tostring(zorv.settingsMenu()) -> true",
         "[App] ScreenManager: pushing screen id=63", "[App] --exec: lua return tostring(zorv.voiceMenu()) -> true"},
        &missing))
        << missing << "\n" << ExecTrail(log);
    // One line per refused definition past the id space, none of them longer than a line.
    size_t refused = 0;
    for (const std::string& line : log) {
        refused += line.find("too many menus (max 192)") != std::string::npos;
        EXPECT_LT(line.size(), 2000u) << line.substr(0, 200);
    }
    EXPECT_EQ(refused, 3000u - 192u);
}

TEST(CliScriptMenusWindow, SaveLoadOpensInTheModeOfItsFirstArgumentAndClosesOnEscape) {
    Workspace ws;
    struct Case {
        const char* command;
        const char* reply;
        const char* entered;
    };
    const Case cases[] = {
        {"screen.saveload save", "opened save/load (mode=save)", "[App] SaveLoadScreen: entered (mode=Save)"},
        {"screen.saveload", "opened save/load (mode=load)", "[App] SaveLoadScreen: entered (mode=Load)"},
        {"screen.saveload load", "opened save/load (mode=load)", "[App] SaveLoadScreen: entered (mode=Load)"},
        {"screen.saveload SAVE", "opened save/load (mode=load)", "[App] SaveLoadScreen: entered (mode=Load)"},
        {"screen.saveload save extra", "opened save/load (mode=save)", "[App] SaveLoadScreen: entered (mode=Save)"},
    };
    std::string exec = "wait 3";
    std::vector<std::string> wanted;
    for (const Case& c : cases) {
        exec += std::string(";") + c.command + ";wait 3;" + Tap("Escape");
        wanted.insert(wanted.end(), {std::string("[App] ScreenManager: pushing screen id=9"), c.entered,
                                     std::string("[App] --exec: ") + c.command + " -> " + c.reply,
                                     "[App] ScreenManager: popping screen id=9", "[App] SaveLoadScreen: exited"});
    }
    const std::vector<std::string> log = RunGame(ws, exec);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, wanted, &missing)) << missing << "\n" << ExecTrail(log, {"SaveLoad", "ScreenManager"});
}

// The save/load screen's rows and buttons clicked as a player does, in a 640 x 360
// window (a third of the design space): Slot 1 saved, then loaded, then deleted
// through the save system; Load on the empty Slot 2 does nothing.
TEST(CliScriptMenusWindow, TheSaveLoadScreensRowsAndButtonsSaveLoadAndDeleteASlot) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const auto click = [](int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return "input.mouse " + at + ";wait 2;input.mouse " + at + " left down;wait 2;input.mouse " + at + " left up;wait 2;";
    };
    const std::string slot1 = click(320, 137), slot2 = click(320, 149), action = click(156, 282), erase = click(320, 282);
    const std::string exec = "wait 3;screen.saveload save;wait 3;" + slot1 + action + Tap("Escape") +
                             ";screen.saveload load;wait 3;" + slot1 + action + slot1 + erase + slot2 + action + Tap("Escape");
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--game", "--window=0,0,640,360", "--frames=400", "--exec=" + exec + ";quit"});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] SaveLoadScreen: entered (mode=Save)", "[App] SaveLoad: saving to slot 0",
                                 "[Gameplay] Game saved to slot 'slot0'", "[App] SaveLoadScreen: exited",
                                 "[App] SaveLoadScreen: entered (mode=Load)", "[App] SaveLoad: loading from slot 0",
                                 "[Gameplay] Game loaded from slot 'slot0'", "[App] SaveLoad: deleting slot 0",
                                 "[Gameplay] Save 'slot0' deleted", "[App] SaveLoadScreen: exited"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"SaveLoad", "slot"});
    EXPECT_FALSE(ContainsAny(log, "SaveLoad: loading from slot 1")) << "Slot 2 is empty";
}

// The same frame with and without what a script put on the HUD: its text
// changes the picture where the HUD lays it out (design space 1920 x 1080,
// the window a third of it).
TEST(CliScriptMenusWindow, AScriptsHudTextAndBannerAreDrawn) {
    struct Row {
        const char* name;
        std::string lua;
        int x, y, w, h;  // the HUD node's bounds in design units
    };
    const auto shoot = [](const std::string& lua, std::vector<std::string>& log) {
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        const fs::path png = ws.root / "shot.png";
        log = RunForLog(ws, program, {"--game", "--window=0,0,640,360", "--frames=20", "--screenshot=" + png.string(),
                                      "--exec=wait 3;" + lua + "wait 8"});
        Image image;
        EXPECT_TRUE(LoadImage(png, image)) << png;
        return image;
    };
    std::vector<std::string> log;
    const Image plain = shoot("", log);
    ASSERT_EQ(plain.width, 640);
    ASSERT_EQ(plain.height, 360);
    for (const Row& row : {Row{"hudText", "lua zorv.hudText('SCORE 1234567')", 760, 860, 400, 30},
                           Row{"hudBanner", "lua zorv.hudBanner('WAVE ONE BEGINS', 30)", 160, 330, 1600, 80}}) {
        SCOPED_TRACE(row.name);
        const Image drawn = shoot(row.lua + ";", log);
        ASSERT_EQ(drawn.width, plain.width);
        ASSERT_EQ(drawn.height, plain.height);
        EXPECT_TRUE(ContainsAny(log, "[App] --exec: " + row.lua)) << ExecTrail(log);
        const double inside = DifferingShareIn(plain, drawn, row.x / 3, row.y / 3, row.w / 3, row.h / 3, 16);
        EXPECT_GT(inside, 0.03) << "the text's own area";
        // Nothing else moves: the rest of the frame is the same but for a few pixels.
        Image outside = drawn;
        TakeRectFrom(plain, outside, row.x / 3, row.y / 3, row.w / 3, row.h / 3);
        EXPECT_LT(DifferingShare(plain, outside, 16), 0.001);
    }
}

}  // namespace
