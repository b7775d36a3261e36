#include <gtest/gtest.h>

#include <memory>

#include "app/engine/Engine.h"
#include "app/screens/ScreensModule.h"
#include "app/engine/TouchInputRouter.h"
#include "app/ui/UIModule.h"
#include "platform/Input.h"
#include "screens/DevConsoleScreen.h"
#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"

namespace zorv::app {
namespace {

using platform::KeyCode;

// The screens module of a windowed game, without the window: start-up, the
// console key, the settings menu and its back action, frame by frame.
class ScreensModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(false, false, "");
        ASSERT_TRUE(screens.Start(engine));
        screens.StartSettings(engine);
        manager = screens.Manager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        input.SetKeyDown(KeyCode::Grave, false);
        input.SetKeyDown(KeyCode::Escape, false);
        screens.Stop(engine);
    }
    // A frame without a fixed step, as the engine runs it: its one input step, then the frame.
    void Frame() {
        input.BeginFrame();
        screens.InputStep(engine);
        screens.Frame(engine, 1.0 / 60.0);
    }
    void Tap(KeyCode key) {
        input.SetKeyDown(key, true);
        Frame();
        input.SetKeyDown(key, false);
        Frame();
    }
    uint8_t Top() const { return manager->GetTopScreen() ? manager->GetTopScreen()->id : 255; }

    test::CapturedLog log;
    platform::Input& input = platform::Input::Instance();
    Engine engine;
    UIModule ui;
    ScreensModule screens{ui};
    screens::ScreenManager* manager = nullptr;
};

TEST_F(ScreensModuleTest, StartUpRegistersTheGameScreensAndPushesTheHud) {
    for (uint8_t id : {5, 6, 7, 0, 9, 10, 11, 8}) EXPECT_NE(manager->GetScreen(id), nullptr) << int(id);
    EXPECT_EQ(Top(), screens::kHudScreenId);
    EXPECT_EQ(manager->StackDepth(), 1u);
    EXPECT_TRUE(log.Contains("Screen manager initialized (HUD active, 8 screens registered)"));
}

// The on-screen controls follow the screen on top: the HUD only, with the option on.
TEST_F(ScreensModuleTest, TouchControlsShowOnlyOverTheHudWithTheOptionOn) {
    EXPECT_FALSE(TouchControlsVisible(true, nullptr)) << "no screens";
    EXPECT_FALSE(TouchControlsVisible(false, manager)) << "option off over the HUD";
    EXPECT_TRUE(TouchControlsVisible(true, manager));
    ASSERT_TRUE(screens.ShowSettingsMenu(true));
    EXPECT_FALSE(TouchControlsVisible(true, manager)) << "a menu on top";
    Frame();
    Tap(KeyCode::Escape);
    ASSERT_EQ(Top(), screens::kHudScreenId);
    EXPECT_TRUE(TouchControlsVisible(true, manager)) << "back on the HUD";
    manager->PopScreen();
    EXPECT_FALSE(TouchControlsVisible(true, manager)) << "an empty stack";
}

TEST_F(ScreensModuleTest, TheGraveKeyTogglesTheConsoleOncePerPress) {
    input.SetKeyDown(KeyCode::Grave, true);
    Frame();
    Frame();  // held: no second toggle
    EXPECT_EQ(Top(), screens::kDevConsoleScreenId);
    input.SetKeyDown(KeyCode::Grave, false);
    Frame();
    Tap(KeyCode::Grave);
    EXPECT_EQ(Top(), screens::kHudScreenId);
    EXPECT_EQ(manager->StackDepth(), 1u);
}

TEST_F(ScreensModuleTest, TheSettingsMenuIsTheEnginesOwnScreenThatBackLeaves) {
    ASSERT_TRUE(screens.ShowSettingsMenu(true));
    EXPECT_EQ(Top(), 62) << "below the ids script menus take";
    // No name of the scripts' is taken: a script's "engine.settings" or "voice" is its own menu.
    EXPECT_EQ(screens.FindNamedScreen("engine.settings"), nullptr);
    EXPECT_EQ(screens.FindNamedScreen("voice"), nullptr);
    // Shown again while stacked: rebuilt, the second push refused, still one screen.
    ASSERT_TRUE(screens.ShowSettingsMenu(true));
    EXPECT_TRUE(log.Contains("ScreenManager::PushScreen: screen id=62 already on stack"));
    EXPECT_EQ(manager->StackDepth(), 2u);
    EXPECT_EQ(log.Count("ScreenManager: registering screen id=62"), 1u);
    // The frame's menu input reaches the menu on top: Escape goes back to the HUD.
    Frame();
    Tap(KeyCode::Escape);
    EXPECT_EQ(Top(), screens::kHudScreenId);
    // Back never removes the HUD.
    auto* menu = dynamic_cast<screens::MenuScreen*>(manager->GetScreen(62));
    ASSERT_NE(menu, nullptr);
    menu->onBack();
    EXPECT_EQ(Top(), screens::kHudScreenId);
    // Switched to, the menu is the whole stack; back leaves it empty.
    ASSERT_TRUE(screens.ShowSettingsMenu(false));
    EXPECT_EQ(manager->StackDepth(), 1u);
    menu->items.back().action();  // "Back"
    EXPECT_EQ(manager->StackDepth(), 0u);
}

// The platform's back button is left to the host only over a named menu that has no back action.
TEST_F(ScreensModuleTest, BackIsTheHostsOnlyOverANamedMenuWithoutBack) {
    EXPECT_FALSE(screens.TopMenuLeavesBackToHost()) << "the HUD";
    uint8_t id = 0;
    screens::MenuScreen* title = screens.FindOrCreateNamedMenu("title", "TITLE", 1.0f, id);
    ASSERT_NE(title, nullptr);
    manager->PushScreen(id);
    EXPECT_TRUE(screens.TopMenuLeavesBackToHost());
    title->SetOnBack([] {});
    EXPECT_FALSE(screens.TopMenuLeavesBackToHost()) << "the menu goes back itself";
    title->SetOnBack(nullptr);
    ASSERT_TRUE(screens.ShowSettingsMenu(true));
    EXPECT_FALSE(screens.TopMenuLeavesBackToHost()) << "the settings menu has its back action";
    manager->PopScreen();
    manager->PushScreen(screens::kDevConsoleScreenId);
    EXPECT_FALSE(screens.TopMenuLeavesBackToHost()) << "a screen that is not a named menu";
}

TEST(ScreensModuleHeadless, NoScreensButTheSettingsStillApply) {
    Engine engine;
    engine.SetModeForTesting(true, false, "");
    UIModule ui;
    ScreensModule screens(ui);
    ASSERT_TRUE(screens.Start(engine));
    screens.StartSettings(engine);
    EXPECT_EQ(screens.Manager(), nullptr);
    EXPECT_FALSE(screens.ShowSettingsMenu(true));
    ASSERT_NE(screens.Settings(), nullptr);
    screens.Frame(engine, 1.0 / 60.0);
    screens.Stop(engine);
}

}  // namespace
}  // namespace zorv::app
