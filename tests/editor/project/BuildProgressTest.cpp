// The progress model of long editor operations and its window: the caps and
// clamps of the model, the elapsed line with its estimate, and what the modal
// shows running and finished, with its buttons and close box.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/project/BuildProgress.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

// The model runs here without a window, in one chain. The order matters: the log and rows filled
// on the way are what the second Begin at the end must clear.
TEST(BuildProgressModel, LimitsClampsAndOutOfRangeRows) {
    BuildProgress p;
    p.Begin("Build");
    for (int i = 1; i <= 1025; ++i) p.AddLogLine("line " + std::to_string(i));
    ASSERT_EQ(p.log.size(), BuildProgress::kMaxLogLines);
    EXPECT_EQ(p.log.front(), "line 2");
    EXPECT_EQ(p.log.back(), "line 1025");

    struct Clamp {
        float in, stored;
    };
    // 0.25 comes last on purpose for the checks below: progress is not 1 when Finish is called, so
    // the 1.0 expected afterwards must come from Finish.
    for (const Clamp c : {Clamp{1.7f, 1.0f}, Clamp{-0.2f, 0.0f}, Clamp{0.25f, 0.25f}}) {
        p.SetProgress(c.in);
        EXPECT_FLOAT_EQ(p.progress, c.stored) << c.in;
    }

    p.Finish(false, "Build failed");
    EXPECT_TRUE(p.open) << "the window stays until closed";
    EXPECT_TRUE(p.finished);
    EXPECT_FLOAT_EQ(p.progress, 1.0f);

    // Sub-build rows: an index equal to the row count changes nothing.
    p.AddSubBuild("Navigation");
    p.AddSubBuild("Lighting");
    // With two rows the valid indexes are 0 and 1. The call with 1 marks Lighting as failed, while
    // row 0 keeps its starting values and so shows that the call with 2 touched nothing.
    p.FinishSubBuild(2, false);
    p.FinishSubBuild(1, false);
    ASSERT_EQ(p.subBuilds.size(), 2u);
    EXPECT_FLOAT_EQ(p.subBuilds[0].progress, 0.0f);
    EXPECT_FALSE(p.subBuilds[0].done);
    EXPECT_TRUE(p.subBuilds[0].success) << "a row starts successful";
    EXPECT_TRUE(p.subBuilds[1].done);
    EXPECT_FALSE(p.subBuilds[1].success);
    EXPECT_FLOAT_EQ(p.subBuilds[1].progress, 1.0f);

    p.AddWarning("w");
    p.Begin("Package");
    EXPECT_TRUE(p.subBuilds.empty());
    EXPECT_TRUE(p.open && !p.finished && !p.cancelRequested);
    EXPECT_EQ(p.title, "Package");
    EXPECT_TRUE(p.log.empty() && p.warnings.empty() && p.status.empty());
}

// The estimate is elapsed * (1 - progress) / progress: 30 s at 0.25 gives 30 * 0.75 / 0.25 = 90 s
// left.
TEST(BuildProgressModel, TheEstimateNeedsProgressAndTimeAndStopsAtFinish) {
    double now = 100.0;
    BuildProgress p;
    // The clock must be replaced before Begin, or the start would not be counted from 100. It
    // holds a reference to now, so a plain assignment moves time.
    p.clock = [&now] { return now; };
    p.Begin("Build");
    struct Case {
        double seconds;
        float progress;
        const char* shown;
    };
    // Rows two and three each lack one condition: 1% is too little progress and 1 s too little
    // time, though the formula would give a number for both. The table does not fix the exact
    // limits.
    const Case cases[] = {
        {30.0, 0.25f, "Elapsed: 30s  |  ETA: ~90s remaining"},
        {30.0, 0.01f, "Elapsed: 30s"},
        {1.0, 0.5f, "Elapsed: 1s"},
        {0.0, 0.0f, "Elapsed: 0s"},
    };
    // One Begin serves all cases, and now steps back from 130 to 101 and 100. The elapsed time
    // must therefore be worked out from the start time, not summed up between calls.
    for (const Case& c : cases) {
        now = 100.0 + c.seconds;
        p.SetProgress(c.progress);
        p.UpdateElapsed();
        EXPECT_EQ(p.ElapsedText(), c.shown) << c.seconds << " s at " << c.progress;
    }
    // The last table case left 0 s, and UpdateElapsed is not called again before Finish, so the 30
    // s must be taken by the time Finish returns. The later call at 500 must not turn it into 400
    // s.
    now = 130.0;
    p.SetProgress(0.25f);
    p.Finish(true, "done");
    now = 500.0;
    p.UpdateElapsed();
    EXPECT_EQ(p.ElapsedText(), "Elapsed: 30s") << "no estimate and no more counting once finished";
}

// Draws a BuildProgress in test frames and judges it by the texts and rectangles in the draw list.
// Time stands still unless a test changes now.
class BuildProgressWindow : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        // The base set-up goes first, so that the size given below is the one that holds.
        GuiFrames::SetUp();
        width = 1000.0f;
        height = 900.0f;
        progress.clock = [this] { return now; };
    }
    // Draws one frame. Tests call it more than once before they look, because the modal's height
    // needs more than one frame to settle.
    void Draw() {
        Frame([&] { progress.Draw(gui); });
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ui::TextCmd* t : Texts()) texts.push_back(t->text);
        return texts;
    }
    // Matches whole texts only, so a label that is part of a longer text does not count.
    bool Shows(const std::string& text) const {
        const std::vector<std::string> texts = Shown();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The fill of the widest progress bar drawn: the main one.
    const ui::Color* BarFill() const {
        for (const auto& c : gui.drawList.commands) {
            if (c.Kind() != ui::DrawCommandKind::FillRoundedRect) continue;
            const auto& r = c.As<ui::FillRoundedRectCmd>();
            // The bar is known by its size, about 400 by 20. Its background can have the same size
            // and is skipped by its red value. A fill narrower than that is not matched, so
            // callers finish the build first. The returned pointer leads into the draw list and
            // must be used before the next frame.
            if (r.rect.w > 399.0f && r.rect.w < 401.0f && r.rect.h > 19.0f && r.rect.h < 21.0f &&
                r.color.r != gui.style[ui::StyleColor::ProgressBg].r)
                return &r.color;
        }
        return nullptr;
    }

    double now = 0.0;
    BuildProgress progress;
};

TEST_F(BuildProgressWindow, RunningShowsStepTimesRowsAndCancel) {
    progress.Begin("Building Project...");
    progress.SetStep("Cooking assets...");
    progress.AddLogLine("Build started");
    // Begin ran at 0, so 30 s at 25% gives the 90 s estimate again. The test does not call
    // UpdateElapsed; drawing has to refresh the time itself.
    now = 30.0;
    progress.SetProgress(0.25f);
    Draw();
    Draw();
    for (const char* text : {"Building Project...", "25%", "Cooking assets...", "Elapsed: 30s  |  ETA: ~90s remaining",
                             "Build started", "Cancel"})
        EXPECT_TRUE(Shows(text)) << text;
    EXPECT_FALSE(Shows("Close"));
    ASSERT_TRUE(ClickLastText("Cancel", [&] { Draw(); }));
    EXPECT_TRUE(progress.cancelRequested);
    EXPECT_TRUE(progress.open) << "Cancel asks; the window stays";
}

TEST_F(BuildProgressWindow, SubBuildRowsShowTheirStateAndAWindowWithoutRowsShowsNoTable) {
    progress.Begin("Building All...");
    Draw();
    Draw();
    EXPECT_FALSE(Shows("Sub-builds:"));
    progress.AddSubBuild("Navigation");
    progress.AddSubBuild("Reflection captures");
    progress.AddSubBuild("Lighting");
    progress.FinishSubBuild(0, true);
    progress.FinishSubBuild(1, false);
    Draw();
    Draw();
    // Navigation supplies "Done" and Reflection captures "Failed"; Lighting is left unfinished and
    // supplies the "..." state.
    for (const char* text : {"Sub-builds:", "Step", "Progress", "Status", "Navigation", "Done", "Reflection captures",
                             "Failed", "Lighting", "...", "0%"})
        EXPECT_TRUE(Shows(text)) << text;
}

TEST_F(BuildProgressWindow, AFailedFinishShowsRedCountsAndErrorsUntilClose) {
    progress.Begin("Building Project...");
    // Both details must be counted as errors: the count line reads 0 and 2, and only the Errors
    // header appears.
    progress.AddDetail("cook failed: a.png");
    progress.AddDetail("cook failed: b.png");
    progress.Finish(false, "Build failed (2 errors)");
    Draw();
    Draw();
    for (const char* text : {"Build failed (2 errors)", "0 warning(s), 2 error(s)", "Errors", "Close"})
        EXPECT_TRUE(Shows(text)) << text;
    // The detail text is absent at first because the Errors list starts closed.
    for (const char* text : {"Warnings", "Cancel", "cook failed: a.png"}) EXPECT_FALSE(Shows(text)) << text;
    const ui::Color* fill = BarFill();
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->r, 0.7f);
    EXPECT_FLOAT_EQ(fill->g, 0.2f);

    ASSERT_TRUE(ClickLastText("Errors", [&] { Draw(); }));
    Draw();
    EXPECT_TRUE(Shows("cook failed: a.png")) << "the header opens its list";
    // Close on a finished window only hides it; unlike the close box of a running build, it must
    // not ask for a cancel.
    ASSERT_TRUE(ClickLastText("Close", [&] { Draw(); }));
    EXPECT_FALSE(progress.open);
    EXPECT_FALSE(progress.cancelRequested);
    Draw();
    EXPECT_FALSE(Shows("Building Project..."));
}

TEST_F(BuildProgressWindow, BeginOverAFinishedWindowReplacesItAndTheCloseBoxCancels) {
    progress.Begin("Old Build");
    progress.Finish(true, "Build complete");
    Draw();
    Draw();
    EXPECT_TRUE(Shows("Build complete"));
    const ui::Color* fill = BarFill();
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->g, 0.7f);

    progress.Begin("Merging Meshes");
    Draw();
    Draw();
    EXPECT_TRUE(Shows("Merging Meshes"));
    EXPECT_FALSE(Shows("Old Build"));
    EXPECT_FALSE(Shows("Build complete"));

    // The close box sits at the right end of the modal's title bar, once its height has settled.
    Draw();
    // Takes the largest rectangle with the window background's red and green as the modal, since
    // smaller ones may share that colour.
    const ui::FillRoundedRectCmd* modal = nullptr;
    for (const auto& c : gui.drawList.commands) {
        if (c.Kind() != ui::DrawCommandKind::FillRoundedRect) continue;
        const auto& r = c.As<ui::FillRoundedRectCmd>();
        if (r.color.r == gui.style[ui::StyleColor::WindowBg].r && r.color.g == gui.style[ui::StyleColor::WindowBg].g &&
            (!modal || r.rect.w * r.rect.h > modal->rect.w * modal->rect.h))
            modal = &r;
    }
    ASSERT_NE(modal, nullptr);
    // The position is copied into plain numbers before the next Draw, because modal points into
    // the draw list of the current frame. A modal at x 300 and 400 wide gives boxX 686.
    const float boxX = modal->rect.x + modal->rect.w - 14.0f, boxY = modal->rect.y + 15.0f;
    // Move, press and release each get a frame of their own, so the window sees the mouse over the
    // box first, then the button going down, then up.
    MoveMouse(boxX, boxY);
    Draw();
    Press();
    Draw();
    Release();
    Draw();
    EXPECT_FALSE(progress.open);
    EXPECT_TRUE(progress.cancelRequested);
    progress.Finish(true, "late");
    EXPECT_FALSE(progress.open) << "a late Finish does not reopen the window";
}

}  // namespace
}  // namespace zorv::editor
