/*
 * Scans a graph's nodes and then its comments, appending matches to the caller's list without
 * clearing it, so several graphs can be searched into one list. The results hold their own copies
 * of the texts.
 */
#include "nodegraph/NodeGraphSearch.h"

#include <algorithm>

namespace zorv::editor {

namespace {
// Changes only A to Z, independent of the locale; other bytes, such as those of UTF-8 sequences,
// pass through as they are.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view query) {
    // An empty query would match everything: it matches nothing instead.
    if (query.empty() || text.size() < query.size()) return false;
    const auto same = [](char a, char b) { return FoldAscii(a) == FoldAscii(b); };
    return std::search(text.begin(), text.end(), query.begin(), query.end(), same) != text.end();
}

void SearchNodeGraph(const NodeGraph& graph, std::string_view query, const GraphSearchOptions& options, uint8_t graphIndex,
                     std::string_view graphName, std::vector<GraphSearchResult>& results) {
    const auto add = [&](uint32_t id, const std::string& text, std::string match) {
        results.push_back({graphIndex, id, text, std::string(graphName), std::move(match)});
    };
    for (const NodeGraph::Node& node : graph.nodes) {
        if (ContainsIgnoringAsciiCase(node.name, query)) {
            add(node.id, node.name, "node name");
            // A name match settles the node, so its pins add no second result.
            continue;
        }
        if (!options.pins) continue;
        const NodeGraph::Pin* hit = nullptr;
        for (const auto* pins : {&node.inputs, &node.outputs}) {
            for (const NodeGraph::Pin& pin : *pins) {
                if (ContainsIgnoringAsciiCase(pin.name, query)) {
                    hit = &pin;
                    break;
                }
            }
            // Leaves the outer loop too; otherwise a matching output would replace the input
            // already found. For the query "col", a node "Mix" with input "Color" and output
            // "ColorOut" yields just "pin: Color".
            if (hit) break;
        }
        if (hit) add(node.id, node.name, "pin: " + hit->name);
    }
    if (!options.comments) return;
    for (const NodeGraph::Comment& comment : graph.comments)
        if (ContainsIgnoringAsciiCase(comment.title, query)) add(0, comment.title, "comment");
}

}  // namespace zorv::editor
