/*
 * Draws a frame profiler's data as a summary line, a bar graph of frame times and a zoomable
 * timeline of zones, taken from the live profiler or from a loaded trace. The replaying flag picks
 * the source, and the drawing code reads zones and history through the accessors that test it. The
 * view is a centre time and a scale in pixels per millisecond, which TimeToX and XToTime turn into
 * timeline pixels and back. Buttons, mouse input and the editor.trace console verbs all change
 * this one state. Opening or leaving a replay clears fitted, so the next timeline that has zones
 * fits the view again.
 */
#include "editor/panels/debug/TraceViewerPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/Log.h"
#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

using core::LogLevel;
using ui::Color;

// One frame at 60 per second, and below it one at 30. They place the graph's reference lines and
// pick the bar colours; this one is also the least time the graph's full height can stand for.
constexpr double kFrameBudgetMs = 16.67;
constexpr double kHalfRateMs = 33.33;
// Bounds the number of bars drawn, and the newest history entry is found modulo this length.
constexpr uint32_t kRing = core::Profiler::kHistorySize;
constexpr float kBarHeight = 18.0f;

const Color kGraphBackground{0.08f, 0.08f, 0.1f, 1.0f};
const Color kMeasureColor{1.0f, 0.85f, 0.3f, 1.0f};
const Color kZonePalette[5] = {{0.3f, 0.55f, 0.9f, 1.0f},
                               {0.9f, 0.55f, 0.3f, 1.0f},
                               {0.35f, 0.85f, 0.4f, 1.0f},
                               {0.8f, 0.3f, 0.6f, 1.0f},
                               {0.65f, 0.65f, 0.25f, 1.0f}};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid;
// the save and open dialogs share it.
const std::vector<platform::FileDialogFilter>& TraceFilters() {
    static const std::vector<platform::FileDialogFilter> filters = {{"ZorvEngine Trace", "*.zorvtrace"},
                                                                    {"All Files", "*.*"}};
    return filters;
}

float Lighter(float channel) { return std::min(1.0f, channel + 0.15f); }

}  // namespace

// A null profiler falls back to the process's instance, which is why no method tests m_profiler.
// The panel keeps a plain pointer, so a profiler passed in has to outlive it.
TraceViewerPanel::TraceViewerPanel(core::Profiler* profiler)
    : m_profiler(profiler ? profiler : &core::Profiler::Instance()) {}

// NaN and both infinities give the minimum, not the maximum, so the result is finite and above
// zero and can be divided by.
double TraceViewerPanel::ClampPixelsPerMs(double value) {
    if (!std::isfinite(value) || value < kMinPixelsPerMs) return kMinPixelsPerMs;
    return std::min(value, kMaxPixelsPerMs);
}

// Gives pixels from the timeline's left edge, with viewCentre in the middle. At centre 0, 10
// pixels per ms and a width of 800, t = 5 lands at 5 * 10 + 400 = 450. Results below 0 or past the
// width are off the view.
double TraceViewerPanel::TimeToX(double t) const { return (t - viewCentre) * pixelsPerMs + timelineWidth / 2.0; }

// The inverse of TimeToX. pixelsPerMs is a public field, so a scale of zero or less is answered
// with the centre instead of a division.
double TraceViewerPanel::XToTime(double x) const {
    if (pixelsPerMs <= 0.0) return viewCentre;
    return (x - timelineWidth / 2.0) / pixelsPerMs + viewCentre;
}

// Returns a reference to whichever list is current. Ask again after LoadReplay or LeaveReplay,
// since the source may have changed.
const std::vector<core::ProfileZone>& TraceViewerPanel::ShownZones() const {
    return replaying ? replayZones : m_profiler->GetZones();
}

const core::FrameStats* TraceViewerPanel::ShownHistory() const {
    return replaying ? replayHistory.data() : m_profiler->GetHistory().data();
}

size_t TraceViewerPanel::ShownHistoryCount() const {
    return replaying ? replayHistory.size() : m_profiler->GetHistoryCount();
}

// The smallest start among the zones, found by a full scan so that their order does not matter; 0
// when there are none.
double TraceViewerPanel::ShownOrigin() const {
    const std::vector<core::ProfileZone>& zones = ShownZones();
    if (zones.empty()) return 0.0;
    double origin = zones[0].start;
    for (const core::ProfileZone& z : zones) origin = std::min(origin, z.start);
    return origin;
}

// Centres the frame and scales it to the width. For zones spanning 20 ms on 800 pixels the centre
// is 10 ms and the scale 800 / (1.04 * 20), about 38.5 pixels per ms. With no zones it returns
// before setting fitted, so the fit is still due when zones arrive. A span of zero length moves
// the centre and keeps the scale.
void TraceViewerPanel::FitView() {
    const std::vector<core::ProfileZone>& zones = ShownZones();
    if (zones.empty()) return;
    const double origin = ShownOrigin();
    double lo = 0.0, hi = zones[0].start - origin + zones[0].duration;
    for (const core::ProfileZone& z : zones) hi = std::max(hi, z.start - origin + z.duration);
    viewCentre = (lo + hi) / 2.0;
    // A 2% margin on each side.
    if (lo < hi && timelineWidth > 0.0f)
        pixelsPerMs = ClampPixelsPerMs(timelineWidth / ((1.0 + 2.0 * 0.02) * (hi - lo)));
    fitted = true;
}

// Each wheel step multiplies the scale by 1.2, and a negative step divides it. With centre 0, 10
// pixels per ms and width 800, x = 600 is 20 ms; one step gives 12 pixels per ms and a centre of
// 20 - 200 / 12 = 3.33 ms, which puts 20 ms back at x = 600.
void TraceViewerPanel::ZoomAt(double x, double wheelSteps) {
    const double factor = std::pow(1.2, wheelSteps);
    // A step that is not a number (or overflows) is no zoom at all.
    if (!(factor > 0.0) || !std::isfinite(factor) || !std::isfinite(x)) return;
    // Read before the scale changes, because XToTime uses the current pixelsPerMs.
    const double before = XToTime(x);
    const double scale = ClampPixelsPerMs(pixelsPerMs * factor);
    // At a limit the view stays exactly where it is.
    if (scale == pixelsPerMs) return;
    pixelsPerMs = scale;
    // The time under x stays under x.
    viewCentre = before - (x - timelineWidth / 2.0) / pixelsPerMs;
}

// A positive dx moves the view to later times: 50 pixels at 10 per ms adds 5 ms to the centre.
// There is no limit at the ends of the frame.
void TraceViewerPanel::Pan(double dx) {
    if (pixelsPerMs <= 0.0) return;
    viewCentre += dx / pixelsPerMs;
}

// On failure the replaying flag is left alone: a live view goes on showing live data, while a
// replay already open becomes empty. On success clearing fitted makes the next DrawTimeline fit
// the new zones.
bool TraceViewerPanel::LoadReplay(const std::string& path) {
    // LoadTrace empties both lists first: a failed load leaves nothing shown.
    if (!core::Profiler::LoadTrace(path, replayZones, replayHistory)) return false;
    replayPath = path;
    replaying = true;
    followLatest = false;
    fitted = false;
    return true;
}

// Frees the lists' contents as well as switching back, and asks for a new fit because the live
// zones may span a different time. Calling it in live view only triggers that fit.
void TraceViewerPanel::LeaveReplay() {
    replaying = false;
    replayPath.clear();
    replayZones.clear();
    replayHistory.clear();
    fitted = false;
}

// Writes the profiler's own data, even while a replay is shown. The result goes to the log for the
// dialog, which ignores the return value, and is returned for the console's reply.
bool TraceViewerPanel::SaveTrace(const std::string& path) {
    if (!m_profiler->SaveTrace(path)) {
        core::Log<"Editor">(LogLevel::Warning, "Trace save failed: {}", path);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "Saved trace: {}", path);
    return true;
}

bool TraceViewerPanel::OpenTrace(const std::string& path) {
    if (!LoadReplay(path)) {
        core::Log<"Editor">(LogLevel::Warning, "Trace load failed: {}", path);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "Loaded trace: {} (zones={}, history={})", path, replayZones.size(),
                        replayHistory.size());
    return true;
}

void TraceViewerPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) { DrawBody(gui); }

// The counters are reset first, so LastDrawn and StatusText describe one frame. The controls come
// before the graph and the timeline, and each part fetches the lists itself, so after Live View is
// pressed the rest of the same frame already draws live data. The selection line comes last to
// show a click made in this frame's timeline.
void TraceViewerPanel::DrawBody(ui::Gui& gui) {
    m_drawn = {};
    DrawSummary(gui);
    DrawControls(gui);
    DrawFrameGraph(gui);
    gui.Separator();
    gui.Text("Zones (current frame) \xE2\x80\x94 wheel: zoom, MMB drag: pan, LMB: measure");
    gui.Separator();
    DrawTimeline(gui);
    DrawSelection(gui);
}

void TraceViewerPanel::DrawSummary(ui::Gui& gui) {
    const core::FrameStats* history = ShownHistory();
    const size_t n = ShownHistoryCount();
    // With an empty history a default entry stands in, so the pointer is not read. Otherwise the
    // modulo turns the count into the slot of the last entry.
    const core::FrameStats latest = n > 0 ? history[(n - 1) % kRing] : core::FrameStats{};
    char text[160];
    // FPS and average come from the live profiler even during a replay; the other figures come
    // from the shown data.
    std::snprintf(text, sizeof(text), "FPS %.1f   Avg %.2fms   CPU %.2f / GPU %.2f / Render %.2f   Zones %u",
                  m_profiler->GetFps(), m_profiler->GetAverageFrameMs(), latest.cpu, latest.gpu, latest.rndr,
                  static_cast<unsigned>(ShownZones().size()));
    gui.Text(text);
}

void TraceViewerPanel::DrawControls(ui::Gui& gui) {
    gui.SameLineAtOrAfter(460.0f * gui.uiScale * gui.dpiScale);
    gui.Checkbox("Enabled", &m_profiler->enabled);
    gui.SameLine();
    gui.Checkbox("Follow Latest", &followLatest);
    gui.SameLine();
    // Saving is offered only in live view, because SaveTrace does not write replayed data. The
    // flag is tested again below, so the replay label goes in the same frame as Live View is
    // pressed.
    if (replaying) {
        if (gui.SizedButton("Live View", {110.0f, 22.0f})) LeaveReplay();
    } else if (gui.SizedButton("Save Trace...", {110.0f, 22.0f})) {
        (void)AskForPath({true, TraceFilters(), ".", "Save Trace", "frame.zorvtrace"},
                         [this](const std::string& path) { (void)SaveTrace(path); });
    }
    gui.SameLine();
    if (gui.SizedButton("Open Trace...", {110.0f, 22.0f}))
        (void)AskForPath({false, TraceFilters(), ".", "Open Trace", {}}, [this](const std::string& path) { (void)OpenTrace(path); });
    if (replaying) {
        gui.SameLine();
        char text[200];
        std::snprintf(text, sizeof(text), "[Replay: %s]", replayPath.c_str());
        gui.TextColored({0.4f, 0.85f, 1.0f, 1.0f}, text);
    }

    gui.SetNextItemWidth(220.0f);
    float scale = static_cast<float>(pixelsPerMs);
    // Written back only when the slider reports a change; otherwise the trip through float would
    // round the double scale on every frame.
    if (gui.SliderFloat("Pixels / ms", &scale, 0.1f, 200.0f)) pixelsPerMs = ClampPixelsPerMs(scale);
    gui.SameLine();
    if (gui.SizedButton("Fit View", {80.0f, 22.0f})) FitView();
    gui.SameLine();
    if (gui.SizedButton("Clear Measure", {110.0f, 22.0f})) measure = {};
    if (measure.done) {
        gui.SameLine();
        char text[96];
        // The second click may lie to the left of the first, so the ends are sorted: a = 12 and b
        // = 5 read as 7.000 ms, from 5.000 to 12.000.
        std::snprintf(text, sizeof(text), "\xCE\x94 %.3f ms  [%.3f -> %.3f]", std::fabs(measure.b - measure.a),
                      std::min(measure.a, measure.b), std::max(measure.a, measure.b));
        gui.TextColored(kMeasureColor, text);
    }
}

void TraceViewerPanel::DrawFrameGraph(ui::Gui& gui) {
    gui.Separator();
    const ui::Vec2 origin = gui.GetCursorScreenPos();
    gui.drawList.FillRect({origin.x, origin.y, kGraphWidth, kGraphHeight}, kGraphBackground);
    const core::FrameStats* history = ShownHistory();
    const size_t m = std::min<size_t>(ShownHistoryCount(), kRing);
    if (m > 0) {
        // Starting from the budget keeps fast frames from filling the graph: if no frame passes
        // 16.67 ms, one of 8.335 ms is 20 of the 40 pixels high. With a peak of 50 ms the two
        // reference lines sit about 13 and 27 pixels above the bottom.
        double scale = kFrameBudgetMs;
        for (size_t j = 0; j < m; ++j) scale = std::max(scale, history[j].total);
        const float bottom = origin.y + kGraphHeight;
        auto heightOf = [&](double v) { return static_cast<float>(v / scale * kGraphHeight); };
        // Not clamped: below 16.67 ms of peak the reference lines sit at or above the top.
        auto reference = [&](double ms, const Color& color) {
            const float y = bottom - heightOf(ms);
            gui.drawList.DrawLine({origin.x, y}, {origin.x + kGraphWidth, y}, color, 1.0f);
        };
        reference(kFrameBudgetMs, {0.2f, 0.6f, 0.2f, 0.6f});
        reference(kHalfRateMs, {0.6f, 0.4f, 0.1f, 0.6f});
        // The bars share the full width, so fewer entries give wider bars: 100 entries get 6
        // pixels each, of which 0.5 is the gap.
        const float slot = kGraphWidth / static_cast<float>(m);
        for (size_t j = 0; j < m; ++j) {
            const double total = history[j].total;
            const Color color = total > kHalfRateMs   ? Color{0.8f, 0.25f, 0.25f, 0.9f}
                                : total > kFrameBudgetMs ? Color{0.75f, 0.65f, 0.2f, 0.9f}
                                                         : Color{0.2f, 0.7f, 0.3f, 0.9f};
            const float h = heightOf(total);
            gui.drawList.FillRect({origin.x + static_cast<float>(j) * slot, bottom - h, slot - 0.5f, h}, color);
            ++m_drawn.bars;
        }
    }
    // Reserves the 40 pixels of graph plus 8 of space, as drawing into the list does not move the
    // cursor.
    gui.Dummy({kGraphWidth, 48.0f});
}

void TraceViewerPanel::DrawTimeline(ui::Gui& gui) {
    const std::vector<core::ProfileZone>& zones = ShownZones();
    if (zones.empty()) {
        gui.TextDisabled(
            "No zones recorded this frame. Profiler is active but no ZORV_PROFILE_ZONE calls were made between "
            "BeginFrame and EndFrame.");
        return;
    }
    // One lane for each depth from 0 to the deepest, so a deepest zone at depth 2 makes the
    // timeline 3 * 20 = 60 pixels high.
    uint32_t deepest = 0;
    for (const core::ProfileZone& z : zones) deepest = std::max(deepest, z.depth);
    const float height = (static_cast<float>(deepest) + 1.0f) * kLaneHeight;
    m_drawn.timelineHeight = height;
    // Has to come before FitView, which works out the scale from this width.
    timelineWidth = kTimelineWidth;
    if (!fitted) FitView();

    const double frameStart = ShownOrigin();
    const ui::Vec2 origin = gui.GetCursorScreenPos();
    const float width = timelineWidth;
    gui.drawList.FillRect({origin.x, origin.y, width, height}, kGraphBackground);

    for (size_t i = 0; i < zones.size(); ++i) {
        const core::ProfileZone& z = zones[i];
        const double x0 = TimeToX(z.start - frameStart);
        // Very short zones are still drawn 1.5 pixels wide, so they can be seen and pointed at.
        // The hit test below uses the same formula, and the two must stay equal.
        const double w = std::max(1.5, TimeToX(z.start - frameStart + z.duration) - x0);
        if (x0 + w < 0.0 || x0 > width) continue;
        const float y = static_cast<float>(z.depth) * kLaneHeight;
        // The colour follows the zone's place in the list, not its name. Selection wins over
        // hover.
        Color color = kZonePalette[i % 5];
        if (static_cast<int64_t>(i) == selectedZone) color = {1.0f, 1.0f, 0.4f, 1.0f};
        else if (static_cast<int64_t>(i) == hoveredZone)
            color = {Lighter(color.r), Lighter(color.g), Lighter(color.b), color.a};
        gui.drawList.FillRect(
            {origin.x + static_cast<float>(x0), origin.y + y, static_cast<float>(w), kBarHeight}, color);
        ++m_drawn.zoneRects;
        // Narrower bars get no name, as there would be little room for it.
        if (w > 60.0) {
            gui.drawList.DrawText(z.name, {origin.x + static_cast<float>(x0) + 4.0f, origin.y + y + 2.0f}, 12.0f,
                                  {0.05f, 0.05f, 0.05f, 1.0f});
        }
    }

    if (measure.active || measure.done) {
        // The ends are kept as times and converted on each draw, so the span stays on the same
        // zones through zoom and pan. The fill is cut to the timeline. After the first click both
        // ends are equal, so there is no fill and a single line shows.
        const double xa = TimeToX(std::min(measure.a, measure.b));
        const double xb = TimeToX(std::max(measure.a, measure.b));
        const double left = std::max(xa, 0.0), right = std::min(xb, static_cast<double>(width));
        if (right - left > 0.0) {
            gui.drawList.FillRect(
                {origin.x + static_cast<float>(left), origin.y, static_cast<float>(right - left), height},
                {1.0f, 0.85f, 0.3f, 0.18f});
        }
        const Color line{1.0f, 0.85f, 0.3f, 0.9f};
        gui.drawList.DrawLine({origin.x + static_cast<float>(xa), origin.y},
                              {origin.x + static_cast<float>(xa), origin.y + height}, line, 1.5f);
        if (measure.done) {
            gui.drawList.DrawLine({origin.x + static_cast<float>(xb), origin.y},
                                  {origin.x + static_cast<float>(xb), origin.y + height}, line, 1.5f);
        }
    }

    // After the rectangles: this frame's highlight shows last frame's hover.
    const ui::GuiInput& in = gui.input;
    const double mx = in.mouseX - origin.x, my = in.mouseY - origin.y;
    const bool inside = mx >= 0.0 && mx <= width && my >= 0.0 && my <= height;
    // The wheel zooms the timeline alone: the panel around it keeps still.
    if (inside && in.mouseWheel != 0.0f && !gui.wheelTaken) {
        ZoomAt(mx, in.mouseWheel);
        gui.wheelTaken = 1;
    }
    // A pan has to start inside the timeline but goes on outside it until the middle button is
    // released. The delta is negated so that the content follows the mouse: dragging right shows
    // earlier times.
    if (inside && in.mousePressed[2]) panning = true;
    if (!in.mouseDown[2]) panning = false;
    if (panning && in.mouseDeltaX != 0.0f) Pan(-in.mouseDeltaX);
    if (inside) {
        // Found anew from the current view, after any zoom or pan above. The loop does not stop at
        // the first hit, so where bars overlap the last one wins, which is also the one drawn on
        // top. The gap between lanes hits nothing.
        hoveredZone = -1;
        for (size_t i = 0; i < zones.size(); ++i) {
            const core::ProfileZone& z = zones[i];
            const double x0 = TimeToX(z.start - frameStart);
            const double w = std::max(1.5, TimeToX(z.start - frameStart + z.duration) - x0);
            const double y = z.depth * static_cast<double>(kLaneHeight);
            if (mx >= x0 && mx <= x0 + w && my >= y && my <= y + kBarHeight) hoveredZone = static_cast<int32_t>(i);
        }
        if (hoveredZone >= 0) {
            const core::ProfileZone& z = zones[static_cast<size_t>(hoveredZone)];
            char tip[224];
            std::snprintf(tip, sizeof(tip), "%s\n  t = %.3f ms\n  dur = %.3f ms\n  depth = %u", z.name.c_str(),
                          z.start - frameStart, z.duration, z.depth);
            gui.SetTooltip(tip);
        }
        if (in.mousePressed[0]) {
            // A click on empty space keeps the old selection. Every left click inside also drives
            // the measurement: the first sets both ends, the second fixes the far end, and a third
            // starts over.
            if (hoveredZone >= 0) selectedZone = hoveredZone;
            const double t = XToTime(mx);
            if (measure.active) {
                measure.b = t;
                measure.active = false;
                measure.done = true;
            } else {
                measure = {t, t, true, false};
            }
        }
    } else {
        hoveredZone = -1;
    }
    gui.Dummy({width, height + 8.0f});
}

void TraceViewerPanel::DrawSelection(ui::Gui& gui) {
    const std::vector<core::ProfileZone>& zones = ShownZones();
    // The selection is an index that outlives the frame it was made in, so it is checked against
    // the current list, which may be shorter. It names whatever zone now has that index.
    if (selectedZone < 0 || static_cast<size_t>(selectedZone) >= zones.size()) return;
    const core::ProfileZone& z = zones[static_cast<size_t>(selectedZone)];
    char text[200];
    std::snprintf(text, sizeof(text), "Selected: %s  t=%.3fms  dur=%.3fms  depth=%u  view=[%.2f, %.2f] ms",
                  z.name.c_str(), z.start - ShownOrigin(), z.duration, z.depth, XToTime(0.0),
                  XToTime(timelineWidth));
    gui.Text(text);
}

// Bars, rects and height come from the last draw, while scale and centre are current. After a
// console zoom the reply therefore has the new view but the old rectangle count.
std::string TraceViewerPanel::StatusText() const {
    char text[256];
    std::snprintf(text, sizeof(text),
                  "%s zones=%zu history=%zu bars=%u rects=%u height=%.0f ppm=%.4f centre=%.3f recording=%s",
                  replaying ? "replay" : "live", ShownZones().size(), ShownHistoryCount(), m_drawn.bars,
                  m_drawn.zoneRects, m_drawn.timelineHeight, pixelsPerMs, viewCentre,
                  m_profiler->enabled ? "on" : "off");
    return text;
}

// In each verb args[0] is the verb itself, so a verb without arguments expects a size of 1. A
// wrong count returns the usage text and changes nothing.
std::vector<EditorConsoleCommand> TraceViewerPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.trace";
    table.verbs = {
        {"status", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             return StatusText();
         }},
        {"record", "<on|off>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (!(args.size() == 2 && (args[1] == "on" || args[1] == "off"))) return call.usage;
             m_profiler->enabled = args[1] == "on";
             return std::string("recording ") + args[1];
         }},
        {"zoom", "<steps> [x]",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (!((args.size() == 2 || args.size() == 3))) return call.usage;
             const std::optional<double> steps = core::ParseWholeDouble(args[1], -1000.0, 1000.0);
             // Without an x the zoom is about the middle of the timeline, which leaves the centre
             // time unchanged.
             const std::optional<double> x = args.size() == 3 ? core::ParseWholeDouble(args[2], -1e6, 1e6)
                                                              : std::optional<double>(timelineWidth / 2.0);
             if (!steps || !x) return "not a number: " + args[1] + (args.size() == 3 ? " " + args[2] : "");
             ZoomAt(*x, *steps);
             return StatusText();
         }},
        {"pan", "<dx>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return call.usage;
             const std::optional<double> dx = core::ParseWholeDouble(args[1], -1e9, 1e9);
             if (!dx) return "not a number: " + args[1];
             Pan(*dx);
             return StatusText();
         }},
        {"fit", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             FitView();
             return StatusText();
         }},
        {"save", "<file>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return call.usage;
             const std::string path = ConsoleProjectPath(args[1]);
             // A refused path is logged and answered with the reason before anything is written.
             if (const std::string why = ConsolePathRefusal(path); !why.empty()) {
                 core::Log<"Editor">(LogLevel::Warning, "Trace save failed: {}: {}", args[1], why);
                 return "not saved: " + why;
             }
             return SaveTrace(path) ? "saved " + args[1] : "not saved: " + args[1];
         }},
        {"open", "<file>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return call.usage;
             return OpenTrace(args[1]) ? StatusText() : "not loaded: " + args[1];
         }},
        {"live", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             LeaveReplay();
             return StatusText();
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Trace Viewer")};
}

}  // namespace zorv::editor
