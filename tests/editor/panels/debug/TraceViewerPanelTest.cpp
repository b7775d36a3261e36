// The Trace Viewer window: the view's fit, zoom and pan with their bounds, the
// frame graph's bars and reference lines, the zone timeline's lanes, hover
// and measured span, replaying a saved trace (and refusing broken ones), and
// its Save and Open buttons answered by the file dialogs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Profiler.h"
#include "editor/panels/debug/TraceViewerPanel.h"
#include "tests/editor/DesktopAssetDialogs.h"
#include "platform/FileDialogs.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

using core::FrameStats;
using core::ProfileZone;
using core::Profiler;

ProfileZone Zone(const char* name, double start, double duration, uint32_t depth) {
    ProfileZone z;
    z.name = name;
    z.start = start;
    z.duration = duration;
    z.depth = depth;
    return z;
}

// The tolerance lets a colour computed at run time, such as 0.9f + 0.1f, match its literal. Alpha
// counts as well, so shapes that differ only in opacity are kept apart.
bool SameColor(const ui::Color& a, const ui::Color& b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

const ui::Color kBackground{0.08f, 0.08f, 0.1f, 1.0f};

std::string WriteFile(const test::TempFolder& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.Path() / name).string();
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}


TEST(TraceViewerPanel, FitZoomAndPanKeepTheViewWithinItsBounds) {
    Profiler profiler;
    TraceViewerPanel panel(&profiler);
    EXPECT_EQ(panel.pixelsPerMs, 10.0);
    panel.FitView();
    EXPECT_FALSE(panel.fitted) << "nothing to fit without zones";

    panel.replaying = true;  // the shown list is the replay list
    panel.replayZones = {Zone("A", 0.0, 4.0, 0), Zone("B", 3.0, 7.0, 1)};
    panel.FitView();
    EXPECT_TRUE(panel.fitted);
    EXPECT_DOUBLE_EQ(panel.viewCentre, 5.0);
    // A covers 0 to 4 and B 3 to 10, so the span is 10 ms with its centre at 5. A margin of 2% on
    // each side makes 10.4 ms fill 800 pixels, about 76.9 pixels per ms.
    EXPECT_DOUBLE_EQ(panel.pixelsPerMs, 800.0 / 10.4);
    EXPECT_NEAR(panel.TimeToX(0.0), 800.0 * 0.02 / 1.04, 1e-9) << "a 2% margin on each side";

    panel.replayZones = {Zone("Point", 7.0, 0.0, 0)};
    panel.FitView();
    EXPECT_DOUBLE_EQ(panel.viewCentre, 0.0) << "times count from the frame's first zone";
    EXPECT_DOUBLE_EQ(panel.pixelsPerMs, 800.0 / 10.4) << "a zero-length span keeps the scale";

    // Zones on the steady clock, hours into the run, fit as the same zones from 0 do.
    panel.replayZones = {Zone("A", 3600000.0, 4.0, 0), Zone("B", 3600003.0, 7.0, 1)};
    panel.FitView();
    // The start of the first zone is taken off before anything is placed, so the view works with
    // small times even when the clock reads 3600000.
    EXPECT_DOUBLE_EQ(panel.ShownOrigin(), 3600000.0);
    EXPECT_DOUBLE_EQ(panel.viewCentre, 5.0);
    EXPECT_DOUBLE_EQ(panel.pixelsPerMs, 800.0 / 10.4);

    // Zooming keeps the time under the mouse where it is.
    const double before = panel.XToTime(200.0);
    panel.ZoomAt(200.0, 3.0);
    EXPECT_NEAR(panel.pixelsPerMs, 800.0 / 10.4 * 1.728, 1e-9);
    EXPECT_NEAR(panel.XToTime(200.0), before, 1e-9);
    // The centre is worked out from the scale after clamping; using the unclamped one would make
    // the time under the mouse jump. The tolerance is wider here because 200 pixels from the
    // middle are now 200000 ms.
    panel.ZoomAt(200.0, -1000.0);
    EXPECT_EQ(panel.pixelsPerMs, TraceViewerPanel::kMinPixelsPerMs);
    EXPECT_NEAR(panel.XToTime(200.0), before, 1e-6);
    panel.ZoomAt(200.0, 1000.0);
    EXPECT_EQ(panel.pixelsPerMs, TraceViewerPanel::kMaxPixelsPerMs);

    panel.pixelsPerMs = 10.0;
    panel.viewCentre = 0.0;
    panel.Pan(-25.0);
    // 25 pixels at 10 per ms are 2.5 ms, and a negative amount moves the view to earlier times.
    EXPECT_DOUBLE_EQ(panel.viewCentre, -2.5);
    // A scale of 0 would divide by zero in both Pan and XToTime; the first then leaves the centre
    // as it is and the second returns it.
    panel.pixelsPerMs = 0.0;
    panel.Pan(100.0);
    EXPECT_DOUBLE_EQ(panel.viewCentre, -2.5);
    EXPECT_DOUBLE_EQ(panel.XToTime(123.0), -2.5) << "no scale: every x is the centre";

    struct Case {
        double in, out;
    };
    const std::vector<Case> cases = {{std::nan(""), 0.001},   {INFINITY, 0.001}, {-INFINITY, 0.001}, {-5.0, 0.001},
                                     {0.0005, 0.001},         {0.001, 0.001},    {42.0, 42.0},       {1e6, 1e6},
                                     {1e6 + 1.0, 1e6},        {1e300, 1e6}};
    // Values that are not finite give the lower limit, INFINITY too, while the huge but finite
    // 1e300 gives the upper one.
    for (const Case& c : cases) EXPECT_EQ(TraceViewerPanel::ClampPixelsPerMs(c.in), c.out) << c.in;
}

// Wheel steps about a point of the timeline: the time there stays there, the
// limits hold the whole view still, and steps that are no number change nothing.
TEST(TraceViewerPanel, WheelStepsZoomAboutTheMouseWithinTheLimits) {
    const double w = TraceViewerPanel::kTimelineWidth;
    // A step multiplies the scale by 1.2: two steps take 10 to 14.4, and one step from 9e5 would
    // reach 1.08e6 and stops at 1e6. A million steps overflow to infinity, which is treated like a
    // step that is no number.
    const struct {
        const char* name;
        double scale, x, steps;
        double scaleAfter;
        bool viewStill;  // neither scale nor centre changes
    } cases[] = {
        {"in about the middle", 10.0, w / 2.0, 1.0, 12.0, false},
        {"out about the left edge", 10.0, 0.0, -1.0, 10.0 / 1.2, false},
        {"in about the right edge", 10.0, w, 2.0, 14.4, false},
        {"past the upper limit", 1e6, 100.0, 1.0, 1e6, true},
        {"past the lower limit", 0.001, 100.0, -1.0, 0.001, true},
        {"up to the upper limit", 9e5, 100.0, 1.0, 1e6, false},
        {"no number", 10.0, 100.0, std::nan(""), 10.0, true},
        {"an overflowing step", 10.0, 100.0, 1e6, 10.0, true},
        {"a mouse at no number", 10.0, std::nan(""), 1.0, 10.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceViewerPanel panel(nullptr);
        panel.pixelsPerMs = c.scale;
        panel.viewCentre = 3.25;
        const double before = panel.XToTime(c.x);
        panel.ZoomAt(c.x, c.steps);
        EXPECT_NEAR(panel.pixelsPerMs, c.scaleAfter, c.scaleAfter * 1e-12);
        // Compared exactly: at a limit the centre must not creep with each wheel step while the
        // scale stands still. These cases end here, as a mouse at no number makes before NaN,
        // which would fail the comparison below.
        if (c.viewStill) {
            EXPECT_EQ(panel.pixelsPerMs, c.scale);
            EXPECT_EQ(panel.viewCentre, 3.25);
            continue;
        }
        EXPECT_NEAR(panel.XToTime(c.x), before, 1e-9) << "the time under the mouse stays";
        if (c.x == w / 2.0) EXPECT_DOUBLE_EQ(panel.viewCentre, 3.25);
    }
}

class TraceViewerFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1280.0f;
        height = 720.0f;
    }
    void Draw() {
        Frame([&] {
            gui.Begin("Trace Viewer", {0.0f, 0.0f, width, height}, 3);
            panel.DrawBody(gui);
            gui.End();
        });
    }
    // Shapes in the draw list are found by their colour; a panel colour changed without its twin
    // here leaves the list empty.
    std::vector<ui::Rect> RectsOf(const ui::Color& color) const {
        std::vector<ui::Rect> out;
        for (const auto& c : gui.drawList.commands) {
            if (c.Kind() == ui::DrawCommandKind::FillRect && SameColor(c.As<ui::FillRectCmd>().color, color))
                out.push_back(c.As<ui::FillRectCmd>().rect);
        }
        return out;
    }
    // A bar takes one of three colours by its frame's time. The result is grouped by colour, not
    // from left to right, so bars[0] and bars[1] are neighbours only while the frames share a
    // colour.
    std::vector<ui::Rect> Bars() const {
        std::vector<ui::Rect> out;
        for (const ui::Color& c : {ui::Color{0.8f, 0.25f, 0.25f, 0.9f}, ui::Color{0.75f, 0.65f, 0.2f, 0.9f},
                                   ui::Color{0.2f, 0.7f, 0.3f, 0.9f}}) {
            for (const ui::Rect& r : RectsOf(c)) out.push_back(r);
        }
        return out;
    }
    // The graph's and the timeline's backgrounds, by their widths.
    std::optional<ui::Rect> Background(float w) const {
        for (const ui::Rect& r : RectsOf(kBackground))
            if (r.w == w) return r;
        return std::nullopt;
    }
    bool HasText(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return true;
        return false;
    }
    // The pointers lead into the draw list of the current frame and must be used before the next
    // Draw().
    std::vector<const ui::LineCmd*> Lines(const ui::Color& color) const {
        std::vector<const ui::LineCmd*> out;
        for (const auto& c : gui.drawList.commands)
            if (c.Kind() == ui::DrawCommandKind::Line && SameColor(c.As<ui::LineCmd>().color, color))
                out.push_back(&c.As<ui::LineCmd>());
        return out;
    }
    void Submit(uint32_t frames, double total) {
        for (uint32_t i = 0; i < frames; ++i) {
            FrameStats s;
            s.total = total;
            s.cpu = 1.25;
            s.rndr = 0.5;
            profiler.SubmitFrameStats(s);
        }
    }
    // A left click on the timeline at time t and screen height y.
    void ClickAtTime(double t, float y) {
        // Needs a timeline from an earlier Draw(), since the optional is dereferenced here.
        // TimeToX counts from the timeline's left edge, so that edge is added to get a screen
        // position.
        const ui::Rect timeline = *Background(800.0f);
        MoveMouse(timeline.x + static_cast<float>(panel.TimeToX(t)), y);
        Press();
        Draw();
        next.mouseDown[0] = 0;
    }

    // Declared before panel, which is built from its address and so has to be destroyed first.
    Profiler profiler;
    TraceViewerPanel panel{&profiler};
};

TEST_F(TraceViewerFrames, TheGraphHasOneBarPerHeldFrameScaledToTheSlowest) {
    struct Case {
        const char* what;
        uint32_t frames;
        double total;
        size_t bars;
        // 600 pixels are shared out with half a pixel between bars: 10 frames give 60 - 0.5 = 59.5
        // and 240 give 2.5 - 0.5 = 2. After 300 frames the ring holds 240, so the width is 2
        // again.
        float barWidth;
        ui::Color color;
        const char* summary;
    };
    const std::vector<Case> cases = {
        {"10 frames", 10, 10.0, 10, 59.5f, {0.2f, 0.7f, 0.3f, 0.9f},
         "FPS 100.0   Avg 10.00ms   CPU 1.25 / GPU 0.00 / Render 0.50   Zones 0"},
        {"240 frames", 240, 20.0, 240, 2.0f, {0.75f, 0.65f, 0.2f, 0.9f},
         "FPS 50.0   Avg 20.00ms   CPU 1.25 / GPU 0.00 / Render 0.50   Zones 0"},
        {"a wrapped ring", 300, 40.0, 240, 2.0f, {0.8f, 0.25f, 0.25f, 0.9f},
         "FPS 25.0   Avg 40.00ms   CPU 1.25 / GPU 0.00 / Render 0.50   Zones 0"},
    };
    for (const Case& c : cases) {
        // Assigning replaces the contents but not the object, so the pointer held by the panel
        // stays valid and the history starts empty.
        profiler = Profiler();
        Submit(c.frames, c.total);
        Draw();
        const std::vector<ui::Rect> bars = Bars();
        ASSERT_EQ(bars.size(), c.bars) << c.what;
        EXPECT_EQ(RectsOf(c.color).size(), c.bars) << c.what;
        EXPECT_FLOAT_EQ(bars[1].w, c.barWidth) << c.what;
        const ui::Rect graph = *Background(600.0f);
        EXPECT_FLOAT_EQ(bars[1].x - bars[0].x, c.barWidth + 0.5f) << c.what;
        // The slowest frame (or 16.67 ms) fills the 40 pixels.
        const float expected = static_cast<float>(c.total / std::max(c.total, 16.67) * 40.0);
        // 10 ms is under 16.67, so its bars reach about 24 of the 40 pixels; at 20 and 40 ms the
        // frames are the slowest themselves and fill the height.
        EXPECT_NEAR(bars[0].h, expected, 1e-3) << c.what;
        EXPECT_NEAR(bars[0].y + bars[0].h, graph.y + 40.0f, 1e-3) << c.what << ": bars stand on the bottom edge";
        EXPECT_EQ(panel.LastDrawn().bars, c.bars) << c.what;
        EXPECT_TRUE(HasText(c.summary)) << c.what;
    }

    // Frames of 8 ms: the 16.67 ms line at the top edge, the 33.33 ms one above the graph.
    profiler = Profiler();
    // The frames stay below 16.67 ms, so that value sets the scale; 33.33 ms then needs 80 pixels
    // and its line lies about 40 above the top edge.
    Submit(5, 8.0);
    Draw();
    const ui::Rect graph = *Background(600.0f);
    const auto budget = Lines({0.2f, 0.6f, 0.2f, 0.6f});
    const auto half = Lines({0.6f, 0.4f, 0.1f, 0.6f});
    ASSERT_EQ(budget.size(), 1u);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(budget[0]->from.y, graph.y, 1e-3);
    EXPECT_FLOAT_EQ(budget[0]->to.x - budget[0]->from.x, 600.0f);
    EXPECT_NEAR(half[0]->from.y, graph.y + 40.0f - 33.33f / 16.67f * 40.0f, 1e-3);
    EXPECT_LT(half[0]->from.y, graph.y);

    // No history: the background only.
    profiler = Profiler();
    Draw();
    EXPECT_TRUE(Bars().empty());
    EXPECT_TRUE(Lines({0.2f, 0.6f, 0.2f, 0.6f}).empty());
    EXPECT_TRUE(Background(600.0f).has_value());
    EXPECT_TRUE(HasText(
        "No zones recorded this frame. Profiler is active but no ZORV_PROFILE_ZONE calls were made between BeginFrame "
        "and EndFrame."));
    EXPECT_FALSE(Background(800.0f).has_value()) << "no timeline without zones";
}

TEST_F(TraceViewerFrames, TheTimelineHasALanePerDepthAndBarsAtLeastOneAndAHalfPixelsWide) {
    panel.replaying = true;
    panel.replayZones = {Zone("Outer frame work", 0.0, 20.0, 0), Zone("Mid", 1.0, 2.0, 1), Zone("tiny", 5.0, 0.01, 3),
                         Zone("Far right", 500.0, 5.0, 0)};
    panel.fitted = true;  // keep the 10 pixels per ms
    // 800 pixels at 10 per ms show 80 ms, so a centre of 40 puts time 0 at the left edge and the
    // zone at 500 ms far outside.
    panel.viewCentre = 40.0;
    Draw();
    const std::optional<ui::Rect> timeline = Background(800.0f);
    ASSERT_TRUE(timeline.has_value());
    EXPECT_FLOAT_EQ(timeline->h, 80.0f) << "depths 0, 1 and 3 take four lanes";
    EXPECT_EQ(panel.LastDrawn().zoneRects, 3u) << "the zone beyond the right edge is not drawn";

    const std::vector<ui::Rect> first = RectsOf({0.3f, 0.55f, 0.9f, 1.0f});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0].x - timeline->x, 0.0f);
    EXPECT_FLOAT_EQ(first[0].w, 200.0f);
    EXPECT_FLOAT_EQ(first[0].h, 18.0f);
    const std::vector<ui::Rect> tiny = RectsOf({0.35f, 0.85f, 0.4f, 1.0f});
    ASSERT_EQ(tiny.size(), 1u);
    // 0.01 ms would be 0.1 pixels wide; the minimum keeps such a zone visible.
    EXPECT_FLOAT_EQ(tiny[0].w, 1.5f);
    // A lane is 20 pixels high with a bar of 18, so depth 3 starts at 60. The empty depth 2 keeps
    // its lane.
    EXPECT_FLOAT_EQ(tiny[0].y - timeline->y, 60.0f);
    EXPECT_TRUE(HasText("Outer frame work")) << "wider than 60 pixels: named";
    EXPECT_FALSE(HasText("Mid")) << "20 pixels wide: not named";
    EXPECT_FALSE(HasText("tiny"));

    // Not fitted: the next frame fits once, then keeps the user's zoom and
    // shows a later frame's zones, on later clock times, where this frame's were.
    panel.fitted = false;
    Draw();
    // The zones run from 0 to 505 ms, so the fitted centre is 252.5.
    EXPECT_DOUBLE_EQ(panel.viewCentre, 252.5);
    panel.ZoomAt(20.0, 2.0);  // the first zone stays in view
    const double zoomed = panel.pixelsPerMs;
    Draw();
    const std::vector<ui::Rect> before = RectsOf({0.3f, 0.55f, 0.9f, 1.0f});
    // Moving the zones together moves their origin as well. The bars stay in place because times
    // are counted from the first zone, and fitted remains set, so the view is not fitted again.
    for (ProfileZone& z : panel.replayZones) z.start += 16.7;
    Draw();
    EXPECT_EQ(panel.pixelsPerMs, zoomed);
    const std::vector<ui::Rect> after = RectsOf({0.3f, 0.55f, 0.9f, 1.0f});
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_FLOAT_EQ(after[0].x, before[0].x);
    EXPECT_FLOAT_EQ(after[0].w, before[0].w);
}

TEST_F(TraceViewerFrames, HoverPicksTheLastZoneUnderTheMouseAndClicksMeasureASpan) {
    panel.replaying = true;
    panel.replayZones = {Zone("First", 0.0, 10.0, 0), Zone("Second", 4.0, 10.0, 0), Zone("Child", 1.0, 1.0, 1)};
    panel.fitted = true;
    panel.viewCentre = 40.0;  // time 0 at x = 0, 10 pixels per ms
    Draw();
    const ui::Rect timeline = *Background(800.0f);
    const float lane0 = timeline.y + 9.0f;

    MoveMouse(timeline.x + 60.0f, lane0);  // 6 ms: inside both
    Draw();
    EXPECT_EQ(panel.hoveredZone, 1) << "the later of two overlapping zones";
    EXPECT_EQ(gui.tooltipText, "Second\n  t = 4.000 ms\n  dur = 10.000 ms\n  depth = 0");
    // hoveredZone is found while a frame is drawn, so one more frame is drawn before the highlight
    // is looked for.
    Draw();
    const ui::Color lighter{0.9f + 0.1f, 0.55f + 0.15f, 0.3f + 0.15f, 1.0f};
    EXPECT_EQ(RectsOf(lighter).size(), 1u) << "the hovered zone is drawn lighter";
    MoveMouse(timeline.x + 60.0f, timeline.y + 19.0f);  // the gap between the lanes
    Draw();
    EXPECT_EQ(panel.hoveredZone, -1);
    MoveMouse(timeline.x + 60.0f, timeline.y + 100.0f);  // below the timeline
    Draw();
    EXPECT_EQ(panel.hoveredZone, -1);

    // The first click fixes one end of the span and selects the zone under it; the second, at 9
    // ms, finishes the span. In lane 1 only Child lies, from 1 to 2 ms, so that click meets no
    // zone.
    ClickAtTime(5.0, lane0);
    EXPECT_TRUE(panel.measure.active);
    EXPECT_EQ(panel.selectedZone, 1);
    ClickAtTime(9.0, timeline.y + 30.0f);  // inside, over no zone: the selection stays
    EXPECT_TRUE(panel.measure.done);
    EXPECT_FALSE(panel.measure.active);
    EXPECT_EQ(panel.selectedZone, 1);
    Draw();
    EXPECT_TRUE(HasText("\xCE\x94 4.000 ms  [5.000 -> 9.000]"));
    EXPECT_TRUE(HasText("Selected: Second  t=4.000ms  dur=10.000ms  depth=0  view=[0.00, 80.00] ms"));
    const ui::Color band{1.0f, 0.85f, 0.3f, 0.18f};
    ASSERT_EQ(RectsOf(band).size(), 1u);
    EXPECT_FLOAT_EQ(RectsOf(band)[0].w, 40.0f);
    EXPECT_EQ(Lines({1.0f, 0.85f, 0.3f, 0.9f}).size(), 2u);
    // A click after a finished span starts a new one, with both ends at the same time.
    ClickAtTime(2.0, timeline.y + 30.0f);
    EXPECT_TRUE(panel.measure.active);
    EXPECT_FALSE(panel.measure.done);
    EXPECT_DOUBLE_EQ(panel.measure.a, 2.0);
    EXPECT_DOUBLE_EQ(panel.measure.b, 2.0);

    // The wheel zooms about the mouse; a middle-button drag pans with it.
    MoveMouse(timeline.x + 100.0f, lane0);
    next.mouseWheel = 1.0f;
    Draw();
    next.mouseWheel = 0.0f;
    // One wheel step takes 10 to 12 pixels per ms, and 100 pixels from the left, where the mouse
    // is, still read 10 ms.
    EXPECT_NEAR(panel.pixelsPerMs, 12.0, 1e-9);
    EXPECT_NEAR(panel.XToTime(100.0), 10.0, 1e-9);
    next.mouseDown[2] = next.mousePressed[2] = 1;
    Draw();
    EXPECT_TRUE(panel.panning);
    const double centre = panel.viewCentre;
    next.mouseDeltaX = 24.0f;
    Draw();
    next.mouseDeltaX = 0.0f;
    // 24 pixels at 12 per ms are 2 ms. The mouse moves right and the centre goes to earlier times,
    // the opposite sign to the amount Pan takes.
    EXPECT_NEAR(panel.viewCentre, centre - 2.0, 1e-9) << "the view follows the mouse";
    next.mouseDown[2] = 0;
    Draw();
    EXPECT_FALSE(panel.panning);
}

TEST_F(TraceViewerFrames, ReplayShowsASavedTraceAndABrokenOneIsRefusedAndLogged) {
    ui::test::LogLines log;
    test::TempFolder dir("trace_viewer");
    profiler.BeginFrame();
    profiler.EndZone(profiler.BeginZone("Saved zone"));
    Submit(3, 12.0);
    const std::string saved = (dir.Path() / "frame.zorvtrace").string();
    ASSERT_TRUE(panel.SaveTrace(saved));
    EXPECT_TRUE(log.Contains("Saved trace: " + saved));
    // A folder that cannot exist: a regular file stands in its place.
    const std::string blocked = WriteFile(dir, "blocker", "x") + "/x.zorvtrace";
    EXPECT_FALSE(panel.SaveTrace(blocked));
    EXPECT_TRUE(log.Contains("Trace save failed: " + blocked));

    // With the live zones gone, the text Saved zone found below can only come from the file.
    profiler.BeginFrame();  // the live frame has no zones now
    // Set so that the load can be seen to clear it; the Draw() further down then fits the loaded
    // zones.
    panel.fitted = true;
    ASSERT_TRUE(panel.OpenTrace(saved));
    EXPECT_TRUE(log.Contains("Loaded trace: " + saved + " (zones=1, history=3)"));
    EXPECT_TRUE(panel.replaying);
    EXPECT_FALSE(panel.followLatest);
    EXPECT_FALSE(panel.fitted);
    EXPECT_EQ(panel.replayPath, saved);
    Draw();
    EXPECT_TRUE(panel.fitted);
    EXPECT_TRUE(HasText("Saved zone"));
    EXPECT_TRUE(HasText("[Replay: " + saved + "]"));
    EXPECT_TRUE(HasText("Live View"));
    EXPECT_FALSE(HasText("Save Trace..."));
    EXPECT_EQ(Bars().size(), 3u);

    const std::string huge = "{\"type\": \"zorvtrace\", \"history\": [" + [] {
        // One empty frame and 300 more make 301, above the 240 that the profiler keeps.
        std::string s = "{}";
        for (int i = 0; i < 300; ++i) s += ",{}";
        return s;
    }() + "]}";
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"cut short", "{\"type\": \"zorvtrace\", \"zones\": [{\"name\": \"A\", \"st"},
        {"another document", "{\"type\": \"scene\", \"zones\": []}"},
        {"no type", "{\"zones\": [], \"history\": []}"},
        {"more frames than a trace holds", huge},
        {"a zone of the wrong type", "{\"type\": \"zorvtrace\", \"zones\": [{\"depth\": \"deep\"}]}"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        // The good trace is opened again for each case, so that there is something a refused file
        // can be seen to empty.
        ASSERT_TRUE(panel.OpenTrace(saved)) << c.what;
        const std::string path = WriteFile(dir, "bad.zorvtrace", c.text);
        // The cases write to the same path, so a failure logged for an earlier one would otherwise
        // satisfy the checks below.
        log.Clear();
        EXPECT_FALSE(panel.OpenTrace(path)) << c.what;
        EXPECT_TRUE(log.Contains("Trace load failed: " + path)) << c.what << "\n" << log.Dump();
        EXPECT_TRUE(log.Contains("Profiler::LoadTrace: '" + path + "'")) << c.what << ": the cause is logged";
        // Still replaying, with nothing to show.
        EXPECT_TRUE(panel.replaying) << c.what;
        EXPECT_EQ(panel.replayPath, saved) << c.what;
        Draw();
        EXPECT_TRUE(Bars().empty()) << c.what;
        EXPECT_FALSE(Background(800.0f).has_value()) << c.what;
        // The average still reads 12 ms, that is 1000 / 12 = 83.3 FPS, although the bars and zones
        // are gone and the figures of the single frame read 0.
        EXPECT_TRUE(HasText("FPS 83.3   Avg 12.00ms   CPU 0.00 / GPU 0.00 / Render 0.00   Zones 0")) << c.what;
    }

    panel.LeaveReplay();
    EXPECT_FALSE(panel.replaying);
    EXPECT_TRUE(panel.replayPath.empty());
    Draw();
    // Three bars from the live profiler, whose history was not touched by opening traces, good or
    // broken.
    EXPECT_EQ(Bars().size(), 3u) << "the live history again";
    EXPECT_TRUE(HasText("Save Trace..."));
}

// Hover, press and release on the drawn caption (a long one ends in "..." in its 110 pixels).
class TraceViewerButtons : public TraceViewerFrames {
protected:
    // The answer set by the test refers to its local variables, so it is taken away before another
    // test could open a dialog.
    void TearDown() override { platform::SetFileDialogAnswer({}); }
    // Drawn on its own, the panel asks the desktop's dialogs, which the test answers.
    test::DesktopAssetDialogs dialogs;
    // A caption cut to its button ends in "...".
    bool Click(const std::string& label) {
        return ClickFirstMatching(
            [&](const ui::TextCmd& t) {
                return t.text == label || ui::test::ShowsLabel(t.text, label);
            },
            [this] { Draw(); });
    }
};

TEST_F(TraceViewerButtons, SaveOpenLiveAndEnabledWorkFromTheWindow) {
    ui::test::LogLines log;
    test::TempFolder dir("trace_viewer");
    const std::string path = (dir.Path() / "picked.zorvtrace").string();
    std::vector<std::string> titles;
    // Captured by reference below, so a new value here changes what the next dialog returns.
    std::optional<std::string> answer;
    platform::SetFileDialogAnswer([&](const std::string& title) {
        titles.push_back(title);
        return answer;
    });
    profiler.BeginFrame();
    profiler.EndZone(profiler.BeginZone("Button zone"));
    Submit(2, 5.0);

    answer = "";  // cancelled: nothing happens
    ASSERT_TRUE(Click("Save Trace..."));
    EXPECT_FALSE(std::filesystem::exists(path));
    answer = path;
    ASSERT_TRUE(Click("Save Trace..."));
    // Two titles: the cancelled click opened the dialog too and only the write was left out.
    EXPECT_EQ(titles, (std::vector<std::string>{"Save Trace", "Save Trace"}));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(log.Contains("Saved trace: " + path));

    ASSERT_TRUE(Click("Open Trace..."));
    EXPECT_EQ(titles.back(), "Open Trace");
    EXPECT_TRUE(panel.replaying);
    EXPECT_TRUE(log.Contains("Loaded trace: " + path + " (zones=1, history=2)"));
    EXPECT_FALSE(panel.followLatest) << "cleared by the load";
    ASSERT_TRUE(Click("Live View"));
    EXPECT_FALSE(panel.replaying);

    // The checkbox writes straight to the profiler's own flag, and a second click restores it.
    ASSERT_TRUE(Click("Enabled"));
    EXPECT_FALSE(profiler.enabled);
    ASSERT_TRUE(Click("Enabled"));
    EXPECT_TRUE(profiler.enabled);
    ASSERT_TRUE(Click("Follow Latest"));
    EXPECT_TRUE(panel.followLatest);
}

}  // namespace
}  // namespace zorv::editor
