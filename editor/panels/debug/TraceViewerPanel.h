#pragma once
// The "Trace Viewer" dock window: the frame profiler's recent frame times as a
// bar graph and the current frame's zones on a zoomable timeline with a
// measured span; it saves the live trace and replays a saved one instead.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Profiler.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class TraceViewerPanel : public EditorPanel {
public:
    static constexpr double kMinPixelsPerMs = 0.001;
    static constexpr double kMaxPixelsPerMs = 1000000.0;
    static constexpr float kTimelineWidth = 800.0f;
    static constexpr float kLaneHeight = 20.0f;  // an 18-pixel bar and a 2-pixel gap
    static constexpr float kGraphWidth = 600.0f;
    static constexpr float kGraphHeight = 40.0f;

    // The live data is read from `profiler`, the process's one by default.
    explicit TraceViewerPanel(core::Profiler* profiler = nullptr);

    std::string_view Name() const override { return "Trace Viewer"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The window's body at the gui's cursor.
    void DrawBody(ui::Gui& gui);
    void FitView();
    void ZoomAt(double x, double wheelSteps);
    void Pan(double dx);
    bool LoadReplay(const std::string& path);
    void LeaveReplay();
    // What the panel's Save and Open do with a chosen path, with their log lines.
    bool SaveTrace(const std::string& path);
    bool OpenTrace(const std::string& path);

    static double ClampPixelsPerMs(double value);
    // Times on the timeline count from the frame's first zone: the profiler's
    // are on the steady clock, and the view must stay put from frame to frame.
    double ShownOrigin() const;
    double TimeToX(double t) const;
    double XToTime(double x) const;

    const std::vector<core::ProfileZone>& ShownZones() const;
    const core::FrameStats* ShownHistory() const;
    size_t ShownHistoryCount() const;

    struct Measurement {
        double a = 0.0, b = 0.0;
        bool active = false, done = false;
    };

    // What the last drawn frame showed.
    struct Drawn {
        uint32_t bars = 0;
        uint32_t zoneRects = 0;
        float timelineHeight = 0.0f;
    };
    const Drawn& LastDrawn() const { return m_drawn; }

    double viewCentre = 0.0;
    double pixelsPerMs = 10.0;
    float timelineWidth = kTimelineWidth;
    Measurement measure;
    bool fitted = false;
    int32_t selectedZone = -1;
    int32_t hoveredZone = -1;
    bool followLatest = true;
    bool panning = false;
    bool replaying = false;
    std::string replayPath;
    std::vector<core::ProfileZone> replayZones;
    std::vector<core::FrameStats> replayHistory;

private:
    void DrawSummary(ui::Gui& gui);
    void DrawControls(ui::Gui& gui);
    void DrawFrameGraph(ui::Gui& gui);
    void DrawTimeline(ui::Gui& gui);
    void DrawSelection(ui::Gui& gui);
    std::string StatusText() const;

    core::Profiler* m_profiler;
    Drawn m_drawn;
};

}  // namespace zorv::editor
