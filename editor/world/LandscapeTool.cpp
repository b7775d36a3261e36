/*
 * Edits the landscape from three sides: the dock panel, drags in the viewport and the
 * "editor.landscape" console command. All three work on the one brush and heightmap held by
 * EditorLandscape. A drag keeps a copy of the landscape from before its first step, changes the
 * live heightmap frame by frame, and is recorded by EndStroke when it ends; console strokes and
 * the reset take their copy and record at once. RecordStroke reads the state after the edit from
 * the live landscape, so it has to come last. Start connects the landscape to the engine's display
 * of it.
 */
#include "editor/world/LandscapeTool.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/registry/EditorToolModes.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/world/EditorLandscape.h"
#include "editor/world/LandscapeStrokeCommand.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

constexpr ui::Color kActive{0.29f, 0.56f, 1.0f, 1.0f};
constexpr uint32_t kButtonColour = 13;
// Indexed by LandscapeBrush::kind, so the order must stay that of the kind values. The console's
// kWords keeps the same order.
constexpr const char* kSculptKinds[4] = {"Raise", "Lower", "Flatten", "Smooth"};

// A button drawn in the active colour when it is the current choice.
bool ChoiceButton(ui::Gui& gui, const char* label, bool current, float width) {
    if (current) gui.PushStyleColor(kButtonColour, kActive);
    const bool clicked = gui.SizedButton(label, {width, 22.0f});
    if (current) gui.PopStyleColor(1);
    return clicked;
}

bool InLandscapeMode(EditorContext& context) {
    return context.ToolModes().Is(EditorToolMode::Landscape);
}

}  // namespace

void LandscapeTool::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) { DrawPanel(context, gui); }

void LandscapeTool::DrawPanel(EditorContext& context, ui::Gui& gui) {
    if (!m_landscape) {
        gui.TextDisabled("Landscape system not initialised.");
        return;
    }
    rhi::Heightmap& map = m_landscape->Heightmap();
    LandscapeBrush& brush = m_landscape->Brush();
    gui.Text("Landscape Sculpt");
    char line[96];
    std::snprintf(line, sizeof(line), "Heightmap: %u x %u cells @ %.2fm", map.cellsX, map.cellsZ, static_cast<double>(map.cellSize));
    gui.TextDisabled(line);
    gui.TextDisabled("LMB drag = sculpt   |   strength is per-second");
    gui.Separator();
    gui.Text("Mode");
    if (ChoiceButton(gui, "Sculpt", brush.mode == LandscapeBrush::Sculpt, 86.0f)) brush.mode = LandscapeBrush::Sculpt;
    gui.SameLine();
    if (ChoiceButton(gui, "Paint", brush.mode == LandscapeBrush::Paint, 86.0f)) brush.mode = LandscapeBrush::Paint;
    gui.Spacing();
    gui.Separator();
    // Reads the mode after the buttons above, so a click switches the settings shown in the same
    // frame.
    if (brush.mode == LandscapeBrush::Paint) {
        gui.Text("Layer");
        // Four layers, the same range that StrokeAt clamps to and the console's "layer" accepts.
        for (uint32_t layer = 0; layer < 4; ++layer) {
            if (layer > 0) gui.SameLine();
            const std::string label = "L" + std::to_string(layer);
            if (ChoiceButton(gui, label.c_str(), brush.paintLayer == layer, 44.0f)) brush.paintLayer = layer;
        }
        gui.Spacing();
        gui.Separator();
        gui.Text("Brush");
        (void)gui.SliderFloat("Radius", &brush.radius, 0.5f, 50.0f);
        (void)gui.SliderFloat("Paint Strength", &brush.paintStrength, 0.25f, 16.0f);
        gui.TextDisabled("Painting renormalises the other 3 layers");
        gui.TextDisabled("so the per-cell weight sum stays 1.");
    } else {
        gui.Text("Brush Kind");
        for (uint8_t kind = 0; kind < 4; ++kind) {
            if (kind > 0) gui.SameLine();
            if (ChoiceButton(gui, kSculptKinds[kind], brush.kind == kind, 86.0f)) brush.kind = kind;
        }
        gui.Spacing();
        gui.Separator();
        gui.Text("Brush");
        (void)gui.SliderFloat("Radius", &brush.radius, 0.5f, 50.0f);
        (void)gui.SliderFloat("Strength", &brush.strength, 0.5f, 50.0f);
        // The target is hidden for the other kinds but keeps its value, so it is back when Flatten
        // is chosen again.
        if (brush.kind == rhi::Heightmap::Flatten) (void)gui.SliderFloat("Flatten Target", &brush.flattenTarget, -50.0f, 50.0f);
    }
    gui.Separator();
    if (gui.SizedButton("Reset Landscape", {180.0f, 22.0f})) Reset(context);
}

void LandscapeTool::DrawViewportOverlay(EditorContext& context, ui::Gui& gui, float, float) {
    if (!m_landscape) return;
    const ui::GuiInput& in = gui.input;
    const ViewportRect& viewport = context.Viewport();
    // Play mode or another tool makes this false, which ends a stroke in progress even with the
    // button still down.
    const bool active = !context.Play().IsPlaying() && InLandscapeMode(context);
    // A stroke lasts from the press to the release, wherever the mouse goes meanwhile.
    if (!active || !in.mouseDown[0]) EndStroke(context);
    // With the button down in landscape mode, the remaining conditions only skip the frame:
    // m_stroke stays, and brushing resumes in the same history step once the pointer is back over
    // the viewport.
    if (!active || !in.mouseDown[0] || in.alt || gui.activeId != 0 || !viewport.Contains(in.mouseX, in.mouseY) ||
        gui.IsMouseOverPopup(in.mouseX, in.mouseY))
        return;
    // Has to be copied before the brush touches the live heightmap. InUse is kept with it, so
    // undoing the first stroke on an unused landscape makes it unused again. A press that never
    // meets the terrain also takes a copy, but EndStroke drops it because m_strokeChanged stays
    // false.
    if (!m_stroke) m_stroke = LandscapeStrokeCommand::State{m_landscape->Heightmap(), m_landscape->InUse()};
    const Ray ray = context.SceneRay({in.mouseX, in.mouseY});
    if (m_landscape->Brush().Stroke(m_landscape->Heightmap(), ray.origin, ray.direction, true,
                                    static_cast<float>(context.FrameDelta()))) {
        m_landscape->Edited();
        m_strokeChanged = true;
        context.Documents().SetModified(true);
    }
}

// Runs on every frame without a stroke as well, and then does nothing. Both members are cleared
// together so that the next press takes a fresh copy and starts as unchanged.
void LandscapeTool::EndStroke(EditorContext& context) {
    if (m_stroke && m_strokeChanged) RecordStroke(context, std::move(*m_stroke));
    m_stroke.reset();
    m_strokeChanged = false;
}

// The edit must be complete when this is called, including Edited() or Flatten(), because the
// state after it is copied here from the live landscape. The callback refers to the context, which
// must outlive the recorded command.
void LandscapeTool::RecordStroke(EditorContext& context, LandscapeStrokeCommand::State before, std::string name) {
    LandscapeStrokeCommand::State after{m_landscape->Heightmap(), m_landscape->InUse()};
    context.Edits().Record(std::make_unique<LandscapeStrokeCommand>(
        m_landscape, std::move(before), std::move(after), [&context] { context.Documents().SetModified(true); }, std::move(name)));
}

void LandscapeTool::Reset(EditorContext& context) {
    // Copied before Flatten, since `flat` below refers to the live heightmap and could not show
    // what was there before.
    LandscapeStrokeCommand::State before{m_landscape->Heightmap(), m_landscape->InUse()};
    m_landscape->Flatten();
    // Heights and layers are both compared, so level ground with painted layers still gives a
    // step.
    const rhi::Heightmap& flat = m_landscape->Heightmap();
    // A ground that was flat already changes nothing, and leaves no step.
    if (before.heightmap.heights == flat.heights && before.heightmap.layers == flat.layers) return;
    RecordStroke(context, std::move(before), "Reset Landscape");
    context.Documents().SetModified(true);
}

std::string LandscapeTool::Describe() const {
    const LandscapeBrush& b = m_landscape->Brush();
    const rhi::Heightmap& map = m_landscape->Heightmap();
    // An empty height list is reported as 0, as max_element would return the end, which must not
    // be dereferenced.
    const float highest = map.heights.empty() ? 0.0f : *std::max_element(map.heights.begin(), map.heights.end());
    char text[240];
    // A kind above 3 is named as the last one, so the lookup stays inside the four names: kind 9
    // prints "Smooth". Text longer than the buffer is cut, not overrun.
    std::snprintf(text, sizeof(text),
                  "%s %s, radius %.2f, strength %.2f, target %.2f, layer %u, paint %.2f; %u x %u cells @ %.2fm, highest %.2f%s",
                  b.mode == LandscapeBrush::Paint ? "paint" : "sculpt", kSculptKinds[std::min<uint8_t>(b.kind, 3)],
                  static_cast<double>(b.radius), static_cast<double>(b.strength), static_cast<double>(b.flattenTarget),
                  b.paintLayer, static_cast<double>(b.paintStrength), map.cellsX, map.cellsZ,
                  static_cast<double>(map.cellSize), static_cast<double>(highest), m_landscape->InUse() ? "" : " (flat, unused)");
    return text;
}

// Builds one command from a table of verbs. args[0] is the verb itself, so a verb with one value
// expects a size of 2. A wrong number of words or a value that does not parse returns the usage
// text and changes nothing; a verb that succeeds answers with Describe(), except "height", which
// answers with the number alone.
std::vector<EditorConsoleCommand> LandscapeTool::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // A word with nothing after it that sets the brush (or the landscape) and describes it.
    const auto alone = [this](std::function<void(const Call&, LandscapeBrush&)> run) {
        // `run` is moved into the returned function, because the helpers here are gone by the time
        // the console calls a verb. For the same reason the helpers below capture by value.
        return [this, run = std::move(run)](const Call& call) -> std::string {
            if (call.args.size() != 1) return call.usage;
            run(call, m_landscape->Brush());
            return Describe();
        };
    };
    // The panel's slider ranges.
    const auto slider = [this](float LandscapeBrush::*field, float low, float high) {
        return [this, field, low, high](const Call& call) -> std::string {
            // The parse range is far wider than the slider's, so a number outside the slider's
            // range is clamped and not refused: "radius 80" sets 50 and "strength 0" sets 0.5,
            // while "radius abc" returns the usage.
            const std::optional<float> value =
                call.args.size() == 2 ? core::ParseWhole<float>(call.args[1], -1.0e6f, 1.0e6f) : std::nullopt;
            if (!value) return call.usage;
            m_landscape->Brush().*field = std::clamp(*value, low, high);
            return Describe();
        };
    };
    // The (x, z) a word names with its next two words.
    const auto point = [](const Call& call) -> std::optional<std::pair<float, float>> {
        // Checks only the minimum, as "stroke" takes a further word. Each caller checks its own
        // upper limit.
        if (call.args.size() < 3) return std::nullopt;
        const std::optional<float> x = core::ParseWhole<float>(call.args[1], -1.0e6f, 1.0e6f);
        const std::optional<float> z = core::ParseWhole<float>(call.args[2], -1.0e6f, 1.0e6f);
        if (!x || !z) return std::nullopt;
        return std::pair{*x, *z};
    };
    AssetEditorVerbTable table;
    table.command = "editor.landscape";
    // The verbs use m_landscape without testing it and rely on this guard to turn the call away
    // with the usage text when there is none.
    table.guard = [this](const Call& call) { return m_landscape ? std::string() : call.usage; };
    table.verbs = {
        {"state", "", alone([](const Call&, LandscapeBrush&) {})},
        {"sculpt", "", alone([](const Call&, LandscapeBrush& brush) { brush.mode = LandscapeBrush::Sculpt; })},
        {"paint", "", alone([](const Call&, LandscapeBrush& brush) { brush.mode = LandscapeBrush::Paint; })},
        {"kind", "raise|lower|flatten|smooth",
         [this](const Call& call) -> std::string {
             static constexpr const char* kWords[4] = {"raise", "lower", "flatten", "smooth"};
             if (call.args.size() != 2) return call.usage;
             const auto* kind = std::find_if(std::begin(kWords), std::end(kWords),
                                             [&](const char* w) { return call.args[1] == w; });
             if (kind == std::end(kWords)) return call.usage;
             // The position in the list is the kind: "flatten" is at offset 2, so kind becomes 2.
             m_landscape->Brush().kind = static_cast<uint8_t>(kind - std::begin(kWords));
             return Describe();
         }},
        {"radius|strength|target|paintstrength", "<n>", {}},
        {"radius", "", slider(&LandscapeBrush::radius, 0.5f, 50.0f), false, false},
        {"strength", "", slider(&LandscapeBrush::strength, 0.5f, 50.0f), false, false},
        {"target", "", slider(&LandscapeBrush::flattenTarget, -50.0f, 50.0f), false, false},
        {"paintstrength", "", slider(&LandscapeBrush::paintStrength, 0.25f, 16.0f), false, false},
        {"layer", "<0-3>",
         [this](const Call& call) -> std::string {
             const std::optional<uint32_t> layer =
                 call.args.size() == 2 ? core::ParseWhole<uint32_t>(call.args[1], 0, 3) : std::nullopt;
             if (!layer) return call.usage;
             m_landscape->Brush().paintLayer = *layer;
             return Describe();
         }},
        {"stroke", "<x> <z> [seconds]",
         [this, point](const Call& call) -> std::string {
             const auto at = point(call);
             if (!at || call.args.size() > 4) return call.usage;
             // Without a duration the stroke lasts one frame, like one step of a drag. A given one
             // must be from 0 to 10 seconds and is refused, not clamped, outside that.
             float seconds = static_cast<float>(call.context.FrameDelta());
             if (call.args.size() == 4) {
                 const std::optional<float> given = core::ParseWhole<float>(call.args[3], 0.0f, 10.0f);
                 if (!given) return call.usage;
                 seconds = *given;
             }
             // Follows the order of a drag: copy, brush, Edited(), record. It uses its own copy
             // and leaves m_stroke alone, so each console stroke is a separate history step.
             LandscapeStrokeCommand::State before{m_landscape->Heightmap(), m_landscape->InUse()};
             m_landscape->Brush().StrokeAt(m_landscape->Heightmap(), at->first, at->second, seconds);
             m_landscape->Edited();
             RecordStroke(call.context, std::move(before));
             call.context.Documents().SetModified(true);
             return Describe();
         }},
        {"height", "<x> <z>",
         [this, point](const Call& call) -> std::string {
             const auto at = point(call);
             // Exactly two coordinates; the brush and the landscape are only read.
             if (!at || call.args.size() != 3) return call.usage;
             char text[48];
             std::snprintf(text, sizeof(text), "%.3f",
                           static_cast<double>(m_landscape->Heightmap().SampleHeight(at->first, at->second)));
             return text;
         }},
        {"reset", "", alone([this](const Call& call, LandscapeBrush&) { Reset(call.context); })},
    };
    return {WindowVerbCommand(std::move(table), "The Landscape window")};
}

// The edited heightmap is the one the program shows.
void LandscapeTool::Start(EditorContext& context) {
    // The publisher keeps this pointer and not the tool, so the engine services must outlive it.
    // engine->landscape is tested again at each call because it is read afresh there and may have
    // become null since.
    const EditorEngineServices* engine = &context.Engine();
    if (!m_landscape || !engine->landscape) return;
    m_landscape->SetPublisher([engine](const rhi::Heightmap* heightmap) {
        if (engine->landscape) engine->landscape->Publish(heightmap);
    });
}

}  // namespace zorv::editor
