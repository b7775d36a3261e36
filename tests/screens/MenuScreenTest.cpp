#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "screens/MenuScreen.h"

namespace zorv::screens {
namespace {

using platform::KeyCode;

// A menu driven one input frame at a time, with the identity canvas mapping.
class MenuScreenTest : public ::testing::Test {
protected:
    MenuScreenTest() : menu(70, "MENU", 0.85f) {}

    // Each look comes after a step of the input, as the engine's do.
    void Frame(bool back = false) {
        input.BeginFrame();
        menu.HandleMenuInput(input, 1.0f, 1.0f, 0.0f, 0.0f, back);
    }
    void Tap(KeyCode key) {
        input.SetKeyDown(key, true);
        Frame();
        input.SetKeyDown(key, false);
        Frame();
    }
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) {
            menu.AddItem("Row " + std::to_string(i), [this, i] { journal.push_back("action " + std::to_string(i)); });
        }
    }
    std::vector<ui::TextCmd> Texts() {
        ui::UIDrawContext ctx;
        menu.Draw(ctx);
        std::vector<ui::TextCmd> out;
        for (const ui::DrawCommand& command : ctx.commands) {
            if (command.Kind() == ui::DrawCommandKind::Text) out.push_back(command.As<ui::TextCmd>());
        }
        return out;
    }

    platform::Input input;
    MenuScreen menu;
    std::vector<std::string> journal;
};

TEST_F(MenuScreenTest, KeysMoveWithWrapAndActOnlyOnPresses) {
    AddRows(3);
    menu.SetSoundCallbacks([this] { journal.push_back("move"); }, [this] { journal.push_back("select"); });
    menu.OnEnter();
    // The key that opened the menu is still held: the first frame only records it.
    input.SetKeyDown(KeyCode::Enter, true);
    Frame();
    Frame();
    EXPECT_TRUE(journal.empty());
    input.SetKeyDown(KeyCode::Enter, false);
    Frame();

    Tap(KeyCode::Up);
    EXPECT_EQ(menu.selectedIndex, 2) << "up from the first row wraps to the last";
    Tap(KeyCode::Down);
    EXPECT_EQ(menu.selectedIndex, 0) << "down from the last row wraps to the first";
    // Held for several frames: one move.
    input.SetKeyDown(KeyCode::S, true);
    Frame();
    Frame();
    Frame();
    input.SetKeyDown(KeyCode::S, false);
    Frame();
    EXPECT_EQ(menu.selectedIndex, 1);
    // The stick past 0.5 is a press too, once.
    input.SetGamepadAxis(platform::GamepadAxis::LeftY, 0.9f);
    Frame();
    Frame();
    input.SetGamepadAxis(platform::GamepadAxis::LeftY, 0.0f);
    Frame();
    EXPECT_EQ(menu.selectedIndex, 2);
    Tap(KeyCode::Space);
    EXPECT_EQ(journal, (std::vector<std::string>{"move", "move", "move", "move", "select", "action 2"}));
}

TEST_F(MenuScreenTest, ValueRowsAdjustAndConfirmStepsUp) {
    int value = 0;
    menu.AddValueItem("Volume", [&value] { return std::to_string(value); }, [&value](int32_t step) { value += step; });
    menu.AddItem("Other", [this] { journal.push_back("other"); });
    menu.OnEnter();
    Frame();
    Tap(KeyCode::Left);
    Tap(KeyCode::Left);
    EXPECT_EQ(value, -2);
    Tap(KeyCode::D);
    Tap(KeyCode::Enter);  // a value row is chosen by stepping it up, not by its action
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(journal.empty());
    // The selected value is shown as "< 0 >", its right edge kept by moving 13 units per added character.
    const std::vector<ui::TextCmd> texts = Texts();
    const auto shown = std::find_if(texts.begin(), texts.end(), [](const ui::TextCmd& t) { return t.text == "< 0 >"; });
    ASSERT_NE(shown, texts.end());
    EXPECT_FLOAT_EQ(shown->position.x, 1298.0f - 13.0f * 5.0f);
}

TEST_F(MenuScreenTest, TheHintNamesWhatTheMenuOffers) {
    struct Case {
        int rows;
        bool valueRow;
        bool back;
        std::string hint;
    };
    const Case cases[] = {
        {1, false, false, "Enter / A / click"},
        {2, false, false, "Up/Down select  *  Enter / A / click"},
        {1, true, true, "Up/Down select  *  Left/Right adjust  *  Enter / A / click  *  Esc / B back"},
        {0, false, true, "Enter / A / click  *  Esc / B back"},
    };
    for (const Case& c : cases) {
        MenuScreen m(71, "T", 0.5f);
        for (int i = 0; i < c.rows; ++i) m.AddItem("r", {});
        if (c.valueRow) m.AddValueItem("v", [] { return std::string("x"); }, [](int32_t) {});
        if (c.back) m.SetOnBack([] {});
        EXPECT_EQ(m.HintText(), c.hint);
    }
}

TEST_F(MenuScreenTest, RowsAreCompressedIntoTheSpaceUnderTheStatus) {
    AddRows(12);
    menu.SetStatus([] { return std::string(); });
    const MenuScreen::RowLayout layout = menu.Layout();
    EXPECT_FLOAT_EQ(layout.first, 350.0f);
    EXPECT_NEAR(layout.height, 620.0f / 12.0f * 0.82f, 1e-3);
    EXPECT_NEAR(layout.RowTop(11) + layout.height + layout.gap, 970.0f, 1e-3);
    // Info lines move the rows down without compression.
    MenuScreen info(72, "T", 0.5f);
    info.AddItem("a", {});
    info.AddItem("b", {});
    info.SetInfoLines({"line"});
    EXPECT_FLOAT_EQ(info.Layout().first, 910.0f - 144.0f / 2.0f);
}

TEST_F(MenuScreenTest, ThePointerSelectsWhenItMovesAndAClickChooses) {
    AddRows(3);
    menu.OnEnter();
    const MenuScreen::RowLayout layout = menu.Layout();
    const float row1 = layout.RowTop(1) + layout.height / 2.0f;
    input.MoveMouse(960.0f, row1, 0.0f, 0.0f);
    Frame();
    Frame();  // the first position is only recorded
    EXPECT_EQ(menu.selectedIndex, 0);
    input.MoveMouse(961.0f, row1, 1.0f, 0.0f);
    Frame();
    EXPECT_EQ(menu.selectedIndex, 0) << "one pixel is not a move";
    input.MoveMouse(970.0f, row1, 9.0f, 0.0f);
    Frame();
    EXPECT_EQ(menu.selectedIndex, 1);
    // A click outside the rows does nothing; on a row it selects and chooses it.
    input.SetMouseButton(platform::MouseButton::Left, true, 100.0f, row1, true);
    Frame();
    input.SetMouseButton(platform::MouseButton::Left, false, 100.0f, row1, true);
    Frame();
    EXPECT_TRUE(journal.empty());
    const float row2 = layout.RowTop(2) + 5.0f;
    input.SetMouseButton(platform::MouseButton::Left, true, 700.0f, row2, true);
    Frame();
    EXPECT_EQ(menu.selectedIndex, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"action 2"}));
}

TEST_F(MenuScreenTest, AnActionMayRebuildTheMenuItRunsIn) {
    // Choosing the row replaces every row and callback; the running action must survive it.
    int builds = 0;
    std::function<void()> rebuild;
    rebuild = [&] {
        ++builds;
        menu.items.clear();
        menu.AddItem("Rebuilt", rebuild);
        menu.AddItem("Second", rebuild);
        menu.SetOnBack([&] { rebuild(); });
        menu.selectedIndex = 0;
    };
    rebuild();
    menu.OnEnter();
    Frame();
    Tap(KeyCode::Enter);
    Frame(true);  // back rebuilds through its own copy too
    EXPECT_EQ(builds, 3);
    // Rows shrunk under a selection past the end: input keeps to the rows there are.
    menu.selectedIndex = 7;
    Tap(KeyCode::Enter);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(menu.selectedIndex, 0);
}

TEST_F(MenuScreenTest, BackWithoutRowsAndOpacityFollowTheBackdrop) {
    int backs = 0;
    menu.OnEnter();
    Frame();
    Frame(true);  // no rows and no back action: nothing
    menu.SetOnBack([&] { ++backs; });
    Frame(true);
    input.SetGamepadButton(platform::GamepadButton::B, true);
    Frame();
    EXPECT_EQ(backs, 2);
    EXPECT_TRUE(menu.IsOpaque());
    menu.backdropAlpha = 0.8f;
    EXPECT_TRUE(menu.IsOpaque());
    menu.backdropAlpha = 0.5f;
    EXPECT_FALSE(menu.IsOpaque());
    // The title and hint still draw with no rows.
    const std::vector<ui::TextCmd> texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front().text, "MENU");
    EXPECT_EQ(texts.back().text, "Enter / A / click  *  Esc / B back");
}

}  // namespace
}  // namespace zorv::screens
