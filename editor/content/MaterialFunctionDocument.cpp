/*
 * Owns one material graph and converts it to and from JSON. The graph is null until Read or Reset
 * puts one in place, and both replace the whole object, so a pointer obtained from Graph() must
 * not be kept across either call.
 */
#include "editor/content/MaterialFunctionDocument.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace zorv::editor {

using nlohmann::json;

MaterialFunctionDocument::MaterialFunctionDocument() = default;
MaterialFunctionDocument::~MaterialFunctionDocument() = default;

bool MaterialFunctionDocument::Read(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // Every function this editor writes has its nodes; without them the file is another document.
    if (!document.contains("nodes")) {
        why = "\"nodes\" is missing";
        return false;
    }
    std::optional<MaterialGraph> graph = MaterialGraph::FromJson(document, &why);
    if (!graph) return false;
    // Reached only after every check has passed; the old graph is destroyed here.
    m_graph = std::make_unique<MaterialGraph>(std::move(*graph));
    return true;
}

json MaterialFunctionDocument::ToJson() const {
    // Without a graph the result holds only the type, which Read would refuse for its missing
    // nodes.
    json document = m_graph ? m_graph->ToJson() : json::object();
    document["type"] = "materialFunction";
    return document;
}

void MaterialFunctionDocument::Reset() {
    m_graph = std::make_unique<MaterialGraph>();
    (void)m_graph->AddNode(MaterialNodeKind::FunctionInput, 60.0f, 100.0f);
    (void)m_graph->AddNode(MaterialNodeKind::FunctionOutput, 420.0f, 100.0f);
}

uint32_t MaterialFunctionDocument::AddInput(const std::array<float, 2>& at) { return AddInterfaceNode(MaterialNodeKind::FunctionInput, at); }

uint32_t MaterialFunctionDocument::AddOutput(const std::array<float, 2>& at) {
    return AddInterfaceNode(MaterialNodeKind::FunctionOutput, at);
}

uint32_t MaterialFunctionDocument::AddInterfaceNode(MaterialNodeKind kind, const std::array<float, 2>& at) {
    // Testing with >= lets the last accepted node bring the graph to exactly kMaxNodes.
    if (!m_graph || m_graph->nodes.size() >= MaterialGraph::kMaxNodes) return 0;
    return m_graph->AddNode(kind, at[0], at[1]);
}

}  // namespace zorv::editor
