/*
 * Checks the canvas geometry by direct calls, then its input handling and drawing through
 * simulated GUI frames. The geometry tests place nodes at known points and ask NodeAt and PinAt
 * what lies under a position. The CanvasFrames tests prepare the next frame's mouse and keys, run
 * UpdateNodeGraphInput through Step, and read the outcome from the graph and from the canvas
 * state, which carries selection, drags and pan between frames. A drag therefore needs its frames
 * in order: press, move, release.
 */
#include <gtest/gtest.h>

#include "editor/graphs/nodegraph/NodeGraphCanvas.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

using Node = NodeGraph::Node;
using Pin = NodeGraph::Pin;

// Pins go in with id 0 and AddNode numbers them, inputs before outputs: a first node with two
// inputs and one output gets 1, 2 and 3.
Node MakeNode(std::array<float, 2> at, size_t inputs, size_t outputs, uint8_t type = PinCode(PinType::Any)) {
    Node n;
    n.name = "node";
    n.position = at;
    for (size_t i = 0; i < inputs; ++i) n.inputs.push_back(Pin{0, "in", 0, type});
    for (size_t i = 0; i < outputs; ++i) n.outputs.push_back(Pin{0, "out", 1, type});
    return n;
}

TEST(NodeGraphCanvasGeometry, HeightAndPinHitAreas) {
    // The longer pin column sets the height: 32 px plus 20 per row, so 3 inputs beside 1 output
    // give 32 + 3 * 20 = 92.
    EXPECT_FLOAT_EQ(MakeNode({0, 0}, 3, 1).Height(), 92.0f);
    EXPECT_FLOAT_EQ(MakeNode({0, 0}, 0, 0).Height(), 32.0f);

    NodeGraph g;
    const uint32_t id = g.AddNode(MakeNode({100, 50}, 2, 1));  // pins 1, 2 in; 3 out
    const std::array<float, 2> o{10, 20};                      // box at (110, 70)
    struct Case {
        float x, y;
        uint32_t pin;
        uint8_t out;
    };
    // Row 0 top = 70 + 28 = 98; row 1 top = 118. Inputs reach x 112..126, outputs 274..292.
    const Case cases[] = {
        {112, 102, 1, 0},  // input square's left and top edge
        {126, 116, 1, 0},  // grown 4 px right and down
        {109, 102, 0, 0},  // 3 px left of the input square: miss
        {112, 122, 2, 0},  // second row
        {275, 102, 3, 1},  // 3 px left of the output square: hit
        {292, 116, 3, 1},
        {293, 110, 0, 0},
        {200, 110, 0, 0},  // body, no pin
    };
    for (const Case& c : cases) {
        const NodeGraph::PinHit hit = g.PinAt({c.x, c.y}, o);
        EXPECT_EQ(hit.pin, c.pin) << c.x << "," << c.y;
        if (c.pin == 0) continue;
        EXPECT_EQ(hit.node, id);
        EXPECT_EQ(hit.isOutput, c.out);
        // The hit reports the pin's centre, not the mouse position: x = 112 and x = 126 both give
        // 117.
        EXPECT_FLOAT_EQ(hit.x, c.out ? 110 + 173.0f : 110 + 7.0f);
    }
    // Box bounds are inside; one pixel past is not.
    EXPECT_EQ(g.NodeAt({110, 70}, o), id);
    EXPECT_EQ(g.NodeAt({290, 70 + 72}, o), id);
    EXPECT_EQ(g.NodeAt({290.5f, 100}, o), 0u);
}

TEST(NodeGraphCanvasGeometry, OverlapFavoursTheTopBoxButTheFirstPin) {
    NodeGraph g;
    const uint32_t first = g.AddNode(MakeNode({0, 0}, 1, 0));
    const uint32_t second = g.AddNode(MakeNode({0, 0}, 0, 2));
    EXPECT_EQ(g.NodeAt({5, 33}, {0, 0}), second);
    // The second node covers this point but has only outputs, which lie at x 164 to 182. PinAt
    // therefore finds the input of the box underneath: a covering box does not shield the pins
    // below it.
    const NodeGraph::PinHit hit = g.PinAt({5, 33}, {0, 0});
    EXPECT_EQ(hit.node, first);
    EXPECT_EQ(hit.pin, g.nodes[0].inputs[0].id);
}

TEST(NodeGraphCanvasGeometry, PinTypeColours) {
    EXPECT_FLOAT_EQ(PinTypeColor(PinCode(PinType::Vec3)).b, 0.3f);
    EXPECT_FLOAT_EQ(PinTypeColor(PinCode(PinType::Bool)).r, 0.9f);
    EXPECT_FLOAT_EQ(PinTypeColor(PinCode(PinType::Reserved)).b, 0.9f);
    EXPECT_FLOAT_EQ(PinTypeColor(200).r, 0.7f);
}

// Canvas rectangle (100, 50, 500, 400); node A at graph (20, 20) with one
// output, node B at (300, 20) with one input; both Float.
class CanvasFrames : public ui::test::GuiFrames {
protected:
    NodeGraph graph;
    NodeGraphCanvasState state;
    uint32_t a = 0, b = 0;
    static constexpr float kX = 100, kY = 50, kW = 500, kH = 400;

    void SetUp() override {
        GuiFrames::SetUp();
        a = graph.AddNode(MakeNode({20, 20}, 0, 1, PinCode(PinType::Float)));
        b = graph.AddNode(MakeNode({300, 20}, 1, 0, PinCode(PinType::Float)));
    }
    // Runs one input frame. The mouse delta comes from the arguments alone, so a caller that drags
    // must pass the distance as well as move the mouse, and an earlier delta does not carry over.
    void Step(float dx = 0, float dy = 0) {
        next.mouseDeltaX = dx;
        next.mouseDeltaY = dy;
        Frame([&] { UpdateNodeGraphInput(gui, graph, kX, kY, kW, kH, state); });
    }
    // Screen centre of a pin square, from the node's graph corner.
    std::array<float, 2> OutputPin(uint32_t node) const {
        const Node& n = *graph.FindNode(node);
        // Centre of the first output's square: 37 is the 28 px above row 0 plus 9 to the middle of
        // the square. Adding pan keeps the point right on a shifted canvas.
        return {kX + state.pan[0] + n.position[0] + 173, kY + state.pan[1] + n.position[1] + 37};
    }
    std::array<float, 2> InputPin(uint32_t node) const {
        const Node& n = *graph.FindNode(node);
        return {kX + state.pan[0] + n.position[0] + 7, kY + state.pan[1] + n.position[1] + 37};
    }
    void DragFromTo(std::array<float, 2> from, std::array<float, 2> to) {
        MoveMouse(from[0], from[1]);
        Press();
        Step();
        // The press belongs to the first frame only; left set, it would count as a new press at
        // the target.
        next.mousePressed[0] = 0;
        MoveMouse(to[0], to[1]);
        Step(to[0] - from[0], to[1] - from[1]);
        Release();
        Step();
    }
};

TEST_F(CanvasFrames, DraggingBetweenPinsLinksOutputToInputEitherWay) {
    DragFromTo(InputPin(b), OutputPin(a));  // started at the input
    ASSERT_EQ(graph.links.size(), 1u);
    EXPECT_EQ(graph.links[0].fromNode, a);
    EXPECT_EQ(graph.links[0].toNode, b);
    EXPECT_FALSE(state.pinDragActive);

    // Emptied so that the checks after the second drag cannot be met by the first drag's link.
    graph.links.clear();
    DragFromTo(OutputPin(a), InputPin(b));
    ASSERT_EQ(graph.links.size(), 1u);
    EXPECT_EQ(graph.links[0].fromNode, a);
    EXPECT_FALSE(state.draggingNode);
}

TEST_F(CanvasFrames, ReleasesThatMakeNoLink) {
    // Its pins are Float like A's, so a type mismatch cannot be why the drags below make no link.
    const uint32_t c = graph.AddNode(MakeNode({20, 200}, 1, 1, PinCode(PinType::Float)));
    DragFromTo(OutputPin(c), InputPin(c));  // own node
    DragFromTo(OutputPin(a), {kX + 250, kY + 350});  // empty canvas
    DragFromTo(OutputPin(a), OutputPin(c));          // output onto output
    EXPECT_TRUE(graph.links.empty());
    EXPECT_FALSE(state.pinDragActive);
}

TEST_F(CanvasFrames, PressSelectsAndDragsNodesEmptyPressClearsOutsideChangesNothing) {
    DragFromTo({kX + 100, kY + 30}, {kX + 130, kY + 70});  // A's header
    EXPECT_EQ(state.selectedNode, a);
    EXPECT_FLOAT_EQ(graph.FindNode(a)->position[0], 50.0f);
    EXPECT_FLOAT_EQ(graph.FindNode(a)->position[1], 60.0f);

    MoveMouse(kX + kW + 20, kY + 10);  // outside
    Press();
    Step();
    Release();
    Step();
    EXPECT_EQ(state.selectedNode, a);

    // Inside the canvas but below both boxes, which now end at y = 112 for A and 72 for B, so this
    // press clears the selection that the outside press left alone.
    MoveMouse(kX + 250, kY + 350);
    Press();
    Step();
    Release();
    Step();
    EXPECT_EQ(state.selectedNode, 0u);
}

TEST_F(CanvasFrames, DeleteRemovesTheSelectionOnlyWhileTheMouseIsOverTheCanvas) {
    graph.Connect(a, graph.FindNode(a)->outputs[0].id, b, graph.FindNode(b)->inputs[0].id);
    state.selectedNode = b;
    MoveMouse(kX + kW + 20, kY + 10);
    Key(ui::GuiKey::Delete);
    Step();
    EXPECT_NE(graph.FindNode(b), nullptr);  // the frame is ignored outside

    // No node lies under this point: Delete acts on the selection, not on what the mouse is over.
    MoveMouse(kX + 10, kY + 300);
    Key(ui::GuiKey::Delete);
    Step();
    EXPECT_EQ(graph.FindNode(b), nullptr);
    EXPECT_TRUE(graph.links.empty());
    EXPECT_EQ(state.selectedNode, 0u);
    Key(ui::GuiKey::Delete);
    Step();  // nothing selected: nothing happens
    EXPECT_EQ(graph.nodes.size(), 1u);
}

TEST_F(CanvasFrames, RightPressRequestsTheMenuOnlyInsideAndPanSurvivesLeaving) {
    MoveMouse(kX + kW + 5, kY + 5);
    next.mousePressed[1] = next.mouseDown[1] = 1;
    Step();
    EXPECT_FALSE(state.contextMenuRequested);
    MoveMouse(kX + 5, kY + 5);
    next.mousePressed[1] = 1;
    Step();
    EXPECT_TRUE(state.contextMenuRequested);
    next.mouseDown[1] = 0;

    next.mousePressed[2] = next.mouseDown[2] = 1;
    Step();
    next.mousePressed[2] = 0;
    MoveMouse(kX + kW + 40, kY + 5);  // leaves the canvas while panning
    // A pan begun inside goes on outside the canvas and adds the delta unscaled: 0 + 40 = 40.
    Step(40, 0);
    EXPECT_TRUE(state.panning);
    EXPECT_FLOAT_EQ(state.pan[0], 40.0f);
    next.mouseDown[2] = 0;
    next.mouseReleased[2] = 1;
    // The release must be noticed outside as well, or the canvas would go on panning with no
    // button held.
    Step();
    EXPECT_FALSE(state.panning);
    EXPECT_TRUE(state.contextMenuRequested);  // only the owner clears it
}

TEST_F(CanvasFrames, DrawPutsLinksOverNodesAndMissingPinsBelowTheLastRow) {
    // Pushed straight into the list, past the checks of Connect, because pin 999 does not exist on
    // B.
    graph.links.push_back({a, graph.FindNode(a)->outputs[0].id, b, 999});
    Frame([&] { DrawNodeGraph(gui, graph, {kX, kY}, a); });
    const ui::LineCmd* line = nullptr;
    size_t lastRect = 0, lineIndex = 0;
    for (size_t i = 0; i < gui.drawList.commands.size(); ++i) {
        const ui::DrawCommand& c = gui.drawList.commands[i];
        if (c.Kind() == ui::DrawCommandKind::Line) {
            line = &c.As<ui::LineCmd>();
            lineIndex = i;
        } else if (c.Kind() == ui::DrawCommandKind::FillRect || c.Kind() == ui::DrawCommandKind::FillRoundedRect) {
            lastRect = i;
        }
    }
    ASSERT_NE(line, nullptr);
    // The indices give the drawing order, and later commands cover earlier ones, so no filled box
    // is painted after the line.
    EXPECT_GT(lineIndex, lastRect);
    // With no pan the line runs from (100 + 20 + 176, 50 + 20 + 28 + 5) = (296, 103) to (404,
    // 123). The unknown pin is drawn at row 1, although B has only row 0.
    EXPECT_FLOAT_EQ(line->from.x, kX + 20 + 176);
    EXPECT_FLOAT_EQ(line->from.y, kY + 20 + 28 + 5);
    EXPECT_FLOAT_EQ(line->to.x, kX + 300 + 4);
    EXPECT_FLOAT_EQ(line->to.y, kY + 20 + 28 + 20 + 5);  // one row below B's only input
    EXPECT_FLOAT_EQ(line->color.r, 0.6f);                 // Float
    EXPECT_NE(FindText("node"), nullptr);
}

}  // namespace
}  // namespace zorv::editor
