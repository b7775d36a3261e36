/*
 * Checks how material graphs are written to JSON and read back. The round trip shows that nodes
 * are renumbered from 1 in document order and that links, stored by node id and pin position,
 * follow them. The other tests draw the line between what the reader tolerates and what it
 * refuses: absent members take defaults and links that lead nowhere are dropped, while wrong
 * types, unknown kinds and oversized lists reject the whole document with a cause.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/graphs/material/MaterialGraph.h"

namespace zorv::editor {
namespace {

using K = MaterialNodeKind;
using nlohmann::json;

// For documents that must read. A refusal is recorded with its cause and an empty graph is
// returned, so the caller goes on and its own checks fail too.
MaterialGraph Read(const std::string& text) {
    std::string why;
    std::optional<MaterialGraph> g = MaterialGraph::FromJson(json::parse(text), &why);
    EXPECT_TRUE(g.has_value()) << why << " in " << text;
    return g ? std::move(*g) : MaterialGraph{};
}

TEST(MaterialGraphJson, WritingThenReadingKeepsNodesDataFunctionsAndLinks) {
    MaterialGraph g;
    g.AddNode(K::Time, 9, 9);
    g.RemoveNode(1);  // ids in the document are not 1.., and reading renumbers them
    const uint32_t out = g.AddNode(K::Output, 400, 200);
    const uint32_t tex = g.AddNode(K::Texture, -5.5f, 3);
    const uint32_t k = g.AddNode(K::Constant, 1, 2);
    const uint32_t call = g.AddNode(K::FunctionCall, 7, 8);
    g.FindNode(call)->subGraphAssetPath = "Funcs/Wobble.zorvmatfn";
    MaterialNodeData td;
    td.texture = "T/a.png";
    td.tiling = {2, 3};
    g.SetNodeData(tex, td);
    MaterialNodeData kd;
    kd.value = {0.25f, 0.5f, 0.75f, 1};
    g.SetNodeData(k, kd);
    // Connect takes pin ids, found here by position. The document stores the positions instead, so
    // this link must come out as fromPin 1 and toPin 4; positions stay valid when reading hands
    // out new ids.
    ASSERT_TRUE(g.Connect(tex, g.FindNode(tex)->outputs[1].id, out, g.FindNode(out)->inputs[4].id));
    ASSERT_TRUE(g.Connect(k, g.FindNode(k)->outputs[0].id, out, g.FindNode(out)->inputs[0].id));

    const json doc = g.ToJson();
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["nodes"][1]["type"], "Texture");
    EXPECT_FALSE(doc["nodes"][1].contains("value")) << "only Constants carry a value";
    EXPECT_EQ(doc["links"][0], json({{"from", tex}, {"fromPin", 1}, {"to", out}, {"toPin", 4}}));

    const MaterialGraph back = Read(doc.dump());
    ASSERT_EQ(back.nodes.size(), 4u);
    EXPECT_EQ(back.nodes[0].id, 1u) << "renumbered from 1";
    EXPECT_EQ(back.GetNodeKind(2), K::Texture);
    EXPECT_EQ(back.nodes[1].position, (std::array<float, 2>{-5.5f, 3}));
    EXPECT_EQ(back.GetNodeData(2).texture, "T/a.png");
    EXPECT_EQ(back.GetNodeData(2).tiling, (std::array<float, 2>{2, 3}));
    EXPECT_EQ(back.GetNodeData(3).value, kd.value);
    EXPECT_EQ(back.nodes[3].subGraphAssetPath, "Funcs/Wobble.zorvmatfn");
    // The removed Time node had id 1, so the Output, Texture and Constant were 2, 3 and 4 when
    // written. Read back they are 1, 2 and 3, and both ends of each link must have moved with
    // them.
    EXPECT_EQ(back.ToJson()["links"], json::parse(R"([{"from":2,"fromPin":1,"to":1,"toPin":4},{"from":3,"fromPin":0,"to":1,"toPin":0}])"));
}

TEST(MaterialGraphJson, ReadingDropsOrDefaultsWhatIsMisshapen) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<K> kinds;
        size_t links;
    };
    // In the integer form nodeType goes before mtype: 3 with 9 gives Add, while 9 alone gives
    // Fresnel. A node with neither is read as a Constant.
    const std::vector<Case> cases = {
        {"no nodes", R"({"version": 1})", {}, 0},
        {"older integer kinds",
         R"({"nodes": [{"nodeType": 2}, {"mtype": 9}, {"x": 4}, {"nodeType": 3, "mtype": 9}]})",
         {K::Texture, K::Fresnel, K::Constant, K::Add},
         0},
        {"pin indices out of range",
         R"({"nodes": [{"id": 5, "type": "Output"}, {"id": 6, "type": "Constant"}],
             "links": [{"from": 6, "fromPin": 0, "to": 5, "toPin": 17}, {"from": 6, "to": 5, "toPin": 0},
                       {"from": 6, "fromPin": 0, "to": 5, "toPin": 16}, {"from": 7, "fromPin": 0, "to": 5, "toPin": 1}]})",
         {K::Output, K::Constant},
         1},
        {"the later of two nodes with one id wins",
         R"({"nodes": [{"id": 1, "type": "Output"}, {"id": 2, "type": "Constant"}, {"id": 2, "type": "Fresnel"}],
             "links": [{"from": 2, "fromPin": 0, "to": 1, "toPin": 1}]})",
         {K::Output, K::Constant, K::Fresnel},
         1},
    };
    for (const Case& c : cases) {
        const MaterialGraph g = Read(c.text);
        std::vector<K> kinds;
        for (const GraphNode& n : g.nodes) kinds.push_back(g.GetNodeKind(n.id));
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_EQ(g.links.size(), c.links) << c.name;
        // Picks out the duplicate id case, the one with three nodes and one link. Both nodes stay
        // under new ids of their own, and the link must start at the third, the later holder of id
        // 2.
        if (c.links == 1 && c.kinds.size() == 3) EXPECT_EQ(g.links[0].fromNode, 3u) << c.name;
    }
    // Neither node has an id, so they are addressed by their place, 1 and 2. A missing value reads
    // as white and a missing tiling as 1 x 1.
    const MaterialGraph d = Read(R"({"nodes": [{"type": "Constant"}, {"type": "Texture"}]})");
    EXPECT_EQ(d.GetNodeData(1).value, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(d.GetNodeData(2).tiling, (std::array<float, 2>{1, 1}));
}

TEST(MaterialGraphJson, MembersOfTheWrongTypeOrBeyondTheBoundsRefuseTheDocument) {
    struct Case {
        json doc;
        const char* why;
    };
    json many = {{"nodes", json::array()}};
    // Running from 0 through the limit makes one entry too many. An empty object is a readable
    // node, as all its members may be absent, so the count is what refuses this document.
    for (size_t i = 0; i <= MaterialGraph::kMaxNodes; ++i) many["nodes"].push_back(json::object());
    json manyLinks = {{"nodes", json::array()}, {"links", json::array()}};
    for (size_t i = 0; i <= MaterialGraph::kMaxLinks; ++i) manyLinks["links"].push_back(json::object());
    const std::vector<Case> cases = {
        {json::parse(R"({"nodes": [{"type": "Constant", "x": "left"}]})"), "node 0: \"x\" is not a number"},
        {json::parse(R"({"nodes": [{"type": 3}]})"), "node 0: \"type\" is not a string"},
        {json::parse(R"({"nodes": [{"nodeType": 300}]})"), "node 0: \"nodeType\" is out of range"},
        {json::parse(R"({"nodes": [{"type": "Texture"}, 5]})"), "node 1: is not an object"},
        // A kind this editor does not know would be lost on Save, and its links with it.
        {json::parse(R"({"nodes": [{"id": 1, "type": "Output"}, {"id": 2, "type": "Texure"}],
                         "links": [{"from": 2, "fromPin": 0, "to": 1, "toPin": 0}]})"),
         "node 1: unknown kind \"Texure\""},
        {json::parse(R"({"nodes": [{"nodeType": 2}, {"mtype": 13}]})"), "node 1: unknown kind 13"},
        {json::parse(R"({"nodes": [{"type": "Texture", "texture": ["a"]}]})"), "node 0: \"texture\""},
        {json::parse(R"({"nodes": [], "links": [{"from": "1"}]})"), "link 0: \"from\""},
        {json::parse(R"({"nodes": [], "links": [{"toPin": 0.5}]})"), "link 0: \"toPin\""},
        // A member of another shape would be written back as its default: the document does not read whole.
        {json::parse("[1, 2]"), "is not an object"},
        {json::parse(R"({"nodes": {}})"), "\"nodes\": is not an array"},
        {json::parse(R"({"nodes": [], "links": 5})"), "\"links\": is not an array"},
        {json::parse(R"({"nodes": [{"type": "Constant", "value": [0.5, 0.5, 0.5]}]})"), "node 0: \"value\" is not four numbers"},
        {json::parse(R"({"nodes": [{"type": "Constant", "value": [1, 2, 3, "x"]}]})"), "node 0: \"value\""},
        {json::parse(R"({"nodes": [{"type": "Texture", "tiling": [2]}]})"), "node 0: \"tiling\" is not two numbers"},
        {many, "more than 4096 nodes"},
        {manyLinks, "more than 16384 links"},
    };
    // Each cause is searched for as a part of the message, so a row can give just the place and
    // the member where the full wording does not matter.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(MaterialGraph::FromJson(c.doc, &why).has_value()) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace zorv::editor
