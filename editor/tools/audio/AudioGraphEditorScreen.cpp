/*
 * Draws one audio graph editing screen over a graph model and forwards saving, loading and
 * resetting to that model. A frame goes from the header's commands to the canvas, the properties
 * column and the palette popup, in that order, all working on the document and selection the model
 * holds. Edits write straight into the graph and then mark the document dirty. The canvas and
 * properties steps dereference the document unchecked, so they have to run after Draw's own
 * checks.
 */
#include "editor/tools/audio/AudioGraphEditorScreen.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/graphs/audio/SoundCueEditor.h"
#include "editor/graphs/audio/SynthSoundsEditor.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/tools/audio/AudioGraphCanvas.h"
#include "ui/Gui.h"

namespace zorv::editor {

template <class Model>
nlohmann::json AudioGraphEditorScreen<Model>::Serialize() const {
    return m_model.Serialize();
}

template <class Model>
bool AudioGraphEditorScreen<Model>::Deserialize(const nlohmann::json& document, std::string& why) {
    return m_model.Deserialize(document, why);
}

template <class Model>
void AudioGraphEditorScreen<Model>::NewDocument() {
    m_model.NewDocument();
}

template <class Model>
void AudioGraphEditorScreen<Model>::OnOpened() {
    // A result of 0 means no loop; otherwise it is the id named in the warning. A loop is just
    // logged here, and the graph stays open.
    if (const uint32_t loop = m_model.LoopNode())
        core::Log<"Editor">(core::LogLevel::Warning, "{}: node {} of '{}' {}", m_names.loopLog, loop,
                            Path().empty() ? std::string("(unsaved)") : Path(), m_names.loopWhat);
}

template <class Model>
uint32_t AudioGraphEditorScreen<Model>::AddPaletteNodeOf(Node node) {
    Graph* graph = m_model.Document();
    if (!graph) return 0;
    // Node positions are relative to the canvas origin, so with the initial offset of 50 the new
    // box appears 150 right of and below the canvas area's corner.
    node.x = 100.0f;
    node.y = 100.0f;
    const uint32_t id = graph->AddNode(std::move(node));
    MarkDirty();
    return id;
}

template <class Model>
std::string AudioGraphEditorScreen<Model>::Describe() const {
    const Graph* graph = m_model.Document();
    if (!graph) return "no document";
    std::string out = "output " + std::to_string(graph->outputId) + ", next " + std::to_string(graph->nextId);
    for (const Node& node : graph->nodes) {
        char line[96];
        // snprintf cuts this part at 95 characters if the title is long; the text from describe is
        // appended separately and so is not cut.
        std::snprintf(line, sizeof(line), "; %u %s (%g,%g)", node.id, m_looks.title(node), static_cast<double>(node.x),
                      static_cast<double>(node.y));
        out += line;
        out += m_looks.describe(node);
    }
    return out;
}

template <class Model>
void AudioGraphEditorScreen<Model>::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // Gives an open screen without a document a fresh one before the header's buttons can act on
    // it.
    if (!m_model.Document()) NewDocument();
    const float W = gui.displayWidth, H = gui.displayHeight;
    const AudioHeaderAction action = DrawAudioEditorHeader(gui, *this, m_names.header, m_names.title, W, m_names.renderButton);
    if (action == AudioHeaderAction::AddNode) {
        m_paletteOpen = true;
        m_paletteAsked = true;
        // Its palette searches what is typed next, afresh.
        gui.OpenForTyping(ui::TypingStart::Empty);
    } else if (action == AudioHeaderAction::Render) {
        OnRenderAsked();
    }
    // The header's Open... may have failed and Close may have closed the screen.
    if (!IsOpen() || !m_model.Document()) return;
    DrawCanvas(gui, AudioCanvasArea(HeaderStripHeight(gui), W, H));
    DrawProperties(gui, W, H);
    DrawPalette(gui);
}

template <class Model>
void AudioGraphEditorScreen<Model>::DrawCanvas(ui::Gui& gui, const ui::Rect& area) {
    Graph& graph = *m_model.Document();
    DrawAudioCanvasBackground(gui, area);
    const ui::Vec2 o{area.x + m_canvasOffset.x, area.y + m_canvasOffset.y};
    // Looked up once per frame: a large graph would otherwise search the list for every link.
    typename Looks::NodeIndex byId;
    byId.reserve(graph.nodes.size());
    // emplace keeps the first node of a repeated id. The map points into graph.nodes, so no node
    // may be added or removed until the links are drawn.
    for (const Node& node : graph.nodes) byId.emplace(node.id, &node);
    for (const Node& node : graph.nodes) m_looks.drawLinks(gui, o, node, byId);
    // Boxes come after the links so that they cover them; a later node is drawn over an earlier
    // one.
    for (const Node& node : graph.nodes) {
        DrawAudioNodeBox(gui, {o.x + node.x, o.y + node.y}, m_looks.colour(node), node.id == m_model.SelectedNode(),
                         m_looks.title(node), m_looks.detail(node));
    }
    // Runs after drawing, so a dragged node shows at its new place in the next frame.
    if (UpdateAudioNodeDrag(gui, area, o, graph.nodes, m_model, m_draggingNode)) MarkDirty();
}

template <class Model>
typename AudioGraphEditorScreen<Model>::Node* AudioGraphEditorScreen<Model>::BeginProperties(ui::Gui& gui, float W, float H) {
    const float top = HeaderStripHeight(gui);
    // At a display width of 1280 the column starts at x 1000. The height stays at least 1 even if
    // the header fills the display.
    gui.Begin(m_names.properties, {W - kAudioPropsWidth, top, kAudioPropsWidth, std::max(H - top, 1.0f)},
              1 | 2);
    gui.Text("Properties");
    gui.Separator();
    Node* node = m_model.Document()->FindNode(m_model.SelectedNode());
    if (!node) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), kAudioDimText);
        gui.TextWrapped("(no node selected)");
        gui.PopStyleColor();
        // Ended here because null tells the caller to draw nothing more. When a node is returned
        // the window is still open, and the caller has to end it.
        gui.End();
        return nullptr;
    }
    char text[160];
    std::snprintf(text, sizeof(text), "Type: %s   ID: %u", m_looks.title(*node), node->id);
    gui.Text(text);
    gui.Separator();
    return node;
}

template <class Model>
void AudioGraphEditorScreen<Model>::EndPropertyFields(ui::Gui& gui, Node& node, bool changed) {
    gui.Separator();
    if (gui.SizedButton("Set as Output", {130.0f, 22.0f})) {
        m_model.Document()->outputId = node.id;
        // Joins the caller's own field changes, so one MarkDirty covers both.
        changed = true;
    }
    if (changed) MarkDirty();
}

template <class Model>
void AudioGraphEditorScreen<Model>::DrawPalette(ui::Gui& gui) {
    if (!m_paletteOpen) return;
    // First frame after + Node: the popup is requested, and BeginPopup is not tried yet, since its
    // false result would clear m_paletteOpen.
    if (m_paletteAsked) {
        gui.OpenPopup(m_names.palette);
        m_paletteAsked = false;
        return;  // open from the next frame
    }
    // Sized to its rows, so it opens at the cursor rather than as a tall box pushed up from the bottom.
    if (!gui.BeginPopup(m_names.palette, 1)) {
        // The popup was dismissed without a choice, so later frames skip the palette until + Node
        // is pressed again.
        m_paletteOpen = false;
        return;
    }
    (void)gui.InputTextWithHint("##s", "Search...", m_paletteSearch.data(), static_cast<uint32_t>(m_paletteSearch.size()));
    gui.Separator();
    // The view ends at the buffer's first NUL; an empty search lists every kind.
    const std::string_view search(m_paletteSearch.data());
    const int kind = DrawAudioPaletteEntries(gui, search, m_looks.paletteKinds, m_looks.paletteName);
    if (kind >= 0) {
        (void)AddPaletteNodeOf(m_looks.paletteNode(static_cast<uint8_t>(kind)));
        m_paletteOpen = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

// The member bodies live in this source file, so a further model needs its own line here, and its
// console members need theirs in the console file.
template class AudioGraphEditorScreen<SoundCueEditor>;
template class AudioGraphEditorScreen<SynthSoundsEditor>;

}  // namespace zorv::editor
