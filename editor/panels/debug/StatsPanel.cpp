/*
 * Keeps recent frame times in a ring and shows them as a graph, together with world counts, GPU
 * pass timings and post-processing controls. Update fills the ring, one slot per call; Draw and
 * the "editor.profiler" verbs read it. Post-processing values are not stored here: each is read by
 * dispatching the variable's name to the console and parsing the reply, and written by dispatching
 * name and value. Window and verbs share the same line builders and tables, so a change to one of
 * these shows in both. Start connects the GPU timings and the navigation-mesh switch.
 */
#include "editor/panels/debug/StatsPanel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/ConsoleSystem.h"
#include "core/FrameAllocator.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/registry/NetworkProfileReadout.h"
#include "ui/Gui.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// Size of one formatted line with its terminator: text past 127 characters is cut, which a very
// long pass name can reach.
constexpr size_t kLineBytes = 128;

// Arguments go to snprintf as they are, so each must match its format letter: strings as char
// pointers, floats cast to double by the callers.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[kLineBytes];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

// Puts a list on one line for a console reply: "a" and "b" become "a | b". An empty list gives
// empty text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
    return text;
}

// Compares the whole name, case included. The result points into the static table, so it stays
// valid and must not be freed; null means the window has no such switch.
const StatsPanel::Switch* FindSwitch(std::string_view variable) {
    for (const StatsPanel::Switch& entry : StatsPanel::kPostProcessSwitches) {
        if (variable == entry.variable) return &entry;
    }
    return nullptr;
}

// The same lookup for sliders. The caller needs the entry itself for its range and for the switch
// it depends on.
const StatsPanel::Slider* FindSlider(std::string_view variable) {
    for (const StatsPanel::Slider& entry : StatsPanel::kSliders) {
        if (variable == entry.variable) return &entry;
    }
    return nullptr;
}

}  // namespace

void StatsPanel::Update(EditorContext& context) { Update(static_cast<float>(context.FrameTime()), context.FrameRate()); }

// Meant to be called once per frame: the graph's horizontal axis counts calls, not seconds.
void StatsPanel::Update(float seconds, const ui::FrameRateMeter& rate) {
    // A time that is not a number would poison the graph's scale for the next 120 frames.
    const float kept = std::isfinite(seconds) ? seconds : 0.0f;
    m_frameTimes[m_writeIndex] = kept;
    m_lastFrameTime = kept;
    // After this step the index names the oldest slot, the next to be overwritten. GraphValues
    // relies on that.
    m_writeIndex = (m_writeIndex + 1) % kFrameCount;
    m_meter = rate;
}

std::vector<std::string> StatsPanel::StatLines(const core::World& world) const {
    std::vector<std::string> lines = {
        Format("FPS: %.1f", static_cast<double>(m_meter.displayFps)),
        Format("Frame Time: %.3f ms", static_cast<double>(m_meter.displayMs)),
        Format("Entities: %u  Archetypes: %u", world.GetEntityCount(), world.GetArchetypeCount())};
    // The line is left out when there is no frame allocator. Sizes are divided by 1024, so 1536
    // used bytes read as 1.5 KB.
    if (const core::LinearAllocator* frame = core::FrameAllocator::Instance().GetAllocator()) {
        lines.push_back(Format("Frame Alloc: %.1f / %.0f KB", static_cast<double>(frame->Used()) / 1024.0,
                               static_cast<double>(frame->GetCapacity()) / 1024.0));
    }
    return lines;
}

// Unrolls the ring so that the oldest time comes first, and turns seconds into milliseconds. With
// 120 slots and the write index at 5, value 0 comes from slot 5 and value 119 from slot 124 % 120
// = 4, the newest.
std::array<float, StatsPanel::kFrameCount> StatsPanel::GraphValues() const {
    std::array<float, kFrameCount> values{};
    for (uint32_t i = 0; i < kFrameCount; ++i) values[i] = m_frameTimes[(m_writeIndex + i) % kFrameCount] * 1000.0f;
    return values;
}

// Leaves half the peak free above the line: a peak of 16 ms gives a scale of 24. Below 1 ms a
// fixed peak is used instead, so an all-zero graph still gets a usable height and tiny times are
// not blown up to full size.
float StatsPanel::GraphScaleMax(const std::array<float, kFrameCount>& values) {
    float largest = *std::max_element(values.begin(), values.end());
    if (largest < 1.0f) largest = kFlatGraphMs;
    return largest * 1.5f;
}

std::vector<std::string> StatsPanel::GpuPassLines(const std::vector<rhi::GpuPassTiming>& passes, bool hideIdle) {
    std::vector<std::string> lines = {Format("%-22s %7s %7s %7s", "pass (ms)", "last", "avg", "max")};
    for (const rhi::GpuPassTiming& pass : passes) {
        // Passes at depth 0 stay even when idle. The test uses the average, so a pass with one
        // slow last frame can still be hidden, and a child is judged apart from its parent.
        if (hideIdle && pass.depth > 0 && pass.avgMs < kIdlePassMs) continue;
        const int indent = 2 * pass.depth;
        // Indent and name share 22 columns, so the numbers line up under the header: depth 2 takes
        // 4 spaces and leaves 18. The limit at 0 matters from depth 12 on, because printf reads a
        // negative width as left alignment with the positive width. Longer names are not cut to
        // the column and push the numbers right.
        const int nameWidth = std::max(0, 22 - indent);
        lines.push_back(Format("%*s%-*s %7.3f %7.3f %7.3f", indent, "", nameWidth, pass.name.c_str(),
                               static_cast<double>(pass.lastMs), static_cast<double>(pass.avgMs),
                               static_cast<double>(pass.maxMs)));
    }
    return lines;
}

// Returns what follows the first " = ": "name = 0.5" gives "0.5". A reply without it, such as an
// error message, gives empty text, which callers take to mean that the variable does not exist.
std::string StatsPanel::ValueOfReply(std::string_view reply) {
    const size_t equals = reply.find(" = ");
    if (reply.size() < 3 || equals == std::string_view::npos) return {};
    return std::string(reply.substr(equals + 3));
}

// Run without entering the console's history: the window reads every frame.
std::string StatsPanel::VariableValue(std::string_view name) {
    return ValueOfReply(core::ConsoleSystem::Instance().Dispatch(name));
}

std::optional<float> StatsPanel::SliderNumber(std::string_view value) {
    if (value.empty()) return std::nullopt;
    // strtof needs a terminated string, which a view does not promise.
    const std::string text(value);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const float number = std::strtof(text.c_str(), &end);
    // Refuses text that does not start with a number, values too large for a float, and "inf" or
    // "nan". Text after the number is accepted: "0.5 x" gives 0.5.
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(number)) return std::nullopt;
    return number;
}

// Writes just 1 or 0. A variable holding 2 reads as on, and switching it off and on again leaves
// 1.
std::string StatsPanel::SetSwitch(std::string_view variable, bool on) {
    return core::ConsoleSystem::Instance().Dispatch(std::string(variable) + (on ? " 1" : " 0"));
}

std::string StatsPanel::SetSlider(std::string_view variable, float value) {
    char number[64];
    // Fixed notation with six decimals, so 0.25 is sent as "0.250000" and no exponent appears. The
    // largest float needs 39 digits before the point and still fits the buffer.
    std::snprintf(number, sizeof(number), "%f", static_cast<double>(value));
    return core::ConsoleSystem::Instance().Dispatch(std::string(variable) + " " + number);
}

// Follows the same conditions as DrawPostProcessing, so the console lists what the window would
// show. Change the two together.
std::vector<std::string> StatsPanel::PostProcessLines() {
    std::vector<std::string> lines;
    for (const Switch& entry : kPostProcessSwitches) {
        const std::string value = VariableValue(entry.variable);
        if (!value.empty()) lines.push_back(std::string(entry.label) + "=" + (value == "0" ? "off" : "on"));
    }
    for (const Slider& entry : kSliders) {
        // A slider needs its switch to read exactly "1", while a switch counts as on for any value
        // other than "0".
        if (VariableValue(entry.shownWhenOn) != "1") continue;
        const std::string value = VariableValue(entry.variable);
        if (SliderNumber(value)) lines.push_back(std::string(entry.label) + "=" + value);
    }
    return lines;
}

void StatsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    if (const core::World* world = context.World()) Draw(*world, gui);
}

void StatsPanel::Draw(const core::World& world, ui::Gui& gui) {
    for (const std::string& line : StatLines(world)) gui.Text(line);

    gui.Separator();
    const std::array<float, kFrameCount> values = GraphValues();
    // This is the latest single frame, while the text lines above take their numbers from the
    // frame rate meter.
    const std::string overlay = Format("%.1f ms", static_cast<double>(m_lastFrameTime) * 1000.0);
    gui.PlotLines("##FrameTime", values.data(), static_cast<int>(kFrameCount), 0, overlay, 0.0f, GraphScaleMax(values),
                  {gui.GetAvailableRegion().x, 80.0f});
    gui.Separator();

    // Without a timings source the whole section is absent; with a source that returns nothing,
    // the section says so.
    if (m_gpuTimings) {
        DrawGpuPasses(gui);
        gui.Separator();
    }
    DrawPostProcessing(gui);
    if (gui.CollapsingHeader("Debug Visualization")) gui.Checkbox("NavMesh Wireframe", &m_navMeshWireframe);
}

void StatsPanel::DrawGpuPasses(ui::Gui& gui) {
    // Returning here keeps the timings from being fetched while the section is closed.
    if (!gui.CollapsingHeader("GPU Passes")) return;
    const std::vector<rhi::GpuPassTiming> passes = m_gpuTimings();
    if (passes.empty()) {
        gui.TextDisabled(kNoGpuTimings);
        return;
    }
    gui.Checkbox("Hide idle passes", &m_hideIdlePasses);
    for (const std::string& line : GpuPassLines(passes, m_hideIdlePasses)) gui.Text(line);
}

// Reads the variables again on each draw while the section is open, so a change made in the
// console appears here too. It also means at least one console dispatch per table entry and frame.
void StatsPanel::DrawPostProcessing(ui::Gui& gui) {
    if (!gui.CollapsingHeader("Post-Processing")) return;
    for (const Switch& entry : kPostProcessSwitches) {
        const std::string value = VariableValue(entry.variable);
        if (value.empty()) continue;
        bool on = value != "0";
        // The checkbox works on a local copy and writes only when clicked. If the console does not
        // take the value, the next draw shows the old one again.
        if (gui.Checkbox(entry.label, &on)) (void)SetSwitch(entry.variable, on);
    }
    for (const Slider& entry : kSliders) {
        if (VariableValue(entry.shownWhenOn) != "1") continue;
        std::optional<float> number = SliderNumber(VariableValue(entry.variable));
        if (!number) continue;
        if (gui.SliderFloat(entry.label, &*number, entry.minimum, entry.maximum)) (void)SetSlider(entry.variable, *number);
    }
}

// The first argument is the verb itself, so a size of 1 means that nothing follows it. The
// handlers keep a pointer to this panel, which must outlive the returned commands.
std::vector<EditorConsoleCommand> StatsPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Captured by copy in the handlers below, because they are called after this local is gone.
    const auto onOff = [](const Call& call) {
        return call.args.size() == 2 && (call.args[1] == "on" || call.args[1] == "off");
    };
    AssetEditorVerbTable table;
    table.command = "editor.profiler";
    table.verbs = {
        {"stats", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             const core::World* world = call.context.World();
             // Without a world the reply still carries the graph line.
             std::vector<std::string> lines = world ? StatLines(*world) : std::vector<std::string>{};
             const std::array<float, kFrameCount> values = GraphValues();
             lines.push_back(Format("graph 0-%.3f ms, last %.1f ms", static_cast<double>(GraphScaleMax(values)),
                                    static_cast<double>(m_lastFrameTime) * 1000.0));
             return Joined(lines);
         }},
        {"gpu", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             if (!m_gpuTimings) return "no GPU timings source";
             const std::vector<rhi::GpuPassTiming> passes = m_gpuTimings();
             // Uses the window's own idle setting, so "hideidle" and the checkbox change this
             // reply as well.
             return passes.empty() ? std::string(kNoGpuTimings) : Joined(GpuPassLines(passes, m_hideIdlePasses));
         }},
        {"hideidle", "on|off",
         [this, onOff](const Call& call) -> std::string {
             if (!onOff(call)) return call.usage;
             m_hideIdlePasses = call.args[1] == "on";
             return std::string("Hide idle passes ") + call.args[1];
         }},
        {"post", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             const std::vector<std::string> lines = PostProcessLines();
             return lines.empty() ? "no post-processing variables" : Joined(lines);
         }},
        {"switch", "<variable> on|off",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 3 || (args[2] != "on" && args[2] != "off")) return call.usage;
             // Only what the window offers, and only while it is drawn.
             if (!FindSwitch(args[1])) return "no switch " + args[1];
             // Reading a variable dispatches its text as a console command, so the table lookup
             // above has to come first; otherwise the name of another command would run it.
             if (VariableValue(args[1]).empty()) return "no variable " + args[1];
             (void)SetSwitch(args[1], args[2] == "on");
             // Replies with the variable as it reads after the write, not with the value asked
             // for.
             return core::ConsoleSystem::Instance().Dispatch(args[1]);
         }},
        {"slider", "<variable> <value>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 3) return call.usage;
             const Slider* slider = FindSlider(args[1]);
             if (!slider) return "no slider " + args[1];
             // Refuses under the same conditions that hide the slider in the window: its switch is
             // not "1", or its value is not a number.
             if (VariableValue(slider->shownWhenOn) != "1" || !SliderNumber(VariableValue(slider->variable)))
                 return std::string(slider->label) + " is not shown";
             const std::optional<float> number = SliderNumber(args[2]);
             if (!number) return "not a number: " + args[2];
             // A slider cannot leave its range.
             (void)SetSlider(slider->variable, std::clamp(*number, slider->minimum, slider->maximum));
             // Reading back shows the effect of the clamp: with a range of 0 to 2, a request for 5
             // replies with 2 once it is stored.
             return core::ConsoleSystem::Instance().Dispatch(slider->variable);
         }},
        {"navmesh", "[on|off]",
         [this, onOff](const Call& call) -> std::string {
             // The bare verb reports the state; with a second word it sets the state first.
             if (call.args.size() != 1 && !onOff(call)) return call.usage;
             if (call.args.size() == 2) m_navMeshWireframe = call.args[1] == "on";
             return std::string("NavMesh Wireframe ") + (m_navMeshWireframe ? "on" : "off");
         }},
        {"net", "[reset]",
         [](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1 && (args.size() != 2 || args[1] != "reset")) return call.usage;
             const NetworkProfileReadout& network = call.context.NetworkProfile();
             // An empty result means that no Network Profiler window is there to answer, for the
             // summary and the reset alike.
             const std::optional<std::string> reply = args.size() == 2 ? network.ResetStats() : network.Summary();
             return reply ? *reply : std::string("no Network Profiler window");
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Profiler and Network Profiler windows")};
}

// A timings source set before this call is kept. The lambda holds the engine services by pointer,
// so they must outlive the panel, and it checks the renderer again on each call in case it has
// gone. With no renderer at this point, no source is installed. The navigation-mesh callbacks
// share their flag with the checkbox and the "navmesh" verb, so all three agree.
void StatsPanel::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    if (!m_gpuTimings && engine->renderer) {
        m_gpuTimings = [engine] { return engine->renderer ? engine->renderer->GpuPassTimings() : std::vector<rhi::GpuPassTiming>(); };
    }
    // The viewport's navigation-mesh wires are this window's switch.
    context.SetNavMeshWireframeSwitch([this] { return m_navMeshWireframe; }, [this](bool on) { m_navMeshWireframe = on; });
}

}  // namespace zorv::editor
