/*
 * Builds a small graph in memory, adding all its nodes first and then joining them pin to pin.
 */
#include "visualscript/StarterScriptGraph.h"

#include <string>

namespace zorv::editor {

std::unique_ptr<VScriptGraph> MakeStarterScriptGraph() {
    auto graph = std::make_unique<VScriptGraph>();
    const uint32_t onCreate = graph->AddNode(VScriptNodeKind::OnCreate, {50.0f, 50.0f});
    const uint32_t print = graph->AddNode(VScriptNodeKind::PrintLog, {300.0f, 50.0f});
    const uint32_t text = graph->AddNode(VScriptNodeKind::String, {80.0f, 160.0f});
    graph->SetValue(text, std::string("Hello from a blueprint"));
    // Looked up only after the last AddNode, so no pointer is held while the node list still
    // changes.
    const NodeGraph::Node* a = graph->FindNode(onCreate);
    const NodeGraph::Node* b = graph->FindNode(print);
    const NodeGraph::Node* c = graph->FindNode(text);
    // The catalogue gives these kinds their pins; checked so a changed row cannot index past them.
    if (a && b && c && !a->outputs.empty() && b->inputs.size() >= 2 && !c->outputs.empty()) {
        // Input 0 of the print node takes the execution link and input 1 the message. The ids are
        // copied out before Connect changes the graph.
        const uint32_t aOut = a->outputs[0].id, bExec = b->inputs[0].id, bMessage = b->inputs[1].id, cOut = c->outputs[0].id;
        (void)graph->Connect(onCreate, aOut, print, bExec);
        (void)graph->Connect(text, cOut, print, bMessage);
    }
    return graph;
}

}  // namespace zorv::editor
