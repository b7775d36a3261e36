/*
 * Checks how a node graph is written to JSON and read back. Writing keeps the graph's node ids and
 * names pins by position; reading hands out new ids from 1 and rebuilds the links to match. The
 * reader has two levels of strictness: unknown node types, unusable values and impossible links
 * are dropped one by one, while an entry of the wrong JSON type or too many nodes refuses the
 * whole document with an error text.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/core/CapturedLog.h"
#include "visualscript/VScriptGraph.h"

namespace zorv::editor {
namespace {

using K = VScriptNodeKind;
using nlohmann::json;

// A refused document marks the test as failed but still yields an empty graph, so callers need
// their own size assertion before they index into it. Malformed JSON throws from the parser
// instead.
VScriptGraph Load(const char* text) {
    std::optional<VScriptGraph> g = VScriptGraph::FromJson(json::parse(text));
    EXPECT_TRUE(g.has_value()) << text;
    return g ? *g : VScriptGraph{};
}

TEST(BlueprintDocumentTest, SavedGraphLoadsBackRenumbered) {
    VScriptGraph g;
    for (int i = 0; i < 4; ++i) g.AddNode(K::Add, {0, 0});  // ids 1..4, later removed
    const uint32_t update = g.AddNode(K::OnUpdate, {10, 20});  // 5
    for (int i = 0; i < 3; ++i) g.AddNode(K::Add, {0, 0});  // 6..8
    const uint32_t print = g.AddNode(K::PrintLog, {30.5f, -4});  // 9
    // Leaves ids 5 and 9 with gaps around them, so that kept ids and renumbered ids can't be
    // confused below.
    for (uint32_t id = 1; id <= 8; ++id)
        if (id != update) g.RemoveNode(id);
    g.SetValue(print, std::string("hello"));
    g.SetVariableName(print, "note");
    const uint32_t v = g.AddNode(K::Vec3, {1, 1});
    g.SetValue(v, glm::vec3(1, 2, 3));
    const uint32_t b = g.AddNode(K::Bool, {2, 2});
    g.SetValue(b, true);
    const uint32_t e = g.AddNode(K::String, {3, 3});
    g.SetValue(e, EntityID(5, 1));  // not written
    // Looked up after the last AddNode, so no later insertion can move the nodes these references
    // name.
    const NodeGraph::Node& u = *g.FindNode(update);
    const NodeGraph::Node& p = *g.FindNode(print);
    ASSERT_TRUE(g.Connect(update, u.outputs[0].id, print, p.inputs[0].id));

    const json doc = g.ToJson();
    EXPECT_EQ(doc["type"], "blueprint");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["nodes"][0]["id"], 5);
    // Pins are stored as positions in the node's output and input lists, not as the graph's pin
    // ids, which change on loading.
    EXPECT_EQ(doc["links"][0], json({{"from", 5}, {"fromPin", 0}, {"to", 9}, {"toPin", 0}}));
    EXPECT_FALSE(doc["nodes"][4].contains("value"));

    // Goes through dumped text, so the parser is part of the round trip.
    const VScriptGraph back = Load(doc.dump().c_str());
    ASSERT_EQ(back.nodes.size(), 5u);
    EXPECT_EQ(back.nodes[0].id, 1u);
    EXPECT_EQ(back.nodes[1].id, 2u);
    EXPECT_EQ(back.GetKind(1), K::OnUpdate);
    EXPECT_EQ(back.GetKind(2), K::PrintLog);
    EXPECT_EQ(back.nodes[1].position, (std::array<float, 2>{30.5f, -4}));
    EXPECT_EQ(std::get<std::string>(*back.GetValue(2)), "hello");
    EXPECT_EQ(back.GetVariableName(2), "note");
    EXPECT_EQ(std::get<glm::vec3>(*back.GetValue(3)), glm::vec3(1, 2, 3));
    EXPECT_EQ(std::get<bool>(*back.GetValue(4)), true);
    EXPECT_FALSE(back.GetValue(5).has_value());
    ASSERT_EQ(back.links.size(), 1u);
    // The link follows its nodes to their new ids, 5 to 1 and 9 to 2, and takes the pin ids of the
    // newly built nodes.
    EXPECT_EQ(back.links[0], (NodeGraph::Link{1, back.nodes[0].outputs[0].id, 2, back.nodes[1].inputs[0].id}));
}

TEST(BlueprintDocumentTest, ReaderRules) {
    // Set up before loading, so that the warning about the skipped node is captured.
    test::CapturedLog log;
    // Unknown (lower-case) type skipped with its link; two-number value sets nothing; 7 on a Bool node stays a float.
    const VScriptGraph g = Load(R"({"nodes": [
        {"id": 1, "type": "On Update"},
        {"id": 2, "type": "print log"},
        {"id": 3, "type": "Vec3", "value": [1, 2]},
        {"id": 4, "type": "Bool", "value": 7},
        {"id": 5, "type": "Print Log", "variable": 3},
        {"id": 6, "type": "Vec3", "value": [1, "a", 2]}],
      "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0},
                {"from": 1, "fromPin": 2, "to": 5, "toPin": 1},
                {"from": 1, "fromPin": 1, "to": 5, "toPin": 1},
                {"from": 1, "fromPin": 0, "to": 5, "toPin": -1},
                {"from": 9, "fromPin": 0, "to": 5, "toPin": 0}]})");
    EXPECT_EQ(log.Count("Blueprint: unknown node type 'print log' skipped"), 1u) << log.Dump();
    // Six entries less the skipped one. New ids count just the nodes that were kept, so document
    // ids 3, 4, 5 and 6 are 2, 3, 4 and 5 in the checks below.
    ASSERT_EQ(g.nodes.size(), 5u);
    EXPECT_FALSE(g.GetValue(2).has_value());
    EXPECT_EQ(std::get<float>(*g.GetValue(3)), 7.0f);
    EXPECT_TRUE(VScriptValueToBool(*g.GetValue(3)));
    // A variable name that isn't a string is ignored and doesn't refuse the document.
    EXPECT_EQ(g.GetVariableName(4), "");
    EXPECT_FALSE(g.GetValue(5).has_value());
    // The other four are dropped: one leads to the skipped node, one names output 2, one names
    // input -1, and one starts at id 9, which no entry has.
    ASSERT_EQ(g.links.size(), 1u) << "only the DeltaTime link";
    EXPECT_EQ(g.links[0].fromPin, g.nodes[0].outputs[1].id);

    // Neither a different "type" nor an absent "nodes" list is an error; both give an empty graph.
    EXPECT_TRUE(Load(R"({"type": "something", "nodes": []})").nodes.empty());
    EXPECT_TRUE(Load(R"({"type": "blueprint"})").nodes.empty());
    // A link that would close a cycle or join incompatible pins is dropped by the graph model.
    const VScriptGraph c = Load(R"({"nodes": [{"id": 1, "type": "Add"}, {"id": 2, "type": "Add"}, {"id": 3, "type": "NOT"}],
        "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 2, "fromPin": 0, "to": 1, "toPin": 0},
                  {"from": 3, "fromPin": 0, "to": 1, "toPin": 1}]})");
    // Add 1 to Add 2 stays. The way back from 2 to 1 would close the cycle, and the output of NOT
    // doesn't fit an Add input.
    EXPECT_EQ(c.links.size(), 1u);
}

TEST(BlueprintDocumentTest, EntriesOfTheWrongTypeRefuseTheDocument) {
    // Each text has one entry of the wrong JSON type, in the lists, the nodes or the links. One
    // such entry is enough to lose the whole document, unlike the odd values and names tolerated
    // above.
    const char* bad[] = {
        R"({"nodes": {}})",
        R"({"nodes": {"a": 1}})",
        R"({"nodes": "x"})",
        R"({"nodes": [], "links": {}})",
        R"({"nodes": [5]})",
        R"({"nodes": [{"type": 3}]})",
        R"({"nodes": [{"type": "Add", "id": "1"}]})",
        R"({"nodes": [{"type": "Add", "x": [1]}]})",
        R"({"nodes": [{"type": "Add", "y": null}]})",
        R"({"nodes": [], "links": ["x"]})",
        R"({"nodes": [{"type": "Add"}], "links": [{"from": "1"}]})",
        R"({"nodes": [{"type": "Add"}], "links": [{"toPin": true}]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(VScriptGraph::FromJson(json::parse(text), &error).has_value()) << text;
        // The caller must get a reason with each refusal, not just an empty result.
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    (void)VScriptGraph::FromJson(json::parse(R"({"nodes": {}})"), &error);
    EXPECT_EQ(error, "\"nodes\" is not an array");
    // Numbers of any form are clamped rather than cast out of range.
    const VScriptGraph g = Load(R"({"nodes": [{"id": 1e300, "type": "Float", "x": -1e300, "value": 1e300},
        {"id": 18446744073709551615, "type": "Add"}],
        "links": [{"from": 1e300, "fromPin": 0.9, "to": 18446744073709551615, "toPin": 1e300}]})");
    ASSERT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(g.nodes[0].position[0], -std::numeric_limits<float>::max());
    // 1e300 is beyond the float range of about 3.4e38, where a plain cast would be undefined, so
    // the largest float is stored.
    EXPECT_EQ(std::get<float>(*g.GetValue(1)), std::numeric_limits<float>::max());
    // An absurd pin or node number costs the link, not the document.
    EXPECT_TRUE(g.links.empty());
}

TEST(BlueprintDocumentTest, OversizedDocumentsAreRefused) {
    json doc = {{"nodes", json::array()}};
    for (int i = 0; i < 5000; ++i) doc["nodes"].push_back({{"type", "Add"}});
    std::string error;
    EXPECT_FALSE(VScriptGraph::FromJson(doc, &error).has_value());
    // Matches part of the message only, and the limit itself isn't pinned: the test says just that
    // 5000 nodes exceed it.
    EXPECT_NE(error.find("too many nodes"), std::string::npos);
}

}  // namespace
}  // namespace zorv::editor
