/*
 * Runs the credits screen without a window, feeding it time through Update and keys through a
 * simulated input, and checks the scrolling, the end, the skip and the layout. The screen reports
 * its end through a callback that raises the fixture's counter, so a test can tell one report from
 * none or two. Entries and callback are set before OnEnter, and input changes take effect at the
 * next Frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/CreditsScreen.h"
#include "tests/core/CapturedLog.h"
#include "tests/screens/EngineStrings.h"
#include "tests/screens/FindWidget.h"

namespace zorv::screens {
namespace {

using platform::KeyCode;

class CreditsScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Some tests leave the screen entered, others may have exited it; only an active one is
        // exited here.
        if (screen.state == kScreenActive) screen.OnExit();
    }
    // Each look comes after a step of the input, as the engine's do.
    void Frame() {
        input.BeginFrame();
        // Input counts as handled on every frame, also when no key is down or the roll has ended.
        EXPECT_TRUE(screen.HandleInput(input));
    }

    test::CapturedLog log;
    test::EngineStrings strings;
    platform::Input input;
    CreditsScreen screen;
    int finished = 0;
};

TEST_F(CreditsScreenTest, TheBuiltInRollEndsOnceItHasLeftTheTop) {
    screen.onFinished = [&] { ++finished; };
    screen.OnEnter();
    EXPECT_TRUE(log.Contains("CreditsScreen: entered (32 entries)"));
    // The column starts below the view and must leave at the top, so it travels its own height
    // plus the view's: 1058 + 1080 = 2138.
    EXPECT_FLOAT_EQ(screen.ContentHeight(), 1058.0f);
    // 2138 units at 40 per second: 53.45 s.
    for (int i = 0; i < 534; ++i) screen.Update(0.1);
    // 534 steps make 53.4 s or 2136 units, 2 short of the end; the next step reaches 2140.
    EXPECT_EQ(finished, 0);
    screen.Update(0.1);
    EXPECT_EQ(finished, 1);
    const float stopped = screen.ScrollOffset();
    screen.Update(1.0);
    EXPECT_FLOAT_EQ(screen.ScrollOffset(), stopped);
    Frame();
    input.SetKeyDown(KeyCode::Escape, true);
    Frame();
    EXPECT_EQ(finished, 1) << "a skip after the end reports nothing";
    EXPECT_EQ(log.Count("CreditsScreen: skipped"), 0u);
}

TEST_F(CreditsScreenTest, SkipAndSpeedKeys) {
    screen.entries = {{"A", false}, {"B", false}, {"C", false}};
    screen.onFinished = [&] { ++finished; };
    screen.OnEnter();
    // Three plain names at 30 units each.
    EXPECT_FLOAT_EQ(screen.ContentHeight(), 90.0f);
    // The click that opened the credits is still held: no skip.
    input.SetMouseButton(platform::MouseButton::Left, true, 10.0f, 10.0f, true);
    Frame();
    input.SetMouseButton(platform::MouseButton::Left, false, 10.0f, 10.0f, true);
    input.SetKeyDown(KeyCode::Down, true);
    Frame();
    EXPECT_FLOAT_EQ(screen.ScrollSpeed(), 120.0f);
    input.SetKeyDown(KeyCode::Down, false);
    Frame();
    EXPECT_FLOAT_EQ(screen.ScrollSpeed(), 120.0f) << "the speed stays when the key is released";
    screen.Update(1.0);
    EXPECT_FLOAT_EQ(screen.ScrollOffset(), 120.0f);
    EXPECT_EQ(finished, 0);
    input.SetKeyDown(KeyCode::Escape, true);
    Frame();
    EXPECT_EQ(finished, 1);
    screen.Update(1.0);
    EXPECT_FLOAT_EQ(screen.ScrollOffset(), 120.0f) << "a skipped roll stops";
    // The list and the speed are kept for the next entry.
    screen.OnExit();
    screen.OnEnter();
    EXPECT_TRUE(log.Contains("CreditsScreen: entered (3 entries)"));
    EXPECT_FLOAT_EQ(screen.ScrollSpeed(), 120.0f);
    EXPECT_FLOAT_EQ(screen.ScrollOffset(), 0.0f);
}

TEST_F(CreditsScreenTest, TheColumnRisesFromTheBottomEdge) {
    screen.entries = {{"", true}, {"Header", true}, {"Name", false}};
    screen.OnEnter();
    ui::Widget* box = test::FindWidget(screen.tree.root.get(), "CreditsBox");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->children.size(), 3u);
    const auto* spacer = static_cast<const ui::TextWidget*>(box->children[0].get());
    EXPECT_EQ(spacer->name, "CreditsSpacer") << "an empty text is a spacer whatever its header flag";
    EXPECT_EQ(spacer->text, " ");
    EXPECT_EQ(box->children[1]->name, "CreditsHeader");
    // Spacer, header and name have different heights, 106 units together.
    EXPECT_FLOAT_EQ(screen.ContentHeight(), 32.0f + 44.0f + 30.0f);
    screen.Update(10.0);  // 400 units up
    ui::UIDrawContext ctx;
    // The bounds are read only after drawing, so they reflect the new scroll offset: the top edge
    // is at 1080 - 400 = 680.
    screen.Draw(ctx);
    EXPECT_FLOAT_EQ(box->bounds.y, 1080.0f - 400.0f);
    EXPECT_FLOAT_EQ(box->bounds.x, 400.0f);
    EXPECT_FLOAT_EQ(box->bounds.w, 1120.0f);
    const auto* hint = test::FindWidget<ui::TextWidget>(screen.tree.root.get(), "CreditsSkipHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text, "Press Escape to skip");
    screen.OnExit();
    // A locale without the text shows the key.
    core::LocaleSystem::Instance().SetActiveLocale("xx-XX");
    screen.OnEnter();
    // Looked up again, because the pointer from before OnExit may no longer be valid.
    hint = test::FindWidget<ui::TextWidget>(screen.tree.root.get(), "CreditsSkipHint");
    // The locale is shared by the whole process, so it is put back for later tests; the hint keeps
    // the text it got on entry.
    core::LocaleSystem::Instance().SetActiveLocale("en-US");
    EXPECT_EQ(hint->text, "ui.credits.skip");
}

}  // namespace
}  // namespace zorv::screens
