/*
 * Holds one script graph and tells whether it has unsaved changes by comparing its compact JSON
 * with a snapshot taken when it was made, read or saved.
 */
#include "editor/content/BlueprintDocument.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "visualscript/StarterScriptGraph.h"
#include "visualscript/VisualScriptNodeCatalog.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

std::string Compact(const VScriptGraph& graph) {
    // Invalid UTF-8 is replaced in the text; the library's default handler would throw, and
    // IsModified would throw with it.
    return graph.ToJson().dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void BlueprintDocument::New() {
    m_graph = MakeStarterScriptGraph();
    m_snapshot = Compact(*m_graph);
}

bool BlueprintDocument::Read(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a blueprint file";
        return false;
    }
    std::optional<VScriptGraph> graph = VScriptGraph::FromJson(document, &why);
    if (!graph) return false;
    // The previous graph is destroyed here, so pointers taken from Graph() before a successful
    // read no longer hold.
    m_graph = std::make_unique<VScriptGraph>(std::move(*graph));
    // Taken from the graph, not from the input, so a file's spacing does not count as an edit.
    m_snapshot = Compact(*m_graph);
    return true;
}

json BlueprintDocument::ToJson() const { return m_graph ? m_graph->ToJson() : json::object(); }

void BlueprintDocument::MarkSaved() { m_snapshot = Compact(*m_graph); }

// Each call writes out the whole graph, so its cost grows with the document.
bool BlueprintDocument::IsModified() const { return m_graph && Compact(*m_graph) != m_snapshot; }

uint32_t BlueprintDocument::AddNode(VScriptNodeKind kind, std::array<float, 2> position) {
    if (!m_graph) return 0;
    // A document with more nodes would be refused when read back.
    if (m_graph->nodes.size() >= VScriptGraph::kMaxDocumentNodes) {
        core::Log<"Editor">(LogLevel::Warning, "Blueprint Editor: {} not added: a blueprint holds at most {} nodes",
                            GetNodeKindName(kind), VScriptGraph::kMaxDocumentNodes);
        return 0;
    }
    return m_graph->AddNode(kind, position);
}

}  // namespace zorv::editor
