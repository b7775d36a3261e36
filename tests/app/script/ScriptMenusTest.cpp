// Script-defined menus through the engine's hooks: real Lua defines, shows,
// pops and hides menus on the engine's real screen manager, adds settings rows
// and drives a menu with keys; callbacks outliving their Lua state stay inert.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/screens/ScreensModule.h"
#include "app/script/ScriptMenus.h"
#include "app/script/ScriptModule.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "scripting/ScriptEngine.h"
#include "tests/core/CapturedLog.h"

namespace zorv::app {
namespace {

using platform::KeyCode;

// Real Lua and the real screen manager are joined here: the hooks made from the engine let scripts
// change the same stack that manager points at, so a test can act from Lua and check in C++, or
// call a menu's callbacks in C++ and read the Lua globals back.
class ScriptMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(false, false, "");
        ASSERT_TRUE(engine.Find<zorv::app::ScreensModule>()->Start(engine));
        engine.Find<zorv::app::ScreensModule>()->StartSettings(engine);
        manager = engine.Find<zorv::app::ScreensModule>()->Manager();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(scripts.Initialize());
        scripts.SetHostHooks(MakeScriptHostHooks(engine));
    }
    void TearDown() override {
        // Input is a process-wide singleton, so a key left down by a test that stopped early would
        // still be held in the next one.
        for (KeyCode key : {KeyCode::Down, KeyCode::Enter, KeyCode::Escape, KeyCode::Right})
            input.SetKeyDown(key, false);
        // Lua goes down while the engine its hooks were made from is still running. One test shuts
        // the scripts down itself, so this can be the second call to Shutdown().
        scripts.Shutdown();
        engine.Find<zorv::app::ScreensModule>()->Stop(engine);
    }
    // Runs Lua in the console environment; the reply, or "error: ..." on failure.
    std::string Lua(const std::string& code) {
        std::string out;
        if (!scripts.EvalConsole(code, out)) return "error: " + out;
        // An empty reply reads as ok, which lets statements that return nothing be compared with a
        // fixed string while a return expression gives its text.
        return out.empty() ? "ok" : out;
    }
    // A frame without a fixed step, as the engine runs it: its one input step, then the frame.
    void Frame() {
        input.BeginFrame();
        engine.Find<zorv::app::ScreensModule>()->InputStep(engine);
        engine.Find<zorv::app::ScreensModule>()->Frame(engine, 1.0 / 60.0);
    }
    // One frame with the key down and one with it up, so two taps of the same key in a row are two
    // separate presses.
    void Tap(KeyCode key) {
        input.SetKeyDown(key, true);
        Frame();
        input.SetKeyDown(key, false);
        Frame();
    }
    // Null when the top screen is not a MenuScreen, hence the ASSERT_NE in the tests that keep the
    // pointer.
    screens::MenuScreen* Top() const { return dynamic_cast<screens::MenuScreen*>(manager->GetTopScreen()); }
    std::vector<std::string> Labels(const screens::MenuScreen& menu) const {
        std::vector<std::string> labels;
        for (const auto& item : menu.items) labels.push_back(item.label);
        return labels;
    }

    test::CapturedLog log;
    platform::Input& input = platform::Input::Instance();
    // Members are destroyed in reverse order, so scripts is gone before the engine it was hooked
    // to.
    Engine engine;
    scripting::ScriptEngine scripts;
    screens::ScreenManager* manager = nullptr;
};

// The counters are Lua globals, so a later Lua("return picked") can read what a callback did.
// Level has both adjust and action, and an action that ran by mistake would show as picked being
// 100. The empty table in info stands where a string is expected and must become an empty line.
const char* kPauseMenu = R"(
    picked = 0; level = 3; backs = 0
    zorv.defineMenu("pause", {
        title = "PAUSED", backdrop = 0.9,
        status = function() return "level " .. level end,
        info = {"line one", {}},
        back = function() backs = backs + 1 end,
        items = {
            {"Resume", function() picked = picked + 1 end},
            {label = "Level", value = function() return tostring(level) end,
             adjust = function(step) level = level + step end,
             action = function() picked = 100 end},
            {label = "Only adjust", adjust = function(step) end},
        },
    }))";

TEST_F(ScriptMenusTest, ADefinedMenuIsBuiltFromTheSpecAndShownByName) {
    ASSERT_EQ(Lua(kPauseMenu), "ok");
    EXPECT_EQ(manager->GetTopScreen()->id, screens::kHudScreenId);  // defining does not show
    ASSERT_EQ(Lua("zorv.pushMenu('pause')"), "ok");
    screens::MenuScreen* menu = Top();
    ASSERT_NE(menu, nullptr);
    // Script menus take ids upward from 64 in the order they are defined, so a second one gets 65.
    EXPECT_EQ(menu->id, 64);
    EXPECT_EQ(manager->StackDepth(), 2u);
    EXPECT_EQ(menu->title, "PAUSED");
    EXPECT_FLOAT_EQ(menu->backdropAlpha, 0.9f);
    EXPECT_EQ(menu->status(), "level 3");
    EXPECT_EQ(menu->infoLines, (std::vector<std::string>{"line one", ""}));
    ASSERT_EQ(Labels(*menu), (std::vector<std::string>{"Resume", "Level", "Only adjust"}));

    menu->items[0].action();
    EXPECT_EQ(Lua("return picked"), "1");
    // A value row: its action is never used; a missing value shows no text.
    EXPECT_FALSE(menu->items[1].action);
    EXPECT_EQ(menu->items[1].value(), "3");
    // Lua adds the step to level, 3 + 1, and value() shows the result at once because it asks Lua
    // again on each call.
    menu->items[1].adjust(1);
    EXPECT_EQ(menu->items[1].value(), "4");
    EXPECT_EQ(menu->items[2].value(), "");
    menu->onBack();
    EXPECT_EQ(Lua("return backs"), "1");
}

TEST_F(ScriptMenusTest, RedefiningRefillsTheSameScreen) {
    ASSERT_EQ(Lua(kPauseMenu), "ok");
    ASSERT_EQ(Lua("zorv.showMenu('pause')"), "ok");
    screens::MenuScreen* menu = Top();
    ASSERT_NE(menu, nullptr);
    // The last of three rows. The new spec has a single row, so a selection kept at 2 would point
    // past the end of the list.
    menu->selectedIndex = 2;
    ASSERT_EQ(Lua("zorv.defineMenu('pause', {title = 'AGAIN', items = {{'Quit', function() end}}})"), "ok");
    // The same object is refilled in place, so a menu redefined while it is on the stack stays
    // there and pointers to it remain good.
    EXPECT_EQ(Top(), menu);
    EXPECT_EQ(menu->id, 64);
    EXPECT_EQ(menu->title, "AGAIN");
    // What the new spec leaves out goes back to its default, here 0.6 instead of the earlier 0.9,
    // and no status, back or info remains from the first definition.
    EXPECT_FLOAT_EQ(menu->backdropAlpha, 0.6f);
    EXPECT_EQ(menu->selectedIndex, 0);
    EXPECT_EQ(Labels(*menu), (std::vector<std::string>{"Quit"}));
    EXPECT_FALSE(menu->status);
    EXPECT_FALSE(menu->onBack);
    EXPECT_TRUE(menu->infoLines.empty());
}

TEST_F(ScriptMenusTest, ShowPopAndHideMoveTheStack) {
    ASSERT_EQ(Lua(kPauseMenu), "ok");
    ASSERT_EQ(Lua("zorv.defineMenu('help', {items = {{'Ok', function() end}}})"), "ok");
    struct Step {
        const char* code;
        const char* reply;  // prefix of the reply
        std::vector<uint8_t> stack;
    };
    // Each step starts from the stack the one before it left, so the order of rows matters. Stacks
    // are listed bottom to top. pushMenu adds on top, while showMenu replaces the whole stack, HUD
    // included: {5, 64} becomes {65}. hideMenus brings back the HUD alone, and a failed show
    // changes nothing.
    const std::vector<Step> steps = {
        {"zorv.popMenu()", "ok", {5}},  // the HUD is never popped
        {"zorv.pushMenu('pause')", "ok", {5, 64}},
        {"zorv.pushMenu('help')", "ok", {5, 64, 65}},
        {"zorv.popMenu()", "ok", {5, 64}},
        {"zorv.showMenu('help')", "ok", {65}},
        {"zorv.hideMenus()", "ok", {5}},
        {"zorv.showMenu('nope')", "error: ", {5}},
        {"zorv.pushMenu('settings')", "ok", {5, 62}},  // the engine's own, below the ids scripts fill
        {"zorv.hideMenus()", "ok", {5}},
    };
    for (const Step& step : steps) {
        const std::string reply = Lua(step.code);
        EXPECT_EQ(reply.substr(0, std::string(step.reply).size()), step.reply) << step.code << ": " << reply;
        // Fatal, because after a wrong depth the later steps would run from the wrong stack.
        ASSERT_EQ(manager->StackDepth(), step.stack.size()) << step.code;
        EXPECT_EQ(manager->GetTopScreen()->id, step.stack.back()) << step.code;
        for (uint8_t id : step.stack) EXPECT_TRUE(manager->IsOnStack(id)) << step.code << " " << int(id);
    }
    EXPECT_NE(Lua("zorv.showMenu('nope')").find("zorv.showMenu: no menu named 'nope' (zorv.defineMenu first)"),
              std::string::npos);
    EXPECT_NE(Lua("zorv.pushMenu('nope')").find("zorv.pushMenu: no menu named 'nope'"), std::string::npos);
}

TEST_F(ScriptMenusTest, SettingsRowsKeepOnlyTheLatestCallAndSurviveRebuilds) {
    ASSERT_EQ(Lua("zorv.settingsRows({items = {{'First', function() end}}})"), "ok");
    ASSERT_EQ(Lua("hard = false; zorv.settingsRows({sounds = {select = 'click.wav'}, items = {"
                  "{label = 'Hard mode', value = function() return hard and 'On' or 'Off' end,"
                  " adjust = function() hard = not hard end}, {'Credits', function() end}}})"),
              "ok");
    for (int build = 0; build < 2; ++build) {  // each show rebuilds the rows
        ASSERT_TRUE(engine.Find<ScreensModule>()->ShowSettingsMenu(true));
        screens::MenuScreen* menu = Top();
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> labels = Labels(*menu);
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(labels.end() - 3, labels.end()),
                  (std::vector<std::string>{"Hard mode", "Credits", "Back"}));
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "First"), 0);
        // A select sound without a move sound clears the move sound.
        EXPECT_FALSE(menu->onMove);
        EXPECT_TRUE(menu->onSelect);
        screens::MenuScreen::Item& hard = menu->items[labels.size() - 3];
        // The rows are new on each build but their state is in Lua: the first pass reads Off and
        // adjust flips hard to true, so the second reads On.
        EXPECT_EQ(hard.value(), build == 0 ? "Off" : "On");
        hard.adjust(1);
        manager->PopScreen();
    }
}

TEST_F(ScriptMenusTest, KeysDriveAScriptMenu) {
    ASSERT_EQ(Lua(kPauseMenu), "ok");
    ASSERT_EQ(Lua("zorv.pushMenu('pause')"), "ok");
    Frame();  // the first frame only primes the menu's input
    Tap(KeyCode::Enter);
    EXPECT_EQ(Lua("return picked"), "1");
    Tap(KeyCode::Down);
    // Down has moved the selection to Level, where Right passes a step of 1: 3 becomes 4.
    Tap(KeyCode::Right);
    EXPECT_EQ(Lua("return level"), "4");
    Tap(KeyCode::Enter);  // an option row adjusts by +1 on confirm
    // Level went from 4 to 5 and picked is still 1, where the row's own action would have made it
    // 100.
    EXPECT_EQ(Lua("return level .. ' ' .. picked"), "5 1");
}

TEST_F(ScriptMenusTest, ScriptsGet192NamedMenusAndTheSettingsMenuKeepsItsOwnId) {
    // Shown before and after scripts fill every id: the engine's menu is none of theirs.
    ASSERT_TRUE(engine.Find<ScreensModule>()->ShowSettingsMenu(true));
    const uint8_t settings = manager->GetTopScreen()->id;
    // Ids 64 to 255 are exactly 192 values, and 255 is the largest a uint8_t holds, so this loop
    // uses up the whole range without a warning.
    ASSERT_EQ(Lua("for i = 1, 192 do zorv.defineMenu('m' .. i, {}) end"), "ok");
    EXPECT_FALSE(log.Contains("too many menus"));
    // Names past the limit are logged and skipped without a Lua error, so the reply is still ok.
    // Redefining m1 works even when full because it reuses the screen that name already has.
    ASSERT_EQ(Lua("for i = 193, 200 do zorv.defineMenu('m' .. i, {}) end; zorv.defineMenu('m1', {title = 'still'})"), "ok");
    EXPECT_TRUE(log.Contains("zorv.defineMenu: too many menus (max 192)"));
    EXPECT_NE(Lua("zorv.showMenu('m193')").find("no menu named"), std::string::npos);
    ASSERT_EQ(Lua("zorv.showMenu('m192')"), "ok");
    EXPECT_EQ(manager->GetTopScreen()->id, 255);
    ASSERT_EQ(Lua("zorv.showMenu('m1')"), "ok");
    EXPECT_EQ(Top()->title, "still");
    ASSERT_EQ(Lua("return tostring(zorv.settingsMenu())"), "true");
    EXPECT_EQ(manager->GetTopScreen()->id, settings);
    EXPECT_EQ(Top()->title, "SETTINGS");
}

TEST_F(ScriptMenusTest, MenusOutliveTheirLuaStateInert) {
    ASSERT_EQ(Lua(kPauseMenu), "ok");
    ASSERT_EQ(Lua("zorv.settingsRows({items = {{label = 'Lua row', value = function() return 'x' end}}})"), "ok");
    ASSERT_EQ(Lua("zorv.pushMenu('pause')"), "ok");
    screens::MenuScreen* menu = Top();
    ASSERT_NE(menu, nullptr);
    // The menu's callbacks outlive the Lua state they call into, so from here on each one has to
    // cope with that state being gone.
    scripts.Shutdown();
    // The screen stays; its Lua callbacks do nothing and answer empty text.
    menu->items[0].action();
    EXPECT_EQ(menu->status(), "");
    EXPECT_EQ(menu->items[1].value(), "");
    menu->items[1].adjust(1);
    menu->onBack();
    Frame();
    Tap(KeyCode::Enter);
    Tap(KeyCode::Escape);
    ASSERT_TRUE(engine.Find<ScreensModule>()->ShowSettingsMenu(true));
    screens::MenuScreen* settings = Top();
    ASSERT_NE(settings, nullptr);
    for (auto& item : settings->items) {
        if (item.label == "Lua row") EXPECT_EQ(item.value(), "");
    }
}

// Without screens (headless, servers) the menu functions raise nothing.
TEST(ScriptMenusHeadless, MenuFunctionsDoNothing) {
    test::CapturedLog log;
    Engine engine;
    // Only the first flag differs from the fixture's mode, and with it set the menu functions have
    // no screens to act on.
    engine.SetModeForTesting(true, false, "");
    ASSERT_TRUE(engine.Find<zorv::app::ScreensModule>()->Start(engine));
    scripting::ScriptEngine scripts;
    ASSERT_TRUE(scripts.Initialize());
    scripts.SetHostHooks(MakeScriptHostHooks(engine));
    std::string out;
    // With screens, pushing the undefined name 'never' would raise an error; here EvalConsole()
    // must still succeed.
    EXPECT_TRUE(scripts.EvalConsole("zorv.defineMenu('a', {items = {{'x', function() end}}}); zorv.showMenu('a');"
                                    "zorv.pushMenu('never'); zorv.popMenu(); zorv.hideMenus();"
                                    "zorv.settingsRows({items = {}})",
                                    out))
        << out;
    scripts.Shutdown();
    engine.Find<zorv::app::ScreensModule>()->Stop(engine);
}

}  // namespace
}  // namespace zorv::app
