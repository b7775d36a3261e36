#pragma once
// Text search over an in-memory node graph: node names, and optionally pin
// names and comment texts, as Find in Blueprints lists them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nodegraph/NodeGraph.h"

namespace zorv::editor {

struct GraphSearchResult {
    uint8_t graphIndex = 0;  // 0 Material Editor, 1 Blueprint Editor
    uint32_t nodeId = 0;     // 0 for a comment
    std::string nodeText;    // the node's name or the comment's text
    std::string graphName;
    std::string match;  // "node name", "pin: <name>" or "comment"
};

struct GraphSearchOptions {
    bool pins = false;
    bool comments = false;
};

// True when `text` holds `query`, ASCII letters compared without case (others exactly); never for an empty query.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view query);

// Appends one result per matching node (its name first, then its input and
// output pins in order) and then one per matching comment.
void SearchNodeGraph(const NodeGraph& graph, std::string_view query, const GraphSearchOptions& options, uint8_t graphIndex,
                     std::string_view graphName, std::vector<GraphSearchResult>& results);

}  // namespace zorv::editor
