// Node-graph canvas frame cost: one UI frame drawing a 500-node graph with
// 499 links on the shared canvas and taking that frame's input, against an
// empty UI frame in the same loop; the ratio is what the canvas adds.

#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "editor/graphs/nodegraph/NodeGraphCanvas.h"
#include "ui/Gui.h"
#include "ui/UIFontChoice.h"

namespace {

using Clock = std::chrono::steady_clock;
using zorv::editor::NodeGraph;

// Builds one chained graph, then times a full UI frame that handles input and draws it, followed
// by a frame with no content on a second Gui. Both Guis share a font and receive the same input,
// so the difference between the two sums comes from the window and canvas work. Graph, font and
// canvas state are set up once, outside the timing.
constexpr int kNodes = 500;
// 25 columns give 20 rows: node 27 lands at (440, 110) and node 499 at (5280, 2090), so the graph
// is larger than the 1920 by 1080 frame.
constexpr int kColumns = 25;

NodeGraph MakeGraph() {
    NodeGraph graph;
    uint32_t previousNode = 0, previousOut = 0;
    for (int i = 0; i < kNodes; ++i) {
        NodeGraph::Node node;
        node.name = "Node " + std::to_string(i);
        node.position = {static_cast<float>(i % kColumns) * 220.0f, static_cast<float>(i / kColumns) * 110.0f};
        node.inputs.push_back({0, "A", 0, zorv::editor::PinCode(zorv::editor::PinType::Float)});
        node.inputs.push_back({0, "B", 0, zorv::editor::PinCode(zorv::editor::PinType::Float)});
        node.outputs.push_back({0, "Out", 1, zorv::editor::PinCode(zorv::editor::PinType::Float)});
        const uint32_t id = graph.AddNode(node);
        // Pin ids are read back from the stored node because the local copy was filled with zeros.
        // The pointer is used only before the next AddNode.
        const NodeGraph::Node* added = graph.FindNode(id);
        // Zero means there is no previous node yet, so the first pass adds no link. Later passes
        // join the previous output to this node's first input, leaving B unconnected.
        if (previousNode != 0) graph.links.push_back({previousNode, previousOut, id, added->inputs[0].id});
        previousNode = id;
        previousOut = added->outputs[0].id;
    }
    return graph;
}

void BM_NodeGraphCanvasFrameOf500Nodes(benchmark::State& state) {
    // Declared before both Guis, which keep its address, so it outlives them.
    zorv::ui::Font font;
    font.LoadFromMemory(zorv::ui::GetBuiltinFontData(), zorv::ui::GetBuiltinFontSize(), 64.0f, 1024);
    zorv::ui::Gui gui;
    gui.font = &font;
    zorv::ui::Gui empty;
    empty.font = &font;
    zorv::ui::GuiInput input;
    // Places the mouse inside the canvas rectangle.
    input.mouseX = 700.0f;
    input.mouseY = 400.0f;
    NodeGraph graph = MakeGraph();
    zorv::editor::NodeGraphCanvasState canvas;
    canvas.selectedNode = graph.nodes[kNodes / 2].id;

    double canvasSeconds = 0.0, emptySeconds = 0.0;
    size_t commands = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        gui.NewFrame(input, 1920.0f, 1080.0f);
        gui.Begin("Graph", {0.0f, 0.0f, 1920.0f, 1080.0f}, 0);
        // Input runs before drawing, so the draw uses the pan and selection as this frame left
        // them.
        zorv::editor::UpdateNodeGraphInput(gui, graph, 0.0f, 0.0f, 1920.0f, 1080.0f, canvas);
        zorv::editor::DrawNodeGraph(gui, graph, canvas.pan, canvas.selectedNode);
        gui.End();
        gui.EndFrame();
        const auto t1 = Clock::now();
        // Overwritten each pass, so the counter reports the last frame, not a sum.
        commands = gui.drawList.commands.size();
        empty.NewFrame(input, 1920.0f, 1080.0f);
        empty.EndFrame();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(gui.drawList.commands.data());
        benchmark::DoNotOptimize(empty.drawList.commands.data());
        canvasSeconds += std::chrono::duration<double>(t1 - t0).count();
        emptySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["canvas_frame_us"] = canvasSeconds / n * 1e6;
    state.counters["empty_frame_us"] = emptySeconds / n * 1e6;
    state.counters["canvas_vs_empty"] = emptySeconds > 0.0 ? canvasSeconds / emptySeconds : 0.0;
    state.counters["draw_commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_NodeGraphCanvasFrameOf500Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
