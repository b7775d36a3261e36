/*
 * Feeds a SplashScreen hand-picked time steps and checks the status text, the progress bar and the
 * finished callback. Tests call Update directly, so no clock is involved and the results are
 * repeatable. The widgets are found by name in the live tree, which exists between OnEnter and
 * OnExit. Progress comes from two sources, the time shown and a floor set from outside, and the
 * larger one reaches the bar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screens/ContentWidgets.h"
#include "screens/SplashScreen.h"
#include "tests/core/CapturedLog.h"
#include "tests/screens/FindWidget.h"

namespace zorv::screens {
namespace {

std::string Status(SplashScreen& splash) {
    const auto* node = test::FindWidget<ui::TextWidget>(splash.tree.root.get(), "SplashStatus");
    return node ? node->text : "";
}
// -1 lies outside the bar's 0 to 1 range, so a missing node cannot pass for an empty bar.
float Bar(SplashScreen& splash) {
    const auto* node = test::FindWidget<ui::ProgressBarWidget>(splash.tree.root.get(), "SplashProgress");
    return node ? node->progressValue : -1.0f;
}

TEST(SplashScreen, StatusAndBarFollowTheTimeShown) {
    struct Case {
        double at;
        const char* status;
    };
    // The pairs sit on both sides of a change: 0.59 and 0.6, 1.79 and 1.8.
    const Case cases[] = {
        {0.0, "Initializing engine..."}, {0.59, "Initializing engine..."}, {0.6, "Loading core systems..."},
        {1.79, "Preparing assets..."},   {1.8, "Ready"},                   {5.0, "Ready"},
    };
    for (const Case& c : cases) {
        SplashScreen splash;
        splash.OnEnter();
        splash.Update(c.at);
        EXPECT_EQ(Status(splash), c.status) << c.at;
        // The default duration is two seconds: 0.6 s gives 0.3, and 5.0 s is capped at 1.
        EXPECT_NEAR(Bar(splash), std::min(1.0, c.at / 2.0), 1e-5) << c.at;
        splash.OnExit();
    }
}

TEST(SplashScreen, ReportsOncePerEntryAndTheFloorRaisesTheBar) {
    test::CapturedLog log;
    SplashScreen splash;
    int finished = 0;
    splash.onFinished = [&] { ++finished; };
    splash.SetProgress(1.5f);
    EXPECT_FLOAT_EQ(splash.ProgressFloor(), 1.0f);
    splash.OnEnter();
    EXPECT_FLOAT_EQ(splash.ProgressFloor(), 0.0f) << "entering resets the floor";
    splash.SetProgress(-0.5f);
    EXPECT_FLOAT_EQ(splash.ProgressFloor(), 0.0f);
    splash.SetProgress(0.8f);
    splash.Update(0.5);
    // Time alone would give 0.5 / 2 = 0.25, so the floor of 0.8 wins.
    EXPECT_FLOAT_EQ(Bar(splash), 0.8f);
    splash.Update(1.3);
    // Now 1.8 s have passed and 1.8 / 2 = 0.9 exceeds the floor.
    EXPECT_NEAR(Bar(splash), 0.9f, 1e-5);
    // This step reaches 2.3 s and reports; the next one, at 2.8 s, must stay silent.
    splash.Update(0.5);
    splash.Update(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log.Count("SplashScreen: minimum duration elapsed"), 1u);
    splash.OnExit();
    splash.minDuration = 0.0f;
    splash.OnEnter();
    EXPECT_TRUE(log.Contains("SplashScreen: entered (min duration=0.0s)"));
    splash.Update(0.0);
    // A new entry arms the callback again, and with no minimum duration even a step of zero
    // finishes.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(Status(splash), "Ready");
    EXPECT_FLOAT_EQ(Bar(splash), 1.0f);
    splash.OnExit();
}

TEST(SplashScreen, TheCallbackMayLeaveTheSplashAndItDrawsTheCard) {
    SplashScreen splash;
    splash.OnEnter();
    // The callback runs inside Update and removes the nodes, so Update must cope with their being
    // gone when it returns.
    splash.onFinished = [&] { splash.OnExit(); };
    splash.Update(3.0);
    EXPECT_EQ(splash.state, kScreenInactive);
    splash.Update(1.0);  // no nodes any more: only the time moves
    splash.OnEnter();
    ui::UIDrawContext ctx;
    splash.Draw(ctx);
    ASSERT_FALSE(ctx.commands.empty());
    // The background has to be the first command, since later ones are painted over it.
    const ui::FillRectCmd& background = ctx.commands.front().As<ui::FillRectCmd>();
    EXPECT_FLOAT_EQ(background.rect.w, 1920.0f);
    EXPECT_FLOAT_EQ(background.color.a, 1.0f);
    bool title = false;
    for (const ui::DrawCommand& command : ctx.commands) {
        if (command.Kind() == ui::DrawCommandKind::Text && command.As<ui::TextCmd>().text == "ZORVENGINE") title = true;
    }
    EXPECT_TRUE(title);
    splash.OnExit();
}

}  // namespace
}  // namespace zorv::screens
