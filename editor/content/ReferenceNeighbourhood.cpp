/*
 * Walks the reference graph breadth first from a focus into a node table, then turns the table
 * into sorted columns. The outgoing pass runs first and an entry keeps its first column, so an
 * asset reachable both ways stands on the outgoing side. Both passes share the node limit.
 */
#include "editor/content/ReferenceNeighbourhood.h"

#include <algorithm>

namespace zorv::editor {

// The focus must already be in the table; otherwise a cycle such as A to B to A would add it again
// as its own neighbour.
void ReferenceNeighbourhood::Expand(const std::string& focus, bool outgoing) {
    std::vector<std::string> frontier{focus};
    for (int32_t hop = 1; hop <= kMaxHops && !frontier.empty(); ++hop) {
        std::vector<std::string> next;
        for (const std::string& path : frontier) {
            const std::vector<std::string> neighbours =
                outgoing ? m_graph.GetReferences(path) : m_graph.GetReferencers(path);
            for (const std::string& neighbour : neighbours) {
                if (m_nodes.contains(neighbour)) continue;
                // Ends the whole pass; if the outgoing pass fills the table, the incoming one adds
                // nothing.
                if (m_nodes.size() >= kMaxNodes) return;
                m_nodes.emplace(neighbour, ReferenceNode{outgoing ? hop : -hop, -1});
                next.push_back(neighbour);
            }
        }
        frontier = std::move(next);
    }
}

std::map<int32_t, std::vector<std::string>> ReferenceNeighbourhood::Layout(const AssetReferenceGraph& graph,
                                                                           const std::string& focus,
                                                                           ReferenceNodeTable& nodes) {
    nodes.clear();
    nodes.emplace(focus, ReferenceNode{0, 0});
    ReferenceNeighbourhood neighbourhood(graph, nodes);
    neighbourhood.Expand(focus, true);
    neighbourhood.Expand(focus, false);
    std::map<int32_t, std::vector<std::string>> columns;
    for (const auto& [path, node] : nodes) columns[node.column].push_back(path);
    for (auto& [column, paths] : columns) {
        // The table is unordered, so sorting is what keeps the rows the same from one layout to
        // the next.
        std::sort(paths.begin(), paths.end());
        for (std::size_t i = 0; i < paths.size(); ++i) nodes[paths[i]].row = static_cast<int32_t>(i);
    }
    return columns;
}

}  // namespace zorv::editor
