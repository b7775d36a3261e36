/*
 * Adapts the shared audio graph screen to synth graphs, whose nodes read from up to two inputs
 * named by id. Two constant tables give the base its texts, its drawing functions and its palette,
 * while the methods add nodes, set inputs, delete the selection and run a test render. The
 * properties column and the console commands both go through SetInput and DeleteSelectedNode, so
 * an edit has the same effect from either side.
 */
#include "editor/tools/audio/SynthSoundsEditorScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "audio/AudioEngine.h"
#include "audio/SynthSoundRenderer.h"
#include "core/Log.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/tools/audio/AudioGraphCanvas.h"
#include "ui/Gui.h"

namespace zorv::editor {

using audio::SynthSoundGraph;
using audio::SynthSoundNode;
using audio::SynthSoundNodeKind;
using core::LogLevel;

namespace {

// The kinds are walked as the numbers 0 to 9 and cast to the enum, so its values must stay
// contiguous from 0 and this count must grow with them.
constexpr uint8_t kKindCount = 10;

const char* KindName(SynthSoundNodeKind kind) { return audio::SynthSoundNodeKindName(kind); }

// The shared node colour has four parts; the canvas table takes three, so the last is dropped.
std::array<float, 3> SynthSoundColour(const SynthSoundNode& node) {
    const std::array<float, 4> c = SynthSoundsNodeColour(static_cast<uint8_t>(node.kind));
    return {c[0], c[1], c[2]};
}

const char* SynthSoundTitle(const SynthSoundNode& node) { return KindName(node.kind); }

// The palette's node: a 440 Hz, gain 1 source whose envelope sustains at 0.7 and releases in 0.2 s.
SynthSoundNode SynthSoundPaletteNode(uint8_t kind) {
    SynthSoundNode node;
    node.kind = static_cast<SynthSoundNodeKind>(kind);
    // Every kind starts with the same numbers, including the sustain and release that the
    // properties column shows only for ADSR.
    node.a = 440.0f;
    node.b = 1.0f;
    node.susR = 0.7f;
    node.relS = 0.2f;
    return node;
}

void DrawSynthSoundLinks(ui::Gui& gui, ui::Vec2 o, const SynthSoundNode& node,
                         const AudioGraphNodeLooks<SynthSoundNode>::NodeIndex& byId) {
    const uint32_t inputs[2] = {node.inA, node.inB};
    for (int i = 0; i < 2; ++i) {
        // Id 0 stands for an input that is not connected, so it is never looked up. An id that no
        // node has is passed over in the same way.
        const auto found = inputs[i] ? byId.find(inputs[i]) : byId.end();
        if (found == byId.end()) continue;
        const SynthSoundNode* source = found->second;
        // Links run from the middle of the source's right edge to this node's left edge, where
        // input A enters at 35 percent of the height and input B at 65 percent, so the two can be
        // told apart.
        DrawAudioLink(gui, {o.x + source->x + kAudioNodeWidth, o.y + source->y + kAudioNodeHeight * 0.5f},
                      {o.x + node.x, o.y + node.y + kAudioNodeHeight * (i == 0 ? 0.35f : 0.65f)});
    }
}

std::string SynthSoundDetail(const SynthSoundNode& node) {
    char detail[80];
    std::snprintf(detail, sizeof(detail), "id=%u  a=%.1f  b=%.1f", node.id, static_cast<double>(node.a), static_cast<double>(node.b));
    return detail;
}

// A node with a 440, b 1, input A from node 3 and no input B gives " a=440 b=1 in=3,0".
std::string DescribeSynthSoundInputs(const SynthSoundNode& node) {
    char line[96];
    std::snprintf(line, sizeof(line), " a=%g b=%g in=%u,%u", static_cast<double>(node.a), static_cast<double>(node.b), node.inA,
                  node.inB);
    return line;
}

const AudioGraphScreenNames kSynthSoundScreenNames{
    "##MSHdr", "SynthSounds", "##MSProps", "##MSPalette", "the SynthSounds editor is not open",
    "SynthSoundsEditor", "reads itself through its inputs; that input renders silent", true};

const AudioGraphNodeLooks<SynthSoundNode> kSynthSoundLooks{
    &SynthSoundColour, &SynthSoundTitle, &SynthSoundDetail, &DescribeSynthSoundInputs, &DrawSynthSoundLinks, kKindCount,
    [](uint8_t kind) { return KindName(static_cast<SynthSoundNodeKind>(kind)); }, &SynthSoundPaletteNode};

}  // namespace

SynthSoundsEditorScreen::SynthSoundsEditorScreen()
    : AudioGraphEditorScreen(asset::AssetType::SynthSounds, kSynthSoundScreenNames, kSynthSoundLooks) {}

uint32_t SynthSoundsEditorScreen::AddPaletteNode(SynthSoundNodeKind kind) {
    return AddPaletteNodeOf(SynthSoundPaletteNode(static_cast<uint8_t>(kind)));
}

std::optional<SynthSoundNodeKind> SynthSoundsEditorScreen::PaletteKindNamed(const std::string& name) {
    for (uint8_t kind = 0; kind < kKindCount; ++kind)
        if (name == KindName(static_cast<SynthSoundNodeKind>(kind))) return static_cast<SynthSoundNodeKind>(kind);
    return std::nullopt;
}

size_t SynthSoundsEditorScreen::RenderOneSecond() {
    const SynthSoundGraph* graph = m_model.Document();
    // Without an open graph the result is 0 and nothing is logged, which differs from a render
    // that produced nothing.
    if (!graph) return 0;
    // A loop is only warned about; the render still goes ahead.
    if (const uint32_t loop = m_model.LoopNode())
        core::Log<"Audio">(LogLevel::Warning, "SynthSounds render: node {} reads itself through its inputs; that input is silent", loop);
    bool cutShort = false;
    // The samples live only until the method returns; callers get their number. The renderer
    // reports through cutShort that it gave up part of the work.
    const std::vector<float> samples = audio::RenderSynthSound(*graph, audio::kSynthSoundRate, audio::kSynthSoundSeconds, &cutShort);
    if (cutShort) core::Log<"Audio">(LogLevel::Warning, "SynthSounds render: too many node evaluations per sample; the rest is silent");
    core::Log<"Audio">(LogLevel::Info, "SynthSounds render: {} samples produced", samples.size());
    return samples.size();
}

// Marks the graph as changed itself, which is why DrawProperties does not add input edits to its
// changed flag. The ids 0 and -1 both store 0.
void SynthSoundsEditorScreen::SetInput(SynthSoundNode& node, bool inputB, int32_t value) {
    (inputB ? node.inB : node.inA) = value < 1 ? 0u : static_cast<uint32_t>(value);
    MarkDirty();
}

void SynthSoundsEditorScreen::DeleteSelectedNode() {
    SynthSoundGraph* graph = m_model.Document();
    if (!graph || m_model.SelectedNode() == 0) return;
    graph->RemoveNode(m_model.SelectedNode());
    // The selection is cleared after the removal, because RemoveNode still needs the selected id
    // and the id names no node afterwards.
    m_model.SelectNode(0);
    MarkDirty();
}

void SynthSoundsEditorScreen::DrawProperties(ui::Gui& gui, float W, float H) {
    SynthSoundNode* node = BeginProperties(gui, W, H);
    if (!node) return;
    bool changed = false;
    changed |= gui.DragFloat("Param A", &node->a, 0.5f);
    changed |= gui.DragFloat("Param B", &node->b, 0.05f);
    if (node->kind == SynthSoundNodeKind::ADSR) {
        changed |= gui.SliderFloat("Sustain", &node->susR, 0.0f, 1.0f);
        changed |= gui.SliderFloat("Release (s)", &node->relS, 0.0f, 5.0f);
    }
    // Ids are unsigned but the drag field is signed, so a larger id is shown as 0x7FFFFFFF and not
    // as a negative number. The capped value is written back only if the user drags the field.
    int32_t inA = static_cast<int32_t>(std::min<uint32_t>(node->inA, 0x7FFFFFFF));
    if (gui.DragInt("Input A (id)", &inA, 1.0f)) SetInput(*node, false, inA);
    int32_t inB = static_cast<int32_t>(std::min<uint32_t>(node->inB, 0x7FFFFFFF));
    if (gui.DragInt("Input B (id)", &inB, 1.0f)) SetInput(*node, true, inB);
    EndPropertyFields(gui, *node, changed);
    // The button comes last because the deletion can invalidate node; nothing below may use that
    // pointer.
    if (gui.Button("Delete node")) DeleteSelectedNode();
    gui.End();
}

}  // namespace zorv::editor
