/*
 * Draws a material function as a header strip above a canvas of nodes and links, and lets the user
 * add interface nodes and drag nodes about. Each frame Draw handles the header first, since its
 * buttons can replace or close the document, then paints links, nodes over them, and finally reads
 * the mouse, so a drag shows in the next frame. Node positions are in graph space; the view offset
 * and the header's height turn them into window pixels, and painting and hit testing must use the
 * same sum.
 */
#include "editor/content/MaterialFunctionEditor.h"

#include <cstdio>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <cstring>

#include "core/Log.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

constexpr ui::Color kCanvasFill{0.06f, 0.07f, 0.10f, 1.0f};
constexpr ui::Color kLinkLine{0.6f, 0.7f, 0.95f, 0.9f};
constexpr ui::Color kTitleText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ui::Color kIdText{0.85f, 0.85f, 0.95f, 1.0f};
// Where the header's buttons start, and where the canvas draws new interface nodes.
constexpr float kButtonsX = 360.0f;
constexpr std::array<float, 2> kNewInputAt{120.0f, 100.0f}, kNewOutputAt{320.0f, 100.0f};


}  // namespace

ui::Color MaterialFunctionNodeColor(MaterialNodeKind kind) {
    switch (kind) {
        case MaterialNodeKind::FunctionInput: return {0.30f, 0.55f, 0.30f, 1.0f};
        case MaterialNodeKind::FunctionOutput: return {0.45f, 0.55f, 0.85f, 1.0f};
        case MaterialNodeKind::FunctionCall: return {0.55f, 0.45f, 0.20f, 1.0f};
        default: return {0.40f, 0.45f, 0.55f, 1.0f};
    }
}

// The enum's value indexes the table, so the titles must stay in the order of MaterialNodeKind:
// value 0 gives "Output". A kind past the end of the table gets "?".
const char* MaterialFunctionNodeTitle(MaterialNodeKind kind) {
    static constexpr const char* kTitles[] = {"Output", "Constant", "Texture",       "Add",           "Multiply",
                                              "Lerp",   "Normal",   "UV",            "Time",          "Fresnel",
                                              "FunctionInput", "FunctionOutput", "FunctionCall"};
    const auto index = static_cast<size_t>(kind);
    return index < std::size(kTitles) ? kTitles[index] : "?";
}

MaterialFunctionEditor::~MaterialFunctionEditor() = default;

json MaterialFunctionEditor::Serialize() const { return m_document.ToJson(); }

bool MaterialFunctionEditor::Deserialize(const json& document, std::string& why) {
    if (!m_document.Read(document, why)) return false;
    // A refused file returns above and keeps the view. After a successful read the selection has
    // to go, because its id belongs to the former graph and could name an unrelated node in this
    // one.
    m_viewOffset = {50.0f, 50.0f};
    m_selected = 0;
    m_dragging = false;
    return true;
}

void MaterialFunctionEditor::NewDocument() {
    m_document.Reset();
    m_viewOffset = {50.0f, 50.0f};
    m_selected = 0;
    m_dragging = false;
}

uint32_t MaterialFunctionEditor::AddInput() {
    // A new document already has one input, so the first call on an editor without a graph leaves
    // two.
    if (!m_document.Graph()) NewDocument();
    const uint32_t id = m_document.AddInput(kNewInputAt);
    // An id of 0 means the node was refused and nothing changed, so the document is not marked
    // modified.
    if (id != 0) MarkDirty();
    return id;
}

uint32_t MaterialFunctionEditor::AddOutput() {
    if (!m_document.Graph()) NewDocument();
    const uint32_t id = m_document.AddOutput(kNewOutputAt);
    if (id != 0) MarkDirty();
    return id;
}

// Takes window pixels and returns 0 where no node lies; there must be a graph.
uint32_t MaterialFunctionEditor::NodeAt(float x, float y) const {
    // With an offset of (50, 50) and a header 32 pixels tall, a node at (60, 100) has its corner
    // at (110, 182) in the window.
    const float ox = m_viewOffset[0], oy = m_viewOffset[1] + m_canvasTop;
    for (const GraphNode& node : m_document.Graph()->nodes) {
        if (ui::Inside({ox + node.position[0], oy + node.position[1], kNodeWidth, kNodeHeight}, x, y)) return node.id;
    }
    return 0;
}

void MaterialFunctionEditor::HandleCanvasInput(ui::Gui& gui, const ui::Rect& canvas) {
    const ui::GuiInput& in = gui.input;
    const float mx = in.mouseX, my = in.mouseY;
    // Presses on the header's buttons or on a popup above the canvas are theirs.
    if (in.mousePressed[0] && ui::Inside(canvas, mx, my) && !gui.IsMouseOverPopup(mx, my)) {
        if (const uint32_t hit = NodeAt(mx, my)) {
            m_selected = hit;
            m_dragging = true;
        }
    }
    // Requiring real movement means a plain click selects a node without marking the document
    // modified. The canvas has no zoom, so the delta applies as it is: (3, -2) takes a node from
    // (60, 100) to (63, 98).
    if (in.mouseDown[0] && m_dragging && m_selected != 0 && (in.mouseDeltaX != 0.0f || in.mouseDeltaY != 0.0f)) {
        if (GraphNode* node = m_document.Graph()->FindNode(m_selected)) {
            node->position[0] += in.mouseDeltaX;
            node->position[1] += in.mouseDeltaY;
            MarkDirty();
        }
    }
    // Not limited to the canvas, so letting go over the header ends the drag too. The selection
    // stays.
    if (in.mouseReleased[0]) m_dragging = false;
}

void MaterialFunctionEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_document.Graph()) NewDocument();
    const float w = gui.displayWidth, h = gui.displayHeight;
    // Set before the header and canvas are laid out, because the painting below and NodeAt both
    // depend on this frame's height.
    m_canvasTop = HeaderStripHeight(gui);
    gui.Begin("##MFHdr", {0.0f, 0.0f, w, m_canvasTop}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // A long path gives up its middle to the buttons, not drawn under them.
    const float titleRoom = kButtonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    DrawHeaderTitle(gui, "Material Function", titleRoom);
    gui.SameLineAt(kButtonsX);
    DrawFileButtons(gui);
    gui.SameLine();
    if (HeaderButton(gui, "+ Input", 72.0f)) (void)AddInput();
    gui.SameLine();
    if (HeaderButton(gui, "+ Output", 80.0f)) (void)AddOutput();
    gui.SameLine();
    // Only noted here and acted on after End, so that the early return cannot leave the header
    // window open.
    const bool close = HeaderButton(gui, "Close", 60.0f);
    gui.End();
    if (close && RequestClose()) return;
    // Taken after the header: its Open... may have read another document.
    const MaterialGraph& graph = *m_document.Graph();

    // A window shorter than its header gets a canvas of height 0, never a negative one.
    const ui::Rect canvas{0.0f, m_canvasTop, w, h > m_canvasTop ? h - m_canvasTop : 0.0f};
    ui::UIDrawContext& draw = gui.drawList;
    draw.FillRect(canvas, kCanvasFill);
    const float ox = m_viewOffset[0], oy = m_viewOffset[1] + m_canvasTop;
    // Looked up once per frame: a document's links would otherwise cost nodes x links.
    std::unordered_map<uint32_t, const GraphNode*> byId;
    byId.reserve(graph.nodes.size());
    for (const GraphNode& node : graph.nodes) byId.emplace(node.id, &node);
    for (const GraphLink& link : graph.links) {
        const auto from = byId.find(link.fromNode), to = byId.find(link.toNode);
        // A link whose node is not in the graph is skipped, as there is no position to draw it to.
        if (from == byId.end() || to == byId.end()) continue;
        const GraphNode& a = *from->second;
        const GraphNode& b = *to->second;
        // Runs from the right edge of one node to the left edge of the other, 28 pixels below
        // their tops, whichever pins the link joins.
        draw.DrawLine({ox + a.position[0] + kNodeWidth, oy + a.position[1] + 28.0f}, {ox + b.position[0], oy + b.position[1] + 28.0f},
                      kLinkLine, 2.0f);
    }
    for (const GraphNode& node : graph.nodes) {
        const MaterialNodeKind kind = graph.GetNodeKind(node.id);
        ui::Color colour = MaterialFunctionNodeColor(kind);
        // The selected node is painted brighter: an input's (0.30, 0.55, 0.30) becomes (0.42,
        // 0.77, 0.42).
        if (node.id == m_selected) colour = {colour.r * 1.4f, colour.g * 1.4f, colour.b * 1.4f, 1.0f};
        const float x = ox + node.position[0], y = oy + node.position[1];
        draw.FillRoundedRect({x, y, kNodeWidth, kNodeHeight}, colour, 6.0f);
        draw.DrawText(MaterialFunctionNodeTitle(kind), {x + 8.0f, y + 8.0f}, 14.0f, kTitleText);
        char id[32];
        std::snprintf(id, sizeof(id), "id=%u", node.id);
        draw.DrawText(id, {x + 8.0f, y + 28.0f}, 12.0f, kIdText);
    }
    HandleCanvasInput(gui, canvas);
}

}  // namespace zorv::editor
