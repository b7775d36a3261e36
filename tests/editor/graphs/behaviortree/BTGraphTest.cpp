// The behaviour-tree editor's graph: what it writes the AI runtime builds
// unchanged, what it reads back is what it wrote, and hostile documents (wrong
// types, too many nodes or links, too deep, cycles, second parents) are
// refused or cut before anything is built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/BehaviorTree.h"
#include "ai/BehaviorTreeFile.h"
#include "editor/graphs/behaviortree/BTGraph.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

uint8_t K(BTNodeKind kind) { return static_cast<uint8_t>(kind); }

// A chain of `depth` Inverters, each under the one before.
json Chain(size_t depth) {
    json nodes = json::array(), links = json::array();
    for (size_t i = 1; i <= depth; ++i) {
        nodes.push_back({{"id", i}, {"btType", 3}, {"pos", {0, static_cast<double>(i) * 60}}});
        if (i > 1) links.push_back({{"from", i - 1}, {"to", i}});
    }
    return {{"nodes", nodes}, {"links", links}};
}

TEST(BTGraph, WhatItWritesTheRuntimeBuildsAndItReadsBackUnchanged) {
    BTGraph graph;
    const uint32_t root = graph.AddBTNode(K(BTNodeKind::Sequence), {100, 0});
    const uint32_t parallel = graph.AddBTNode(K(BTNodeKind::Parallel), {0, 100});
    const uint32_t wait = graph.AddBTNode(K(BTNodeKind::Wait), {0, 200});
    const uint32_t log = graph.AddBTNode(K(BTNodeKind::LogMessage), {200, 100});
    const uint32_t set = graph.AddBTNode(K(BTNodeKind::BlackboardSet), {300, 100});
    graph.FindParams(parallel)->successThreshold = 2;
    graph.FindParams(wait)->waitDuration = 1.5f;
    graph.FindParams(log)->logMessage = "say \"hi\"";
    graph.FindParams(set)->blackboardKey = "mood";
    graph.FindParams(set)->blackboardValue = "calm";
    ASSERT_TRUE(graph.ConnectChild(root, parallel));
    ASSERT_TRUE(graph.ConnectChild(parallel, wait));
    ASSERT_TRUE(graph.ConnectChild(root, log));
    ASSERT_TRUE(graph.ConnectChild(root, set));

    const json document = graph.ToJson();
    EXPECT_EQ(document["type"], "behaviorTree");
    EXPECT_EQ(document["nodes"][2]["params"]["waitDuration"], 1.5);

    std::string error;
    const std::unique_ptr<ai::BehaviorTree> tree = ai::BuildBehaviorTree(json::parse(document.dump()), &error);
    ASSERT_TRUE(tree->root) << error;
    EXPECT_EQ(tree->root->name, "Sequence");
    ASSERT_EQ(tree->root->children.size(), 3u) << "children in x order";
    auto* built = dynamic_cast<ai::ParallelNode*>(tree->root->children[0].get());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->successThreshold, 2u);
    ASSERT_EQ(built->children.size(), 1u);
    auto* builtWait = dynamic_cast<ai::WaitNode*>(built->children[0].get());
    ASSERT_NE(builtWait, nullptr);
    EXPECT_FLOAT_EQ(builtWait->duration, 1.5f);

    std::string why;
    const std::unique_ptr<BTGraph> back = BTGraph::FromJson(json::parse(document.dump()), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->ToJson(), document) << "a read and a write change nothing";
    EXPECT_EQ(back->ParentOf(wait), parallel);
    EXPECT_EQ(back->FindParams(log)->logMessage, "say \"hi\"");
    const uint32_t added = back->AddBTNode(K(BTNodeKind::Wait), {0, 0});
    EXPECT_GT(added, set) << "new ids never reuse a read one";
}

TEST(BTGraph, ConnectChildKeepsOneParentNoCyclesAndLeavesWithoutChildren) {
    BTGraph g;
    const uint32_t a = g.AddBTNode(K(BTNodeKind::Selector), {0, 0});
    const uint32_t b = g.AddBTNode(K(BTNodeKind::Sequence), {0, 0});
    const uint32_t c = g.AddBTNode(K(BTNodeKind::Sequence), {0, 0});
    const uint32_t leaf = g.AddBTNode(K(BTNodeKind::Wait), {0, 0});
    EXPECT_TRUE(g.FindNode(leaf)->outputs.empty()) << "a leaf takes no children";
    struct Row {
        const char* what;
        uint32_t parent, child;
        bool linked;
    };
    const std::vector<Row> rows = {
        {"a -> b", a, b, true},          {"b -> c", b, c, true},       {"again", b, c, false},
        {"second parent", a, c, false},  {"closes a cycle", c, a, false}, {"itself", a, a, false},
        {"from a leaf", leaf, a, false}, {"missing node", a, 99, false}, {"c -> leaf", c, leaf, true},
    };
    for (const Row& r : rows) EXPECT_EQ(g.ConnectChild(r.parent, r.child), r.linked) << r.what;
    EXPECT_EQ(g.links.size(), 3u);
    g.RemoveBTNode(b);
    EXPECT_EQ(g.links.size(), 1u) << "the links touching the removed node go with it";
    EXPECT_EQ(g.ParentOf(c), 0u);
    EXPECT_EQ(g.FindParams(b), nullptr);
    EXPECT_EQ(g.GetKind(b), K(BTNodeKind::CustomTask)) << "no recorded kind counts as Custom Task";
}

TEST(BTGraph, HostileDocumentsAreRefusedWithTheirCause) {
    json tooMany = {{"nodes", json::array()}};
    for (size_t i = 1; i <= BTGraph::kMaxNodes + 1; ++i) tooMany["nodes"].push_back({{"id", i}});
    json manyLinks = {{"nodes", {{{"id", 1}}}}, {"links", json::array()}};
    for (size_t i = 0; i <= BTGraph::kMaxLinks; ++i) manyLinks["links"].push_back({{"from", 1}, {"to", 1}});
    struct Row {
        const char* what;
        json document;
        std::string why;  // empty: read
    };
    const std::vector<Row> rows = {
        {"an array", json::array(), "no \"nodes\" list"},
        {"nodes an object", {{"nodes", json::object()}}, "no \"nodes\" list"},
        {"links a number", {{"nodes", json::array()}, {"links", 3}}, "\"links\" is not a list"},
        {"node a string", {{"nodes", {"x"}}}, "node 0: not an object"},
        {"id missing", {{"nodes", {{{"btType", 1}}}}}, "node 0: \"id\" is missing"},
        {"id text", {{"nodes", {{{"id", "1"}}}}}, "node 0: \"id\""},
        {"id zero", {{"nodes", {{{"id", 0}}}}}, "node 0: \"id\" 0 is not a node id"},
        {"id negative", {{"nodes", {{{"id", -4}}}}}, "node 0: \"id\""},
        {"id twice", {{"nodes", {{{"id", 2}}, {{"id", 2}}}}}, "node 1: id 2 is used twice"},
        {"kind too big", {{"nodes", {{{"id", 1}, {"btType", 300}}}}}, "\"btType\" 300 is not a node kind"},
        {"pos one number", {{"nodes", {{{"id", 1}, {"pos", {1}}}}}}, "\"pos\" is not two numbers"},
        {"pos text", {{"nodes", {{{"id", 1}, {"pos", {"a", 1}}}}}}, "\"pos\" is not two numbers"},
        {"params a list", {{"nodes", {{{"id", 1}, {"params", json::array()}}}}}, "\"params\" is not an object"},
        {"duration text", {{"nodes", {{{"id", 1}, {"params", {{"waitDuration", "2"}}}}}}}, "\"waitDuration\""},
        {"message number", {{"nodes", {{{"id", 1}, {"params", {{"logMessage", 5}}}}}}}, "\"logMessage\""},
        {"link a number", {{"nodes", {{{"id", 1}}}}, {"links", {7}}}, "link 0: not an object"},
        {"link from text", {{"nodes", {{{"id", 1}}}}, {"links", {{{"from", "1"}, {"to", 1}}}}}, "link 0: \"from\""},
        {"too many nodes", tooMany, "nodes, more than 4096"},
        {"too many links", manyLinks, "links, more than 8192"},
        {"deeper than the runtime builds", Chain(BTGraph::kMaxDepth + 1), "deeper than 256 levels"},
        {"as deep as the runtime builds", Chain(BTGraph::kMaxDepth), ""},
        {"unknown kind kept", {{"nodes", {{{"id", 1}, {"btType", 40}}}}}, ""},
    };
    for (const Row& r : rows) {
        std::string why;
        const std::unique_ptr<BTGraph> graph = BTGraph::FromJson(r.document, why);
        if (r.why.empty()) {
            EXPECT_TRUE(graph) << r.what << ": " << why;
        } else {
            EXPECT_FALSE(graph) << r.what;
            EXPECT_NE(why.find(r.why), std::string::npos) << r.what << ": " << why;
        }
    }
}

TEST(BTGraph, BadLinksAreDroppedAndValuesKeptInRange) {
    const json document = json::parse(R"({"nodes": [
        {"id": 1, "btType": 1}, {"id": 2, "btType": 1}, {"id": 3, "btType": 5},
        {"id": 4, "btType": 4, "params": {"repeatCount": 1e12}},
        {"id": 5, "btType": 2, "params": {"successThreshold": -3, "failureThreshold": 2.7}}],
      "links": [{"from": 1, "to": 2}, {"from": 2, "to": 1}, {"from": 3, "to": 4}, {"from": 4, "to": 2},
                {"from": 1, "to": 1}, {"from": 1, "to": 77}, {"from": 2, "to": 3}, {"from": 1, "to": 4},
                {"from": 4, "to": 5}]})");
    std::string why;
    const std::unique_ptr<BTGraph> g = BTGraph::FromJson(document, why);
    ASSERT_TRUE(g) << why;
    std::vector<std::pair<uint32_t, uint32_t>> kept;
    for (const NodeGraph::Link& l : g->links) kept.emplace_back(l.fromNode, l.toNode);
    // 2->1 closes a cycle, 3->4 starts at a leaf, 4->2 is 2's second parent, 1->1 is a loop, 77 is missing.
    EXPECT_EQ(kept, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 3}, {1, 4}, {4, 5}}));
    EXPECT_EQ(g->FindParams(4)->repeatCount, 1000) << "clamped as the runtime clamps";
    EXPECT_EQ(g->FindParams(5)->successThreshold, 0);
    EXPECT_EQ(g->FindParams(5)->failureThreshold, 2) << "a fraction is truncated";

    const std::string longText(BTGraph::kMaxTextBytes + 10, 'm');
    const json big = {{"nodes", {{{"id", 1}, {"btType", 6}, {"params", {{"logMessage", longText}}}}}}};
    const std::unique_ptr<BTGraph> cut = BTGraph::FromJson(big, why);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->FindParams(1)->logMessage.size(), BTGraph::kMaxTextBytes);
    EXPECT_STREQ(BTNodeKindName(11), "Random Point");
    EXPECT_STREQ(BTNodeKindName(12), "?");
}

}  // namespace
}  // namespace zorv::editor
