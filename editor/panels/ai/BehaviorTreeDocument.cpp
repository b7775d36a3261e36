/*
 * Holds one behaviour-tree graph and puts a null check in front of it: edits and checks answer 0
 * or false while there is no graph. New and Read replace the whole graph, so pointers taken from
 * the former one end with it. Validate tests the structure, while BuildRuntime makes a runtime
 * tree, reports on it and lets it go on return.
 */
#include "editor/panels/ai/BehaviorTreeDocument.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;

void BehaviorTreeDocument::New() { m_graph = std::make_unique<BTGraph>(BTGraph::CreateDefault()); }

bool BehaviorTreeDocument::Read(const nlohmann::json& document, std::string& why) {
    // Parsed into a local first, so a document that fails to load leaves the current graph in
    // place.
    std::unique_ptr<BTGraph> graph = BTGraph::FromJson(document, why);
    if (!graph) return false;
    m_graph = std::move(graph);
    return true;
}

nlohmann::json BehaviorTreeDocument::ToJson() const { return m_graph ? m_graph->ToJson() : nlohmann::json::object(); }

uint32_t BehaviorTreeDocument::AddNode(uint8_t kind, std::array<float, 2> position) {
    if (!m_graph || IsFull()) return 0;
    return m_graph->AddNode(kind, position[0], position[1]);
}

bool BehaviorTreeDocument::LinkNodes(uint32_t parent, uint32_t child) { return m_graph && m_graph->ConnectChild(parent, child); }

bool BehaviorTreeDocument::RemoveNode(uint32_t node) {
    // Id 0 stands for no node, which is what an empty selection passes in.
    if (!m_graph || node == 0) return false;
    m_graph->RemoveBTNode(node);
    return true;
}

bool BehaviorTreeDocument::Validate() const {
    if (!m_graph) return false;
    // Tested before the general check so that a wrong number of roots gets its own message.
    if (m_graph->FindRoot() == 0) {
        Log<"Editor">(LogLevel::Warning, "BT Validate: graph has zero or multiple roots");
        return false;
    }
    // Validate also fails a link whose node or pin is missing; the message names the commoner cause.
    if (!m_graph->Validate()) {
        Log<"Editor">(LogLevel::Warning, "BT Validate: graph contains a cycle");
        return false;
    }
    Log<"Editor">(LogLevel::Info, "BT Validate: OK ({} nodes)", m_graph->nodes.size());
    return true;
}

bool BehaviorTreeDocument::BuildRuntime() const {
    if (!m_graph) return false;
    std::string why;
    const std::unique_ptr<ai::BehaviorTree> tree = BTRuntimeLoader::BuildFromGraph(*m_graph, &why);
    if (tree && tree->root) {
        Log<"Editor">(LogLevel::Info, "BT Runtime built \u2014 root '{}'", tree->root->name);
        return true;
    }
    Log<"Editor">(LogLevel::Warning, "BT Runtime build failed (no root)");
    if (!why.empty()) Log<"Editor">(LogLevel::Warning, "BT Runtime build: {}", why);
    return false;
}

}  // namespace zorv::editor
