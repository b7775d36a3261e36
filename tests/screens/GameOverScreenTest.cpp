#include <gtest/gtest.h>

#include <string>

#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/GameOverScreen.h"
#include "tests/core/CapturedLog.h"
#include "tests/screens/EngineStrings.h"
#include "tests/screens/FindWidget.h"

namespace zorv::screens {
namespace {

using test::FindWidget;

class GameOverScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (screen.state == kScreenActive) screen.OnExit();
    }
    // The centre of a node as laid out on the canvas.
    ui::Vec2 Centre(const std::string& name) {
        screen.tree.Layout(1920.0f, 1080.0f);
        const ui::Widget* node = FindWidget(screen.tree.root.get(), name);
        EXPECT_NE(node, nullptr) << name;
        if (!node) return {};
        return {node->bounds.x + node->bounds.w / 2.0f, node->bounds.y + node->bounds.h / 2.0f};
    }
    void Hold(ui::Vec2 at, bool down) {
        input.SetMouseButton(platform::MouseButton::Left, down, at.x, at.y, true);
        // The look comes after the step the change was made in, as the engine's do.
        input.BeginFrame();
        EXPECT_TRUE(screen.HandleInput(input));
    }

    test::CapturedLog log;
    test::EngineStrings strings;
    platform::Input input;
    GameOverScreen screen;
};

TEST_F(GameOverScreenTest, CauseAndTipRowsExistOnlyWithText) {
    screen.OnEnter();
    ui::Widget* box = FindWidget(screen.tree.root.get(), "GameOverVBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->children.size(), 5u);
    EXPECT_EQ(FindWidget(box, "GameOverCause"), nullptr);
    EXPECT_EQ(FindWidget<ui::TextWidget>(box, "GameOverMessage")->text, "YOU DIED");
    EXPECT_EQ(FindWidget<ui::ButtonWidget>(box, "LoadSaveButton")->buttonText, "Load Last Save");
    screen.OnExit();

    screen.cause = "Fell into lava";
    screen.tip = "Jump earlier";
    screen.message.clear();
    screen.OnEnter();
    box = FindWidget(screen.tree.root.get(), "GameOverVBox");
    EXPECT_EQ(box->children.size(), 7u);
    EXPECT_EQ(FindWidget<ui::TextWidget>(box, "GameOverCause")->text, "Fell into lava");
    EXPECT_EQ(FindWidget<ui::TextWidget>(box, "GameOverMessage")->text, "");
    // Changed while shown: nothing until the next entry.
    screen.cause = "Other";
    EXPECT_EQ(FindWidget<ui::TextWidget>(box, "GameOverCause")->text, "Fell into lava");
}

TEST_F(GameOverScreenTest, APressOverAButtonClicksItOnce) {
    int respawns = 0, loads = 0;
    screen.onRespawn = [&] { ++respawns; };
    screen.onLoadLastSave = [&] { ++loads; };
    screen.OnEnter();
    const ui::Vec2 respawn = Centre("RespawnButton");
    // Held when the screen appeared: not a click.
    Hold(respawn, true);
    Hold(respawn, false);
    EXPECT_EQ(respawns, 0);
    // Held for three frames: one click.
    Hold(respawn, true);
    Hold(respawn, true);
    Hold(respawn, true);
    Hold(respawn, false);
    EXPECT_EQ(respawns, 1);
    // Over the card but no button, and the quit button without a callback: only the log line.
    Hold(Centre("GameOverMessage"), true);
    Hold(Centre("GameOverMessage"), false);
    Hold(Centre("GameOverQuitButton"), true);
    Hold(Centre("GameOverQuitButton"), false);
    EXPECT_EQ(log.Count("GameOver: Quit to Menu clicked"), 1u);
    Hold(Centre("LoadSaveButton"), true);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(respawns, 1);
}

TEST_F(GameOverScreenTest, AButtonMayCloseTheScreenItIsOn) {
    screen.onRespawn = [&] { screen.OnExit(); };
    screen.pointerToDesign = [](float& x, float& y) {
        x *= 2.0f;
        y *= 2.0f;
    };
    screen.OnEnter();
    const ui::Vec2 respawn = Centre("RespawnButton");
    const ui::Vec2 window{respawn.x / 2.0f, respawn.y / 2.0f};  // a half-size window
    Hold(window, false);
    Hold(window, true);
    EXPECT_EQ(screen.state, kScreenInactive);
    EXPECT_EQ(log.Count("GameOver: Respawn clicked"), 1u);
    EXPECT_EQ(log.Count("GameOverScreen: exited"), 1u);
    screen.DropReleasedTrees();
}

}  // namespace
}  // namespace zorv::screens
