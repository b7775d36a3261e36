#pragma once
// A behaviour-tree editor's document: one ".zorvbt" node graph, read and
// written as the AI runtime loads it, its edits and its checks. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editor/graphs/behaviortree/BTGraph.h"

namespace zorv::editor {

class BehaviorTreeDocument {
public:
    // The default tree.
    void New();
    // False (`why` the cause) leaves the document as it was.
    bool Read(const nlohmann::json& document, std::string& why);
    // An empty object before the first New or Read.
    nlohmann::json ToJson() const;

    // Null until the first New or Read.
    BTGraph* Graph() { return m_graph.get(); }
    const BTGraph* Graph() const { return m_graph.get(); }
    // The tree holds as many nodes as a document may.
    bool IsFull() const { return m_graph && m_graph->nodes.size() >= BTGraph::kMaxNodes; }

    // The edits; each 0 or false when it changed nothing.
    uint32_t AddNode(uint8_t kind, std::array<float, 2> position);
    bool LinkNodes(uint32_t parent, uint32_t child);
    bool RemoveNode(uint32_t node);

    // Change nothing and report through log lines; the result tells what was logged.
    bool Validate() const;
    bool BuildRuntime() const;

private:
    std::unique_ptr<BTGraph> m_graph;
};

}  // namespace zorv::editor
