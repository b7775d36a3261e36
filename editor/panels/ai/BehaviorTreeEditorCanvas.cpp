// The behaviour-tree editor's canvas: grid, links, node boxes, and the mouse
// editing of the graph (select, drag, pan, link, delete, add-node request).

#include <cmath>
#include <unordered_map>

#include "editor/panels/ai/BehaviorTreeEditor.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

constexpr ui::Color kCanvasFill{0.08f, 0.09f, 0.12f, 1.0f};
constexpr ui::Color kGridLine{0.15f, 0.16f, 0.20f, 1.0f};
constexpr ui::Color kLinkLine{0.60f, 0.70f, 0.95f, 0.90f};
constexpr ui::Color kDraggedLink{1.0f, 1.0f, 0.4f, 0.8f};
constexpr ui::Color kKindText{0.95f, 0.95f, 1.0f, 1.0f};
constexpr ui::Color kSummaryText{0.85f, 0.85f, 0.95f, 1.0f};
constexpr ui::Color kHandle{0.85f, 0.85f, 1.0f, 1.0f};
constexpr float kGridStep = 40.0f;
constexpr float kPinReach = 8.0f;

// Selection brightens the colour by 1.4 and leaves alpha alone. The largest channel here, 0.55,
// becomes 0.77, so none passes 1; a base colour above about 0.71 would.
ui::Color NodeColour(uint8_t kind, bool selected) {
    ui::Color c{0.25f, 0.30f, 0.40f, 1.0f};
    switch (static_cast<BTNodeKind>(kind)) {
        case BTNodeKind::Selector: c = {0.55f, 0.30f, 0.30f, 1.0f}; break;
        case BTNodeKind::Sequence: c = {0.30f, 0.50f, 0.30f, 1.0f}; break;
        case BTNodeKind::Parallel: c = {0.45f, 0.40f, 0.55f, 1.0f}; break;
        case BTNodeKind::Inverter:
        case BTNodeKind::Repeater: c = {0.55f, 0.45f, 0.20f, 1.0f}; break;
        default: break;
    }
    if (selected) {
        c.r *= 1.4f;
        c.g *= 1.4f;
        c.b *= 1.4f;
    }
    return c;
}


}  // namespace

// Pins sit at the middle of the box's top edge (input) and bottom edge (output). With the origin
// at (0, 40), a node at (100, 50) has its input at (180, 90) and its output at (180, 146), each
// hit less than 8 units away on both axes. A pin the node doesn't have is not reported.
BehaviorTreeEditor::PinHit BehaviorTreeEditor::PinAt(float x, float y) const {
    if (!Graph()) return {};
    for (const NodeGraph::Node& node : Graph()->nodes) {
        const float left = m_origin[0] + node.position[0], top = m_origin[1] + node.position[1];
        if (std::fabs(x - (left + kNodeWidth * 0.5f)) >= kPinReach) continue;
        if (!node.outputs.empty() && std::fabs(y - (top + kNodeHeight)) < kPinReach) return {node.id, true};
        if (!node.inputs.empty() && std::fabs(y - top) < kPinReach) return {node.id, false};
    }
    return {};
}

// Returns 0 when no box is under the point, which callers use directly as an empty selection.
uint32_t BehaviorTreeEditor::NodeAt(float x, float y) const {
    if (!Graph()) return 0;
    for (const NodeGraph::Node& node : Graph()->nodes) {
        const ui::Rect box{m_origin[0] + node.position[0], m_origin[1] + node.position[1], kNodeWidth, kNodeHeight};
        if (ui::Inside(box, x, y)) return node.id;
    }
    return 0;
}

// Draws first and handles the mouse afterwards, so a moved node, a new link or a changed selection
// shows on the canvas in the next frame.
void BehaviorTreeEditor::DrawGraphCanvas(ui::Gui& gui, const ui::Rect& rect) {
    if (!Graph()) return;
    ui::UIDrawContext& draw = gui.drawList;
    // Kept in a member because PinAt and NodeAt need the offset the boxes were drawn with; panning
    // further down takes effect at the next draw.
    m_origin = {rect.x + m_canvas.pan[0], rect.y + m_canvas.pan[1]};
    draw.PushScrollingClipRect(rect);
    draw.FillRect(rect, kCanvasFill);
    // The half-unit start centres a line one unit wide on a pixel instead of straddling two. The
    // grid hangs on the column's rectangle, not on m_origin, so it stays put while the nodes pan.
    for (float x = rect.x + 0.5f; x < rect.x + rect.w; x += kGridStep)
        draw.DrawLine({x, rect.y}, {x, rect.y + rect.h}, kGridLine, 1.0f);
    for (float y = rect.y + 0.5f; y < rect.y + rect.h; y += kGridStep)
        draw.DrawLine({rect.x, y}, {rect.x + rect.w, y}, kGridLine, 1.0f);

    const auto corner = [this](const NodeGraph::Node& n) -> ui::Vec2 {
        return {m_origin[0] + n.position[0], m_origin[1] + n.position[1]};
    };
    // Looked up once per frame: a large tree would otherwise cost nodes x links.
    std::unordered_map<uint32_t, const NodeGraph::Node*> byId;
    // The map points at the graph's own nodes, so use it only in the drawing part, before the
    // input code below can delete one.
    byId.reserve(Graph()->nodes.size());
    for (const NodeGraph::Node& node : Graph()->nodes) byId.emplace(node.id, &node);
    const auto find = [&byId](uint32_t id) -> const NodeGraph::Node* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    for (const NodeGraph::Link& link : Graph()->links) {
        const NodeGraph::Node* parent = find(link.fromNode);
        const NodeGraph::Node* child = find(link.toNode);
        // A link whose end is not in the graph is left out of the drawing.
        if (!parent || !child) continue;
        const ui::Vec2 p = corner(*parent), c = corner(*child);
        draw.DrawLine({p.x + kNodeWidth * 0.5f, p.y + kNodeHeight}, {c.x + kNodeWidth * 0.5f, c.y}, kLinkLine, 2.0f);
    }
    if (m_canvas.linking) {
        // Looked up anew each frame, since the node a link was started from may be deleted during
        // the drag.
        if (const NodeGraph::Node* start = Graph()->FindNode(m_canvas.linkFromNode)) {
            const ui::Vec2 s = corner(*start);
            draw.DrawLine({s.x + kNodeWidth * 0.5f, s.y + (m_canvas.linkFromOutput ? kNodeHeight : 0.0f)},
                          {m_canvas.linkEnd[0], m_canvas.linkEnd[1]}, kDraggedLink, 2.0f);
        }
    }
    // Boxes are drawn after the links so that they cover lines passing behind them.
    for (const NodeGraph::Node& node : Graph()->nodes) {
        const ui::Vec2 at = corner(node);
        const uint8_t kind = Graph()->GetNodeKind(node.id);
        draw.FillRoundedRect({at.x, at.y, kNodeWidth, kNodeHeight}, NodeColour(kind, node.id == m_canvas.selectedNode), 6.0f);
        draw.DrawText(BTNodeKindName(kind), {at.x + 8.0f, at.y + 6.0f}, 14.0f, kKindText);
        const BTNodeParams* p = Graph()->GetNodeParams(node.id);
        const std::string summary = p ? BTNodeSummary(kind, *p) : std::string();
        if (!summary.empty()) draw.DrawText(summary, {at.x + 8.0f, at.y + 26.0f}, 12.0f, kSummaryText);
        // The handle is 10 wide from 75, which centres it on 80, half of kNodeWidth; the output's
        // 51 centres it on 56, kNodeHeight. These literals have to follow the two constants, or
        // the handles drift from where PinAt looks.
        if (!node.inputs.empty()) draw.FillRoundedRect({at.x + 75.0f, at.y - 5.0f, 10.0f, 10.0f}, kHandle, 5.0f);
        if (!node.outputs.empty()) draw.FillRoundedRect({at.x + 75.0f, at.y + 51.0f, 10.0f, 10.0f}, kHandle, 5.0f);
    }
    draw.PopClipRect();

    const ui::GuiInput& in = gui.input;
    const float mx = in.mouseX, my = in.mouseY;
    // Popups (the add-node menu) drawn over the canvas take their own clicks.
    if (ui::Inside(rect, mx, my) && !gui.IsMouseOverPopup(mx, my)) {
        if (in.mousePressed[0]) {
            // Pins are tested before boxes because half of a pin's reach lies inside its box; the
            // other way round, such a press would drag the node instead of starting a link.
            const PinHit pin = PinAt(mx, my);
            if (pin.node != 0) {
                m_canvas.linking = true;
                m_canvas.linkFromNode = pin.node;
                m_canvas.linkFromOutput = pin.output;
                m_canvas.linkEnd = {mx, my};
            } else {
                // A press on empty canvas gives 0 and so clears the selection.
                m_canvas.selectedNode = NodeAt(mx, my);
                m_canvas.draggingNode = m_canvas.selectedNode != 0;
            }
        }
        if (in.mousePressed[1] && NodeAt(mx, my) == 0) {
            // The palette searches what is typed next, afresh.
            if (!m_canvas.contextMenuRequested) gui.OpenForTyping(ui::TypingStart::Empty);
            m_canvas.contextMenuRequested = true;
        }
        if (in.mousePressed[2]) m_canvas.panning = true;
    }
    // Outside the test for the canvas area on purpose of the flags: a drag has to begin on the
    // canvas but goes on when the mouse leaves it.
    if (in.mouseDown[0]) {
        if (m_canvas.draggingNode && m_canvas.selectedNode != 0) {
            if (NodeGraph::Node* node = Graph()->FindNode(m_canvas.selectedNode)) {
                // A click without movement must not mark the document changed.
                if (in.mouseDeltaX != 0.0f || in.mouseDeltaY != 0.0f) {
                    // Mouse distance is added unscaled, as the canvas draws graph units one to
                    // one.
                    node->position[0] += in.mouseDeltaX;
                    node->position[1] += in.mouseDeltaY;
                    MarkDirty();
                }
            }
        }
        if (m_canvas.linking) m_canvas.linkEnd = {mx, my};
    }
    if (in.mouseReleased[0]) {
        if (m_canvas.linking) {
            const PinHit end = PinAt(mx, my);
            // A link needs two different nodes and one pin of each sort; output to output or input
            // to input is dropped.
            if (end.node != 0 && end.node != m_canvas.linkFromNode && end.output != m_canvas.linkFromOutput) {
                // The output side is the parent whichever end the drag began at: from node 5's
                // input to node 3's output, or the reverse, both give parent 3 and child 5.
                const uint32_t parent = end.output ? end.node : m_canvas.linkFromNode;
                const uint32_t child = end.output ? m_canvas.linkFromNode : end.node;
                (void)LinkNodes(parent, child);
            }
        }
        // Cleared on a release anywhere, so a drag that ends off the canvas doesn't linger.
        m_canvas.linking = false;
        m_canvas.draggingNode = false;
    }
    if (m_canvas.panning) {
        // Tests the held button, not the release event, so panning also stops if the release was
        // never seen.
        if (in.mouseDown[2]) {
            m_canvas.pan[0] += in.mouseDeltaX;
            m_canvas.pan[1] += in.mouseDeltaY;
        } else {
            m_canvas.panning = false;
        }
    }
    // Not while a text field has the keyboard: Delete edits its text there.
    if (in.keyPressed[ui::GuiKey::Delete] && m_canvas.selectedNode != 0 && !gui.KeyboardTaken()) (void)DeleteSelected();
}

}  // namespace zorv::editor
