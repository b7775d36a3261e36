/*
 * Edits a synth sound graph on a canvas, in a property column and through the "editor.synth"
 * console command. The graph lives in m_model; the mouse and console paths share AddPaletteNode,
 * SetInput, DeleteSelectedNode and RenderOneSecond, so both follow the same rules. Nodes refer to
 * each other by id, and 0 stands for no node, no input or no selection. Edits made here to the
 * graph call MarkDirty, while selecting a node or rendering does not. Draw makes sure that a
 * document exists before the canvas and properties, which use it unchecked.
 */
#include "editor/tools/SynthSoundsEditorScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "audio/AudioEngine.h"
#include "audio/SynthSoundRenderer.h"
#include "core/Log.h"
#include "editor/shell/ConsoleWords.h"
#include "editor/shell/EditorContext.h"
#include "editor/tools/AudioGraphCanvas.h"
#include "ui/Gui.h"

namespace zorv::editor {

using audio::SynthSoundGraph;
using audio::SynthSoundNode;
using audio::SynthSoundNodeKind;
using core::LogLevel;

namespace {

// The palette and the console's "add" walk the kinds as the values 0 to 9; a kind numbered 10 or
// higher would be offered by neither.
constexpr uint8_t kKindCount = 10;

const char* KindName(SynthSoundNodeKind kind) { return audio::SynthSoundNodeKindName(kind); }

std::array<float, 3> KindColour(SynthSoundNodeKind kind) {
    const std::array<float, 4> c = SynthSoundsNodeColour(static_cast<uint8_t>(kind));
    return {c[0], c[1], c[2]};
}

}  // namespace

nlohmann::json SynthSoundsEditorScreen::Serialize() const { return m_model.Serialize(); }

bool SynthSoundsEditorScreen::Deserialize(const nlohmann::json& document, std::string& why) { return m_model.Deserialize(document, why); }

void SynthSoundsEditorScreen::NewDocument() { m_model.NewDocument(); }

void SynthSoundsEditorScreen::OnOpened() {
    // LoopNode gives 0 when no node reads itself. A loop only earns a warning: the document stays
    // open unchanged.
    if (const uint32_t loop = m_model.LoopNode())
        core::Log<"Editor">(LogLevel::Warning, "SynthSoundsEditor: node {} of '{}' reads itself through its inputs; that input renders silent",
                            loop, Path().empty() ? std::string("(unsaved)") : Path());
}

uint32_t SynthSoundsEditorScreen::AddPaletteNode(SynthSoundNodeKind kind) {
    SynthSoundGraph* graph = m_model.Document();
    // 0 tells the caller that nothing was added, as there is no document.
    if (!graph) return 0;
    SynthSoundNode node;
    node.kind = kind;
    node.x = 100.0f;
    node.y = 100.0f;
    // These starting values are the same for every kind. susR and relS are set too, although the
    // property column and the console offer them only for ADSR nodes.
    node.a = 440.0f;
    node.b = 1.0f;
    node.susR = 0.7f;
    node.relS = 0.2f;
    const uint32_t id = graph->AddNode(node);
    MarkDirty();
    return id;
}

size_t SynthSoundsEditorScreen::RenderOneSecond() {
    const SynthSoundGraph* graph = m_model.Document();
    if (!graph) return 0;
    // A loop does not stop the render; the warning explains a silent part in the result.
    if (const uint32_t loop = m_model.LoopNode())
        core::Log<"Audio">(LogLevel::Warning, "SynthSounds render: node {} reads itself through its inputs; that input is silent", loop);
    bool cutShort = false;
    const std::vector<float> samples = audio::RenderSynthSound(*graph, audio::kSynthSoundRate, audio::kSynthSoundSeconds, &cutShort);
    if (cutShort) core::Log<"Audio">(LogLevel::Warning, "SynthSounds render: too many node evaluations per sample; the rest is silent");
    core::Log<"Audio">(LogLevel::Info, "SynthSounds render: {} samples produced", samples.size());
    // The samples are dropped on return: callers get only their count, or 0 without a document.
    return samples.size();
}

// Values below 1 are stored as 0, meaning no input: -3 becomes 0 and 7 stays 7. The id is not
// checked against the graph; DrawCanvas draws no link for one it cannot find.
void SynthSoundsEditorScreen::SetInput(SynthSoundNode& node, bool inputB, int32_t value) {
    (inputB ? node.inB : node.inA) = value < 1 ? 0u : static_cast<uint32_t>(value);
    MarkDirty();
}

// Pointers to the removed node must not be used after this call, so callers read what they need
// from it first. The selection is cleared because its id no longer names the node.
void SynthSoundsEditorScreen::DeleteSelectedNode() {
    SynthSoundGraph* graph = m_model.Document();
    if (!graph || m_model.SelectedNode() == 0) return;
    graph->RemoveNode(m_model.SelectedNode());
    m_model.SelectNode(0);
    MarkDirty();
}

// Gives one line of text for the console's "show", such as "output 1, next 2; 1 <kind> (100,100)
// a=440 b=1 in=0,0" for a single node fresh from the palette that is set as output.
std::string SynthSoundsEditorScreen::Describe() const {
    const SynthSoundGraph* graph = m_model.Document();
    if (!graph) return "no document";
    std::string out = "output " + std::to_string(graph->outputId) + ", next " + std::to_string(graph->nextId);
    for (const SynthSoundNode& node : graph->nodes) {
        // snprintf cuts a node's entry at 159 characters rather than writing past the buffer.
        char line[160];
        std::snprintf(line, sizeof(line), "; %u %s (%g,%g) a=%g b=%g in=%u,%u", node.id, KindName(node.kind),
                      static_cast<double>(node.x), static_cast<double>(node.y), static_cast<double>(node.a),
                      static_cast<double>(node.b), node.inA, node.inB);
        out += line;
    }
    return out;
}

void SynthSoundsEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // The screen can be open without a document; it then starts a new one.
    if (!m_model.Document()) NewDocument();
    const float W = gui.displayWidth, H = gui.displayHeight;
    const AudioHeaderAction action = DrawAudioEditorHeader(gui, *this, "##MSHdr", "SynthSounds", W, true);
    if (action == AudioHeaderAction::AddNode) {
        // Two flags, because the popup is first asked for and only begun on a later frame; see
        // DrawPalette.
        m_paletteOpen = true;
        m_paletteAsked = true;
    } else if (action == AudioHeaderAction::Render) {
        (void)RenderOneSecond();
    }
    // The header is handed this screen and may have closed it, so both conditions are tested again
    // before DrawCanvas and DrawProperties dereference the document.
    if (!IsOpen() || !m_model.Document()) return;
    DrawCanvas(gui, AudioCanvasArea(W, H));
    DrawProperties(gui, W, H);
    DrawPalette(gui);
}

void SynthSoundsEditorScreen::DrawCanvas(ui::Gui& gui, const ui::Rect& area) {
    SynthSoundGraph& graph = *m_model.Document();
    DrawAudioCanvasBackground(gui, area);
    // Node positions are relative to this scrolled origin: with area.x = 0 and an offset of 50, a
    // node at x = 100 is drawn at 150.
    const ui::Vec2 o{area.x + m_canvasOffset.x, area.y + m_canvasOffset.y};
    // The map spares a search through all nodes for each link. Its pointers hold because the node
    // list does not change while the links are drawn.
    std::unordered_map<uint32_t, const SynthSoundNode*> byId;  // the first node of each id, as FindNode
    byId.reserve(graph.nodes.size());
    for (const SynthSoundNode& node : graph.nodes) byId.emplace(node.id, &node);
    for (const SynthSoundNode& node : graph.nodes) {
        const uint32_t inputs[2] = {node.inA, node.inB};
        for (int i = 0; i < 2; ++i) {
            // Both an unset input (0) and an id that no node has end up at end() and draw no link.
            const auto found = inputs[i] ? byId.find(inputs[i]) : byId.end();
            if (found == byId.end()) continue;
            const SynthSoundNode* source = found->second;
            // A link runs from the middle of the source's right edge to the left edge of the
            // reading node, at 35% of its height for input A and 65% for input B.
            DrawAudioLink(gui, {o.x + source->x + kAudioNodeWidth, o.y + source->y + kAudioNodeHeight * 0.5f},
                          {o.x + node.x, o.y + node.y + kAudioNodeHeight * (i == 0 ? 0.35f : 0.65f)});
        }
    }
    // Boxes are drawn in a second pass, after all the links, so that they come on top of them.
    for (const SynthSoundNode& node : graph.nodes) {
        char detail[80];
        std::snprintf(detail, sizeof(detail), "id=%u  a=%.1f  b=%.1f", node.id, static_cast<double>(node.a), static_cast<double>(node.b));
        DrawAudioNodeBox(gui, {o.x + node.x, o.y + node.y}, KindColour(node.kind), node.id == m_model.SelectedNode(),
                         KindName(node.kind), detail);
    }
    // Dragging comes last, since it may move nodes that the passes above have just drawn; a
    // reported change marks the document dirty.
    if (UpdateAudioNodeDrag(gui, area, o, graph.nodes, m_model, m_draggingNode)) MarkDirty();
}

void SynthSoundsEditorScreen::DrawProperties(ui::Gui& gui, float W, float H) {
    SynthSoundGraph& graph = *m_model.Document();
    gui.Begin("##MSProps", {W - kAudioPropsWidth, kAudioHeaderHeight, kAudioPropsWidth, std::max(H - kAudioHeaderHeight, 1.0f)}, 1 | 2);
    gui.Text("Properties");
    gui.Separator();
    // FindNode gives null when nothing is selected or the selected id is gone. That path must
    // still call End for the Begin above.
    SynthSoundNode* node = graph.FindNode(m_model.SelectedNode());
    if (!node) {
        gui.TextColored(kAudioDimText, "(no node selected)");
        gui.End();
        return;
    }
    char text[80];
    std::snprintf(text, sizeof(text), "Type: %s   ID: %u", KindName(node->kind), node->id);
    gui.Text(text);
    gui.Separator();
    // "changed |= ..." always evaluates its right side, so each widget is drawn even after an
    // earlier one has changed; "||" would skip the later ones.
    bool changed = false;
    changed |= gui.DragFloat("Param A", &node->a, 0.5f);
    changed |= gui.DragFloat("Param B", &node->b, 0.05f);
    if (node->kind == SynthSoundNodeKind::ADSR) {
        changed |= gui.SliderFloat("Sustain", &node->susR, 0.0f, 1.0f);
        changed |= gui.SliderFloat("Release (s)", &node->relS, 0.0f, 5.0f);
    }
    // The widget works on a signed int, so larger ids are capped for display instead of turning
    // negative: 4294967295 shows as 2147483647. The stored id changes only when the user edits the
    // field. SetInput marks the document dirty itself, so `changed` is not touched.
    int32_t inA = static_cast<int32_t>(std::min<uint32_t>(node->inA, 0x7FFFFFFF));
    if (gui.DragInt("Input A (id)", &inA, 1.0f)) SetInput(*node, false, inA);
    int32_t inB = static_cast<int32_t>(std::min<uint32_t>(node->inB, 0x7FFFFFFF));
    if (gui.DragInt("Input B (id)", &inB, 1.0f)) SetInput(*node, true, inB);
    gui.Separator();
    if (gui.SizedButton("Set as Output", {130.0f, 22.0f})) {
        graph.outputId = node->id;
        changed = true;
    }
    if (changed) MarkDirty();
    // Kept as the last use of the node, because `node` dangles once it is deleted.
    if (gui.Button("Delete node")) DeleteSelectedNode();
    gui.End();
}

void SynthSoundsEditorScreen::DrawPalette(ui::Gui& gui) {
    if (!m_paletteOpen) return;
    // The frame that asks only opens the popup; BeginPopup is first called on the next one.
    if (m_paletteAsked) {
        gui.OpenPopup("##MSPalette");
        m_paletteAsked = false;
        return;
    }
    // A popup that is no longer showing, for instance after a click outside it, resets the flag
    // here. EndPopup is called only when BeginPopup returned true.
    if (!gui.BeginPopup("##MSPalette")) {
        m_paletteOpen = false;
        return;
    }
    (void)gui.InputTextWithHint("##s", "Search...", m_paletteSearch.data(), static_cast<uint32_t>(m_paletteSearch.size()));
    gui.Separator();
    const std::string_view search(m_paletteSearch.data());
    const int kind = DrawAudioPaletteEntries(gui, search, kKindCount,
                                             [](uint8_t k) { return KindName(static_cast<SynthSoundNodeKind>(k)); });
    // A negative result means that no entry was picked, and the popup stays up for the next frame.
    if (kind >= 0) {
        (void)AddPaletteNode(static_cast<SynthSoundNodeKind>(kind));
        m_paletteOpen = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

// The handler captures `this`, so the screen must outlive the returned command. Capturing `usage`
// is only a pointer copy, which stays valid because it points to a string literal.
std::vector<EditorConsoleCommand> SynthSoundsEditorScreen::ConsoleCommands() {
    const char* usage =
        "usage: editor.synth open [path] | add <kind> | select <id> | set a|b|sustain|release|inA|inB <value> | output | "
        "delete | move <id> <x> <y> | render | show | save [path] | close";
    return {{"editor.synth", "Make, render and save a SynthSounds graph as its editor does: editor.synth open|add|select|set|output|delete|render|save|close.",
             [this, usage](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return usage;
                 // "open" comes before the check below because it is the one command that works
                 // while the screen is closed.
                 if (args[0] == "open") {
                     (void)Open(context, JoinConsoleWords(args, 1), false);
                     if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
                     const SynthSoundGraph* graph = m_model.Document();
                     return "opened " + (Path().empty() ? std::string("(new)") : Path()) + " (" +
                            std::to_string(graph ? graph->nodes.size() : 0) + " nodes)";
                 }
                 if (!IsOpen() || !m_model.Document()) return "the SynthSounds editor is not open";
                 SynthSoundGraph& graph = *m_model.Document();
                 uint32_t id = 0;
                 if (args[0] == "add" && args.size() == 2) {
                     for (uint8_t kind = 0; kind < kKindCount; ++kind)
                         if (args[1] == KindName(static_cast<SynthSoundNodeKind>(kind)))
                             return "added node " + std::to_string(AddPaletteNode(static_cast<SynthSoundNodeKind>(kind)));
                     return "no node kind " + args[1];
                 }
                 if (args[0] == "select" && args.size() == 2 && ParseAudioNodeId(args[1], id)) {
                     // An id that is not in the graph clears the current selection instead of
                     // keeping it.
                     m_model.SelectNode(graph.FindNode(id) ? id : 0);
                     return m_model.SelectedNode() ? "selected " + args[1] : std::string("no node ") + args[1];
                 }
                 if (args[0] == "move" && args.size() == 4 && ParseAudioNodeId(args[1], id)) {
                     SynthSoundNode* moved = graph.FindNode(id);
                     float x = 0.0f, y = 0.0f;
                     // Both coordinates are parsed into locals and checked before either is
                     // stored, so a bad y does not leave the node half moved. Infinity and NaN are
                     // refused.
                     if (!moved || !ParseConsoleFloat(args[2], x) || !ParseConsoleFloat(args[3], y) || !std::isfinite(x) || !std::isfinite(y))
                         return usage;
                     moved->x = x;
                     moved->y = y;
                     MarkDirty();
                     return "moved " + args[1];
                 }
                 if (args[0] == "render" && args.size() == 1) return std::to_string(RenderOneSecond()) + " samples";
                 if (args[0] == "show") return Describe();
                 if (args[0] == "save") return SaveToFile(JoinConsoleWords(args, 1)) ? "saved " + Path() : std::string("not saved");
                 if (args[0] == "close" && args.size() == 1) {
                     Close();
                     return "closed";
                 }
                 // The commands from here on act on the selected node, so the selection is tested
                 // once for all of them.
                 SynthSoundNode* node = graph.FindNode(m_model.SelectedNode());
                 if (!node) return "no node selected";
                 if (args[0] == "set" && args.size() == 3) {
                     float value = 0.0f;
                     if (!ParseConsoleFloat(args[2], value) || !std::isfinite(value)) return usage;
                     const std::string& field = args[1];
                     if (field == "inA" || field == "inB") {
                         // The clamp keeps the cast defined: 2147483520 is the largest float below
                         // 2^31, and converting a larger one to int32_t would be undefined. So 3e9
                         // becomes 2147483520, 2.9 becomes 2, and -5 becomes -1, which SetInput
                         // stores as 0. The reply reads back the stored id.
                         SetInput(*node, field == "inB", static_cast<int32_t>(std::clamp(value, -1.0f, 2147483520.0f)));
                         return field + " " + std::to_string(field == "inA" ? node->inA : node->inB);
                     }
                     // Sustain and release are clamped to the ranges of their sliders, so "set
                     // sustain 1.5" stores 1. A field that the node's kind lacks returns before
                     // MarkDirty and changes nothing.
                     if (field == "a") node->a = value;
                     else if (field == "b") node->b = value;
                     else if (field == "sustain" && node->kind == SynthSoundNodeKind::ADSR) node->susR = std::clamp(value, 0.0f, 1.0f);
                     else if (field == "release" && node->kind == SynthSoundNodeKind::ADSR) node->relS = std::clamp(value, 0.0f, 5.0f);
                     else return "a " + std::string(KindName(node->kind)) + " has no field " + field;
                     MarkDirty();
                     return "set " + field;
                 }
                 if (args[0] == "output" && args.size() == 1) {
                     graph.outputId = node->id;
                     MarkDirty();
                     return "output " + std::to_string(node->id);
                 }
                 if (args[0] == "delete" && args.size() == 1) {
                     // The id is copied first, because the node no longer exists when the reply is
                     // built.
                     const uint32_t deleted = node->id;
                     DeleteSelectedNode();
                     return "deleted " + std::to_string(deleted);
                 }
                 // Reached by unknown words and by known ones with the wrong number of arguments.
                 return usage;
             },
             {}, {"open", "save"}}};
}

}  // namespace zorv::editor
