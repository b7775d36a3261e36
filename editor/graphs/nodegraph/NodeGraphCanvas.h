#pragma once
// The shared canvas of the node-graph editors. DrawNodeGraph draws nodes,
// pins and links into the current UI window; UpdateNodeGraphInput turns one
// frame of mouse and keyboard into selection, node moves, links, panning,
// deletion and a request for the owner's add-node menu. One canvas unit is one
// pixel. The owner draws its own background and shows its own menu.
// Main thread, inside the UI frame.

#include <array>
#include <cstdint>

#include "nodegraph/NodeGraph.h"
#include "ui/UIDrawContext.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// Owned by the editor that shows the graph, one per editor.
struct NodeGraphCanvasState {
    std::array<float, 2> pan{0.0f, 0.0f};
    uint32_t selectedNode = 0;
    bool draggingNode = false;
    bool pinDragActive = false;
    uint32_t pinDragNode = 0;
    uint32_t pinDragPin = 0;
    bool pinDragFromOutput = false;
    std::array<float, 2> pinDragPos{0.0f, 0.0f};  // end of the dragged link, screen pixels
    bool panning = false;
    // Set by a right press inside; only the owner clears it. Where the press was, in graph space:
    // a node added from the menu goes there.
    bool contextMenuRequested = false;
    std::array<float, 2> contextMenuAt{100.0f, 100.0f};
};

// Pin squares and links (a link takes its output pin's colour).
ui::Color PinTypeColor(uint8_t code);

// `origin` is the canvas rectangle's corner plus the pan. Reads the graph only.
void DrawNodeGraph(ui::Gui& gui, const NodeGraph& graph, std::array<float, 2> origin, uint32_t selectedNode);

// One frame of input over the canvas rectangle; uses the origin rectangle
// corner + pan, which must match DrawNodeGraph's. Also draws the link being
// dragged. A refused link or an empty click changes only the state fields.
void UpdateNodeGraphInput(ui::Gui& gui, NodeGraph& graph, float x, float y, float width, float height,
                          NodeGraphCanvasState& state);

}  // namespace zorv::editor
