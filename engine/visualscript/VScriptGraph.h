#pragma once
// A visual-script ("blueprint") graph: the node-graph model plus each node's
// kind, value and variable name. Built in memory, from a document, or by the
// editor; shared read-only by every instance that runs it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "nodegraph/NodeGraph.h"
#include "visualscript/VScriptValue.h"
#include "visualscript/VisualScriptNodeCatalog.h"

namespace zorv::editor {

class VScriptGraph : public NodeGraph {
public:
    // Beyond these a document is refused: each link is checked against every other for cycles.
    static constexpr size_t kMaxDocumentNodes = 4096;
    static constexpr size_t kMaxDocumentLinks = 16384;

    // A node of the catalogue's kind with its pins; never fails.
    uint32_t AddNode(VScriptNodeKind kind, std::array<float, 2> position);
    using NodeGraph::AddNode;

    // Float (32) for a node without an entry.
    VScriptNodeKind GetKind(uint32_t nodeId) const;
    std::optional<VScriptValue> GetValue(uint32_t nodeId) const;
    const VScriptValue* FindValue(uint32_t nodeId) const;
    void SetValue(uint32_t nodeId, VScriptValue value);
    // Empty when the node has none.
    const std::string& GetVariableName(uint32_t nodeId) const;
    void SetVariableName(uint32_t nodeId, std::string name);

    // What would keep parts of the graph from running; changes nothing.
    std::vector<std::string> Validate() const;

    // The blueprint document {"type": "blueprint", "version": 1, "nodes", "links"}.
    nlohmann::json ToJson() const;
    // None, with the cause in `error`, when a node or link entry has the wrong
    // JSON type; unknown node types are skipped with a warning.
    static std::optional<VScriptGraph> FromJson(const nlohmann::json& document, std::string* error = nullptr);

private:
    std::unordered_map<uint32_t, VScriptNodeKind> m_kinds;
    std::unordered_map<uint32_t, VScriptValue> m_values;
    std::unordered_map<uint32_t, std::string> m_variables;
};

}  // namespace zorv::editor
