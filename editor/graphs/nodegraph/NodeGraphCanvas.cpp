/*
 * Draws a node graph and applies one frame of mouse and keyboard input to it. Both halves place
 * things by adding an origin to the node positions, and both get link ends from the same helpers,
 * so a dragged link starts where a finished one would. The canvas state carries a gesture across
 * frames: a press starts it, held frames advance it and a release ends it. The link being dragged
 * is drawn by the input step, so that step has to run in each frame in which the link should be
 * seen.
 */
#include "editor/graphs/nodegraph/NodeGraphCanvas.h"

#include "ui/Gui.h"

namespace zorv::editor {

namespace {

constexpr ui::Color kBody{0.18f, 0.18f, 0.18f, 0.95f};
constexpr ui::Color kHeaderSelected{0.29f, 0.56f, 1.0f, 1.0f};
constexpr ui::Color kHeader{0.25f, 0.25f, 0.25f, 1.0f};
constexpr ui::Color kBorderSelected{0.29f, 0.56f, 1.0f, 1.0f};
constexpr ui::Color kBorder{0.3f, 0.3f, 0.3f, 1.0f};
constexpr ui::Color kTitle{0.9f, 0.9f, 0.9f, 1.0f};
constexpr ui::Color kPinLabel{0.75f, 0.75f, 0.75f, 1.0f};
// Titles and pin labels at the smallest size the scaled-down glyphs keep every stroke at.
constexpr float kPinLabelSize = 12.0f;
constexpr ui::Color kDraggedLink{1.0f, 1.0f, 0.4f, 0.8f};
constexpr float kW = NodeGraph::kNodeWidth;

// Rows count from 0 and share one spacing for inputs and outputs, so input 2 and output 2 of a
// node are level.
float RowTop(float nodeTop, size_t row) {
    return nodeTop + NodeGraph::kFirstRowTop + NodeGraph::kRowStep * static_cast<float>(row);
}

// The row of a pin in its list; a pin that is not there sits just below the last.
size_t PinRow(const std::vector<NodeGraph::Pin>& pins, uint32_t pinId) {
    // For a node with three pins a missing id gives row 3, so a link to a pin that is gone is
    // still drawn, ending under the list.
    const int i = FindPinIndex(pins, pinId);
    return i < 0 ? pins.size() : static_cast<size_t>(i);
}

// The offsets must agree with the pin squares in DrawNodeGraph. An output square spans 168 to 178
// across and 4 to 14 down its row, so 176 and 5 fall inside it. With origin 20 and a node at 100,
// the link ends at x = 296.
ui::Vec2 OutputEnd(const NodeGraph::Node& node, std::array<float, 2> o, uint32_t pinId) {
    const float x = o[0] + node.position[0], y = o[1] + node.position[1];
    return {x + 176.0f, RowTop(y, PinRow(node.outputs, pinId)) + 5.0f};
}

// The input square spans 2 to 12 across, so an offset of 4 lands inside it.
ui::Vec2 InputEnd(const NodeGraph::Node& node, std::array<float, 2> o, uint32_t pinId) {
    const float x = o[0] + node.position[0], y = o[1] + node.position[1];
    return {x + 4.0f, RowTop(y, PinRow(node.inputs, pinId)) + 5.0f};
}

}  // namespace

// Takes the raw code instead of the enum, so a value outside the listed types still gets a colour,
// the light grey of the default.
ui::Color PinTypeColor(uint8_t code) {
    switch (code) {
        case PinCode(PinType::Float): return {0.6f, 0.6f, 0.6f, 1.0f};
        case PinCode(PinType::Vec3): return {0.9f, 0.9f, 0.3f, 1.0f};
        case PinCode(PinType::Color): return {1.0f, 1.0f, 1.0f, 1.0f};
        case PinCode(PinType::Bool): return {0.9f, 0.3f, 0.3f, 1.0f};
        case PinCode(PinType::Reserved): return {0.3f, 0.5f, 0.9f, 1.0f};
        default: return {0.7f, 0.7f, 0.7f, 1.0f};
    }
}

void DrawNodeGraph(ui::Gui& gui, const NodeGraph& graph, std::array<float, 2> o, uint32_t selectedNode) {
    ui::UIDrawContext& draw = gui.drawList;
    // Nodes are painted in list order, so where two overlap the later one covers the earlier.
    for (const NodeGraph::Node& node : graph.nodes) {
        const float x = o[0] + node.position[0], y = o[1] + node.position[1], h = node.Height();
        const bool selected = node.id == selectedNode;
        draw.FillRoundedRect({x, y, kW, h}, kBody, 4.0f);
        draw.FillRoundedRect({x, y, kW, NodeGraph::kHeaderHeight}, selected ? kHeaderSelected : kHeader, 4.0f);
        draw.DrawText(node.name, {x + 8.0f, y + 3.0f}, kPinLabelSize, kTitle);
        // The border is four one-pixel strips laid inside the node's rectangle, after the body and
        // header so that they stay visible.
        const ui::Color border = selected ? kBorderSelected : kBorder;
        draw.FillRect({x, y, kW, 1.0f}, border);
        draw.FillRect({x, y, 1.0f, h}, border);
        draw.FillRect({x + kW - 1.0f, y, 1.0f, h}, border);
        draw.FillRect({x, y + h - 1.0f, kW, 1.0f}, border);
        for (size_t i = 0; i < node.inputs.size(); ++i) {
            const float row = RowTop(y, i);
            draw.FillRect({x + 2.0f, row + 4.0f, 10.0f, 10.0f}, PinTypeColor(node.inputs[i].type));
            draw.DrawText(node.inputs[i].name, {x + 16.0f, row + 1.0f}, kPinLabelSize, kPinLabel);
        }
        for (size_t i = 0; i < node.outputs.size(); ++i) {
            const float row = RowTop(y, i);
            draw.FillRect({x + 168.0f, row + 4.0f, 10.0f, 10.0f}, PinTypeColor(node.outputs[i].type));
            draw.DrawText(node.outputs[i].name, {x + 120.0f, row + 1.0f}, kPinLabelSize, kPinLabel);
        }
    }
    // Links over the nodes.
    for (const NodeGraph::Link& link : graph.links) {
        const NodeGraph::Node* from = graph.FindNode(link.fromNode);
        const NodeGraph::Node* to = graph.FindNode(link.toNode);
        // A link to a node that is not in the graph is skipped. A missing output pin is tolerated
        // instead: the line takes the Float colour and starts from the row PinRow gives.
        if (!from || !to) continue;
        const int out = FindPinIndex(from->outputs, link.fromPin);
        const uint8_t type = out < 0 ? PinCode(PinType::Float) : from->outputs[static_cast<size_t>(out)].type;
        draw.DrawLine(OutputEnd(*from, o, link.fromPin), InputEnd(*to, o, link.toPin), PinTypeColor(type), 2.0f);
    }
}

void UpdateNodeGraphInput(ui::Gui& gui, NodeGraph& graph, float x, float y, float width, float height,
                          NodeGraphCanvasState& state) {
    const ui::GuiInput& in = gui.input;
    const std::array<float, 2> m{in.mouseX, in.mouseY};
    // Computed once, before this frame's panning, so the hit tests and the dragged link all use
    // the same origin.
    const std::array<float, 2> origin{x + state.pan[0], y + state.pan[1]};
    const bool inside = m[0] >= x && m[0] <= x + width && m[1] >= y && m[1] <= y + height;
    // A drag or pan that began inside goes on when the pointer leaves, so its release is still
    // seen. Otherwise a pointer outside ends the call here, and Delete does nothing either.
    if (!inside && !state.draggingNode && !state.pinDragActive && !state.panning) return;

    if (in.mousePressed[0] && inside) {
        // Pins are tried before nodes because they sit on top of them; in the other order a press
        // on a pin would move the node.
        const NodeGraph::PinHit pin = graph.PinAt(m, origin);
        if (pin.pin != 0) {
            state.pinDragActive = true;
            state.pinDragNode = pin.node;
            state.pinDragPin = pin.pin;
            state.pinDragFromOutput = pin.isOutput != 0;
            state.pinDragPos = m;
        } else if (const uint32_t node = graph.NodeAt(m, origin); node != 0) {
            state.selectedNode = node;
            state.draggingNode = true;
        } else {
            state.selectedNode = 0;
        }
    }
    if (in.mouseDown[0]) {
        if (state.draggingNode && state.selectedNode != 0) {
            if (NodeGraph::Node* node = graph.FindNode(state.selectedNode)) {
                // The node moves by the mouse's travel, so it keeps the point at which it was
                // grabbed.
                node->position[0] += in.mouseDeltaX;
                node->position[1] += in.mouseDeltaY;
            }
        }
        if (state.pinDragActive) state.pinDragPos = m;
    }
    if (in.mouseReleased[0]) {
        if (state.pinDragActive) {
            const NodeGraph::PinHit hit = graph.PinAt(m, origin);
            // Connect takes the output end first, so a drag begun at an input swaps the ends.
            // Dragging from input 5 of node 2 to output 3 of node 1 calls Connect(1, 3, 2, 5).
            // Releasing over the starting node links nothing.
            if (hit.pin != 0 && hit.node != state.pinDragNode) {
                if (state.pinDragFromOutput)
                    (void)graph.Connect(state.pinDragNode, state.pinDragPin, hit.node, hit.pin);
                else
                    (void)graph.Connect(hit.node, hit.pin, state.pinDragNode, state.pinDragPin);
            }
            // Cleared whether or not a link was made, so a release over empty canvas simply drops
            // the line.
            state.pinDragActive = false;
        }
        state.draggingNode = false;
    }
    if (in.mousePressed[2] && inside) state.panning = true;
    if (in.mouseDown[2] && state.panning) {
        state.pan[0] += in.mouseDeltaX;
        state.pan[1] += in.mouseDeltaY;
    }
    if (in.mouseReleased[2]) state.panning = false;
    if (in.mousePressed[1] && inside) {
        // The palette it opens searches what is typed next, afresh; one already open closes instead.
        if (!state.contextMenuRequested) gui.OpenForTyping(ui::TypingStart::Empty);
        state.contextMenuRequested = true;
        // Taking the origin off gives graph space. With the canvas corner at (50, 40), a pan of
        // (30, 0) and the mouse at (400, 300), the result is (320, 260).
        state.contextMenuAt = {m[0] - origin[0], m[1] - origin[1]};
    }
    // A Delete typed into a text field edits the text, never the graph.
    if (in.keyPressed[ui::GuiKey::Delete] && state.selectedNode != 0 && !gui.KeyboardTaken()) {
        graph.RemoveNode(state.selectedNode);
        // Clearing the selection also stops a node drag in progress, because the move above needs
        // a nonzero selection.
        state.selectedNode = 0;
    }
    if (state.pinDragActive) {
        // The starting node may have been deleted during the drag; then nothing is drawn.
        if (const NodeGraph::Node* start = graph.FindNode(state.pinDragNode)) {
            const ui::Vec2 from = state.pinDragFromOutput ? OutputEnd(*start, origin, state.pinDragPin)
                                                          : InputEnd(*start, origin, state.pinDragPin);
            gui.drawList.DrawLine(from, {state.pinDragPos[0], state.pinDragPos[1]}, kDraggedLink, 2.0f);
        }
    }
}

}  // namespace zorv::editor
