// Which assets stand around a focus and in which column: hops, cycles, the
// first pass winning, the cut after two hops and on a huge fan-out; and the
// graph's reverse edges the incoming pass walks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/content/AssetReferenceGraph.h"
#include "editor/content/ReferenceNeighbourhood.h"

namespace zorv::editor {
namespace {

using Edges = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Drops the rows so that a case can state its expected result as path and column alone.
std::map<std::string, int32_t> Columns(const ReferenceNodeTable& nodes) {
    std::map<std::string, int32_t> out;
    for (const auto& [path, node] : nodes) out[path] = node.column;
    return out;
}

TEST(ReferenceNeighbourhood, ColumnsAroundTheFocus) {
    struct Case {
        const char* name;
        Edges edges;
        std::map<std::string, int32_t> expected;  // focus is "A"
    };
    // In "both sides", A leads to B and B to C, so the outgoing pass puts C at 2. C also names A,
    // which would put it at -1 in the incoming pass, but an asset already placed is not moved. In
    // the first case X and Y have no link to the focus and never enter the table.
    const Case cases[] = {
        {"no edges: only the focus", {{"X", {"Y"}}}, {{"A", 0}}},
        {"two-asset cycle stays at +1", {{"A", {"B"}}, {"B", {"A"}}}, {{"A", 0}, {"B", 1}}},
        {"chain: the third hop is cut", {{"A", {"B"}}, {"B", {"C"}}, {"C", {"D"}}}, {{"A", 0}, {"B", 1}, {"C", 2}}},
        {"incoming chain", {{"B", {"A"}}, {"C", {"B"}}, {"D", {"C"}}}, {{"A", 0}, {"B", -1}, {"C", -2}}},
        {"shared neighbour added once", {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}},
         {{"A", 0}, {"B", 1}, {"C", 1}, {"D", 2}}},
        {"reached at hop 1 and 2 stands at 1", {{"A", {"B", "C"}}, {"B", {"C"}}}, {{"A", 0}, {"B", 1}, {"C", 1}}},
        {"both sides: outgoing wins", {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}}, {{"A", 0}, {"B", 1}, {"C", 2}}},
        {"self reference", {{"A", {"A"}}}, {{"A", 0}}},
        {"both directions", {{"A", {"M"}}, {"I", {"A"}}}, {{"A", 0}, {"I", -1}, {"M", 1}}},
    };
    for (const Case& c : cases) {
        AssetReferenceGraph graph;
        for (const auto& [asset, refs] : c.edges) graph.SetReferences(asset, refs);
        ReferenceNodeTable nodes;
        // The focus is entered by hand, as Expand is called directly here. Being in the table
        // already, it keeps column 0 when a cycle or a self reference leads back to it.
        nodes.emplace("A", ReferenceNode{0, 0});
        ReferenceNeighbourhood neighbourhood(graph, nodes);
        // The order matters: the outgoing pass runs first, so its columns win for assets found on
        // both sides.
        neighbourhood.Expand("A", true);
        neighbourhood.Expand("A", false);
        EXPECT_EQ(Columns(nodes), c.expected) << c.name;
        // Expansion leaves the row of a node it adds at -1; the numbers come from Layout. The
        // focus has 0 because it was entered with it above.
        for (const auto& [path, node] : nodes)
            EXPECT_EQ(node.row, path == "A" ? 0 : -1) << c.name << ": " << path << " is not numbered by the expansion";
    }
}

TEST(ReferenceNeighbourhood, LayoutSortsEachColumnAndNumbersRows) {
    AssetReferenceGraph graph;
    graph.SetReferences("A", {"c", "b", "B"});
    graph.SetReferences("z", {"A"});
    ReferenceNodeTable nodes{{"stale", ReferenceNode{5, 5}}};
    const auto columns = ReferenceNeighbourhood::Layout(graph, "A", nodes);
    // The names were given as c, b, B and come out in byte order, with the capital first. The row
    // of an asset is its position in its column, so "B" has 0, "b" 1 and "c" 2.
    EXPECT_EQ(columns, (std::map<int32_t, std::vector<std::string>>{{-1, {"z"}}, {0, {"A"}}, {1, {"B", "b", "c"}}}));
    EXPECT_FALSE(nodes.contains("stale")) << "a fresh table every drawing";
    EXPECT_EQ(nodes.at("B").row, 0);
    EXPECT_EQ(nodes.at("b").row, 1);
    EXPECT_EQ(nodes.at("c").row, 2);
    EXPECT_EQ(nodes.at("z").row, 0);
}

TEST(ReferenceNeighbourhood, HugeFanOutAndDenseCyclesStayBounded) {
    AssetReferenceGraph graph;
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i) many.push_back("n" + std::to_string(i));
    graph.SetReferences("A", many);
    // Every hop-1 asset names every other and the focus: a dense cycle.
    std::vector<std::string> back = many;
    back.push_back("A");
    // Fifty assets with 2001 references each give about 100,000 edges, all leading to names that
    // the focus reaches directly.
    for (int i = 0; i < 50; ++i) graph.SetReferences(many[i], back);
    ReferenceNodeTable nodes;
    const auto columns = ReferenceNeighbourhood::Layout(graph, "A", nodes);
    // With 2000 direct neighbours the table fills exactly to its limit, the focus included.
    EXPECT_EQ(nodes.size(), ReferenceNeighbourhood::kMaxNodes);
    EXPECT_EQ(columns.at(0), std::vector<std::string>{"A"});
    // All names here are direct neighbours of the focus. A column of 2 would mean that one cut at
    // the first hop had come back through the second.
    for (const auto& [path, node] : nodes) EXPECT_LE(node.column, 1) << path;
}

TEST(AssetReferenceGraph, ReferencersFollowEveryChange) {
    AssetReferenceGraph graph;
    // The same reference given twice makes one edge, so inst.matinst appears once among the
    // referencers.
    graph.SetReferences("inst.matinst", {"a.zorvmat", "a.zorvmat"});
    graph.SetReferences("mesh.zorvmesh", {"a.zorvmat", "b.zorvmat"});
    EXPECT_EQ(graph.GetReferencers("a.zorvmat"), (std::vector<std::string>{"inst.matinst", "mesh.zorvmesh"}));
    graph.SetReferences("inst.matinst", {"b.zorvmat"});  // a new parent replaces the old edge
    EXPECT_EQ(graph.GetReferencers("a.zorvmat"), std::vector<std::string>{"mesh.zorvmesh"});
    // Referencers stand in the order their edges were made: mesh.zorvmesh named b.zorvmat first,
    // and inst.matinst joined later.
    EXPECT_EQ(graph.GetReferencers("b.zorvmat"), (std::vector<std::string>{"mesh.zorvmesh", "inst.matinst"}));
    // An empty list takes away the edges of the mesh. It then leaves the set of assets, and so
    // does a.zorvmat, which nothing names any more; b.zorvmat stays because inst.matinst still
    // names it.
    graph.SetReferences("mesh.zorvmesh", {});
    EXPECT_TRUE(graph.GetReferencers("a.zorvmat").empty());
    auto all = graph.GetAllAssets();
    // Sorted because the test makes no demand on the order of GetAllAssets.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"b.zorvmat", "inst.matinst"}));
    EXPECT_TRUE(graph.GetReferencers("unknown").empty());
    graph.Clear();
    EXPECT_TRUE(graph.GetAllAssets().empty());
    EXPECT_TRUE(graph.GetReferencers("b.zorvmat").empty());
}

}  // namespace
}  // namespace zorv::editor
