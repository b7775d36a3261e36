#pragma once
// The "Profiler" dock window: smoothed frame rate and time, entity and
// archetype counts, frame-allocator use, a graph of the last frame times, the
// renderer's GPU pass timings, post-processing switches over console
// variables and the navigation-mesh wireframe switch. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "rhi/GpuPassTiming.h"
#include "ui/FrameRateMeter.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class StatsPanel : public EditorPanel {
public:
    static constexpr uint32_t kFrameCount = 120;
    // Nested passes averaging less are idle; top-level passes are always listed.
    static constexpr float kIdlePassMs = 0.005f;
    // A graph whose largest frame is below 1 ms is scaled as if it held a 60 Hz frame.
    static constexpr float kFlatGraphMs = 16.67f;

    struct Switch {
        const char* label;
        const char* variable;
    };
    static constexpr Switch kPostProcessSwitches[8] = {
        {"SSAO", "r.ssao"},          {"SSR (Reflections)", "r.ssr"},    {"Volumetric Fog", "r.fog"},
        {"Depth of Field", "r.dof"}, {"Motion Blur", "r.motionblur"},   {"TAA", "r.taa"},
        {"Chromatic Aberration", "r.ca"}, {"Contact Shadows", "r.contactshadows"}};
    struct Slider {
        const char* label;
        const char* variable;
        const char* shownWhenOn;  // drawn only while this variable reads exactly "1"
        float minimum;
        float maximum;
    };
    static constexpr Slider kSliders[3] = {{"Fog Density", "r.fog.density", "r.fog", 0.0f, 0.2f},
                                           {"Focus Distance", "r.dof.focus", "r.dof", 1.0f, 100.0f},
                                           {"Focus Range", "r.dof.range", "r.dof", 1.0f, 50.0f}};
    static constexpr const char* kNoGpuTimings = "No GPU timings (timestamps unsupported or no frame yet).";

    // The renderer's pass timings; set by the program when a renderer exists.
    using GpuTimingSource = std::function<std::vector<rhi::GpuPassTiming>()>;

    std::string_view Name() const override { return "Profiler"; }
    void Update(EditorContext& context) override;
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // One frame of `seconds` into the ring; the figures shown are the editor's, `rate`.
    void Update(float seconds, const ui::FrameRateMeter& rate);
    void Draw(const core::World& world, ui::Gui& gui);

    bool HasGpuTimingSource() const { return static_cast<bool>(m_gpuTimings); }
    bool NavMeshWireframe() const { return m_navMeshWireframe; }
    void SetNavMeshWireframe(bool on) { m_navMeshWireframe = on; }
    bool HideIdlePasses() const { return m_hideIdlePasses; }
    void SetHideIdlePasses(bool on) { m_hideIdlePasses = on; }

    const ui::FrameRateMeter& Meter() const { return m_meter; }
    const std::array<float, kFrameCount>& FrameTimes() const { return m_frameTimes; }
    uint32_t WriteIndex() const { return m_writeIndex; }
    float LastFrameTime() const { return m_lastFrameTime; }

    // The lines above the graph: frame rate, frame time, counts and (with a frame allocator) its use.
    std::vector<std::string> StatLines(const core::World& world) const;
    // The ring in milliseconds, oldest first; and the graph's top.
    std::array<float, kFrameCount> GraphValues() const;
    static float GraphScaleMax(const std::array<float, kFrameCount>& values);
    // The "GPU Passes" section's lines under the check box: the column header, then one line per listed pass.
    static std::vector<std::string> GpuPassLines(const std::vector<rhi::GpuPassTiming>& passes, bool hideIdle);

    // A console variable's value as its reply gives it ("name = value"); empty when there is none.
    static std::string VariableValue(std::string_view name);
    static std::string ValueOfReply(std::string_view reply);
    // A slider's number, or none for text that does not start with a finite float.
    static std::optional<float> SliderNumber(std::string_view value);
    // What a switch's toggle runs; the reply.
    static std::string SetSwitch(std::string_view variable, bool on);
    static std::string SetSlider(std::string_view variable, float value);
    // "label=value" for each switch and slider the section draws now.
    static std::vector<std::string> PostProcessLines();

private:
    void DrawGpuPasses(ui::Gui& gui);
    void DrawPostProcessing(ui::Gui& gui);

    std::array<float, kFrameCount> m_frameTimes{};
    uint32_t m_writeIndex = 0;
    float m_lastFrameTime = 0.0f;
    ui::FrameRateMeter m_meter;
    GpuTimingSource m_gpuTimings;
    bool m_hideIdlePasses = true;
    bool m_navMeshWireframe = false;
};

}  // namespace zorv::editor
