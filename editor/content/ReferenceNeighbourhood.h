#pragma once
// Which assets the inspector's References tab shows around a focus, and in
// which column: outgoing hops to the right, incoming to the left, at most two
// hops each way. Owns nothing; main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/content/AssetReferenceGraph.h"

namespace zorv::editor {

struct ReferenceNode {
    int32_t column = 0;  // signed hop distance from the focus
    int32_t row = -1;    // place within the column; -1 until the rows are numbered
};

using ReferenceNodeTable = std::unordered_map<std::string, ReferenceNode>;

class ReferenceNeighbourhood {
public:
    static constexpr int32_t kMaxHops = 2;
    // A hub naming thousands of assets would fill the canvas and the frame; the table stops here.
    static constexpr std::size_t kMaxNodes = 256;

    ReferenceNeighbourhood(const AssetReferenceGraph& graph, ReferenceNodeTable& nodes) : m_graph(graph), m_nodes(nodes) {}

    // Adds the assets one or two hops from `focus` (outgoing edges when `outgoing`)
    // that are not in the table yet; an entry already there is never changed.
    void Expand(const std::string& focus, bool outgoing);

    // A fresh table for `focus`: the focus at (0, 0), the outgoing pass, the incoming pass,
    // then each column sorted by path with its rows numbered. Returns the columns in order.
    static std::map<int32_t, std::vector<std::string>> Layout(const AssetReferenceGraph& graph, const std::string& focus,
                                                              ReferenceNodeTable& nodes);

private:
    const AssetReferenceGraph& m_graph;
    ReferenceNodeTable& m_nodes;
};

}  // namespace zorv::editor
