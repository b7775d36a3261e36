// The behaviour-tree editor's graph: what it writes the AI runtime builds
// unchanged, what it reads back is what it wrote, and hostile documents (wrong
// types, too many nodes or links, too deep, cycles, second parents) are
// refused or cut before anything is built.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/BehaviorTree.h"
#include "ai/BehaviorTreeFile.h"
#include "ai/BehaviorTreeTasks.h"
#include "editor/graphs/behaviortree/BTGraph.h"
#include "tests/core/CapturedLog.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// The graph stores a node's kind as a plain byte, so it can hold values the enum does not name,
// such as the 12 and 40 used further down.
uint8_t K(BTNodeKind kind) { return static_cast<uint8_t>(kind); }

// A chain of `depth` Inverters, each under the one before.
json Chain(size_t depth) {
    // Ids count from 1 because the reader refuses 0. The first node gets no link, so it is the
    // root and there is one link fewer than nodes: a depth of 3 gives nodes 1, 2, 3 and links 1 ->
    // 2 and 2 -> 3.
    json nodes = json::array(), links = json::array();
    for (size_t i = 1; i <= depth; ++i) {
        nodes.push_back({{"id", i}, {"btType", 3}, {"pos", {0, static_cast<double>(i) * 60}}});
        if (i > 1) links.push_back({{"from", i - 1}, {"to", i}});
    }
    return {{"nodes", nodes}, {"links", links}};
}

TEST(BTGraph, WhatItWritesTheRuntimeBuildsAndItReadsBackUnchanged) {
    BTGraph graph;
    const uint32_t root = graph.AddNode(K(BTNodeKind::Sequence), 100, 0);
    const uint32_t parallel = graph.AddNode(K(BTNodeKind::Parallel), 0, 100);
    const uint32_t wait = graph.AddNode(K(BTNodeKind::Wait), 0, 200);
    const uint32_t log = graph.AddNode(K(BTNodeKind::LogMessage), 200, 100);
    const uint32_t set = graph.AddNode(K(BTNodeKind::BlackboardSet), 300, 100);
    // GetNodeParams hands back a pointer into the graph, so these assignments change what ToJson
    // writes.
    graph.GetNodeParams(parallel)->successThreshold = 2;
    graph.GetNodeParams(wait)->waitDuration = 1.5f;
    graph.GetNodeParams(log)->logMessage = "say \"hi\"";
    graph.GetNodeParams(set)->blackboardKey = "mood";
    graph.GetNodeParams(set)->blackboardValue = "calm";
    ASSERT_TRUE(graph.ConnectChild(root, parallel));
    ASSERT_TRUE(graph.ConnectChild(parallel, wait));
    ASSERT_TRUE(graph.ConnectChild(root, log));
    ASSERT_TRUE(graph.ConnectChild(root, set));

    const json document = graph.ToJson();
    EXPECT_EQ(document["type"], "behaviorTree");
    EXPECT_EQ(document["nodes"][2]["params"]["waitDuration"], 1.5);

    std::string error;
    // Dumping and parsing again sends the document through text, as saving and loading would, so
    // the builder sees what the parser makes of it.
    const std::unique_ptr<ai::BehaviorTree> tree = ai::BuildBehaviorTree(json::parse(document.dump()), &error);
    ASSERT_TRUE(tree->root) << error;
    EXPECT_EQ(tree->root->name, "Sequence");
    ASSERT_EQ(tree->root->children.size(), 3u) << "children in x order";
    // The index relies on the x order: the Parallel stands at 0, the message at 200 and the
    // blackboard node at 300. The cast proves the class, and its null check must come before the
    // members are read.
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
    EXPECT_EQ(back->GetNodeParams(log)->logMessage, "say \"hi\"");
    // The blackboard node was added last and has the highest id read. A new id at or below it
    // could collide with an existing node, and links and parameters are found by id.
    const uint32_t added = back->AddNode(K(BTNodeKind::Wait), 0, 0);
    EXPECT_GT(added, set) << "new ids never reuse a read one";
}

TEST(BTGraph, ConnectChildKeepsOneParentNoCyclesAndLeavesWithoutChildren) {
    BTGraph g;
    const uint32_t a = g.AddNode(K(BTNodeKind::Selector), 0, 0);
    const uint32_t b = g.AddNode(K(BTNodeKind::Sequence), 0, 0);
    const uint32_t c = g.AddNode(K(BTNodeKind::Sequence), 0, 0);
    const uint32_t leaf = g.AddNode(K(BTNodeKind::Wait), 0, 0);
    EXPECT_TRUE(g.FindNode(leaf)->outputs.empty()) << "a leaf takes no children";
    struct Row {
        const char* what;
        uint32_t parent, child;
        bool linked;
    };
    // The rows run top to bottom on one graph, and later ones need the links made by earlier ones.
    // c -> a is refused because a already leads to c through b, and a -> c because b is already
    // c's parent. Moving a row can change what it tests.
    const std::vector<Row> rows = {
        {"a -> b", a, b, true},          {"b -> c", b, c, true},       {"again", b, c, false},
        {"second parent", a, c, false},  {"closes a cycle", c, a, false}, {"itself", a, a, false},
        {"from a leaf", leaf, a, false}, {"missing node", a, 99, false}, {"c -> leaf", c, leaf, true},
    };
    for (const Row& r : rows) EXPECT_EQ(g.ConnectChild(r.parent, r.child), r.linked) << r.what;
    EXPECT_EQ(g.links.size(), 3u);
    // Of a -> b, b -> c and c -> leaf the first two touch b, so one link is left and c has no
    // parent, which ParentOf reports as 0.
    g.RemoveBTNode(b);
    EXPECT_EQ(g.links.size(), 1u) << "the links touching the removed node go with it";
    EXPECT_EQ(g.ParentOf(c), 0u);
    EXPECT_EQ(g.GetNodeParams(b), nullptr);
    EXPECT_EQ(g.GetNodeKind(b), K(BTNodeKind::CustomTask)) << "no recorded kind counts as Custom Task";
}

TEST(BTGraph, HostileDocumentsAreRefusedWithTheirCause) {
    json tooMany = {{"nodes", json::array()}};
    for (size_t i = 1; i <= BTGraph::kMaxNodes + 1; ++i) tooMany["nodes"].push_back({{"id", i}});
    json manyLinks = {{"nodes", {{{"id", 1}}}}, {"links", json::array()}};
    // Counting from 0 through kMaxLinks makes one link too many. They are self links, which would
    // otherwise just be dropped, so the limit has to apply to the length of the list and not to
    // the links that survive.
    for (size_t i = 0; i <= BTGraph::kMaxLinks; ++i) manyLinks["links"].push_back({{"from", 1}, {"to", 1}});
    struct Row {
        const char* what;
        json document;
        std::string why;  // empty: read
    };
    // In nested braces the JSON library makes an object when every element is a pair starting with
    // a string, and an array otherwise: {{"id", 1}} is an object, and one more pair of braces
    // makes it a list of one. A misplaced brace therefore tests another document than the row's
    // name says.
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
        // Rows without a cause are split off first, because find reports an empty string as
        // present in any text. The others match part of the message, so a row may leave out its
        // beginning.
        if (r.why.empty()) {
            EXPECT_TRUE(graph) << r.what << ": " << why;
        } else {
            EXPECT_FALSE(graph) << r.what;
            EXPECT_NE(why.find(r.why), std::string::npos) << r.what << ": " << why;
        }
    }
}

TEST(BTGraph, BadLinksAreDroppedAndValuesKeptInRange) {
    // Links are taken in the order written, and an earlier one can decide the fate of a later one:
    // 4 -> 2 goes because 1 -> 2 has already given 2 a parent. A malformed link refuses the whole
    // document, but a well-formed one that breaks the tree's rules costs just itself.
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
    // 1e12 is beyond a 32-bit integer, and converting such a floating-point value to one is
    // undefined in C++. The value expected is the upper limit.
    EXPECT_EQ(g->GetNodeParams(4)->repeatCount, 1000) << "clamped as the runtime clamps";
    EXPECT_EQ(g->GetNodeParams(5)->successThreshold, 0);
    EXPECT_EQ(g->GetNodeParams(5)->failureThreshold, 2) << "a fraction is truncated";

    // The text is ten bytes over the limit and made of a one-byte letter, so the cut lands exactly
    // on kMaxTextBytes. Overlong text is shortened, while text of the wrong type refuses the
    // document.
    const std::string longText(BTGraph::kMaxTextBytes + 10, 'm');
    const json big = {{"nodes", {{{"id", 1}, {"btType", 6}, {"params", {{"logMessage", longText}}}}}}};
    const std::unique_ptr<BTGraph> cut = BTGraph::FromJson(big, why);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetNodeParams(1)->logMessage.size(), BTGraph::kMaxTextBytes);
    EXPECT_STREQ(BTNodeKindName(11), "Random Point");
    EXPECT_STREQ(BTNodeKindName(12), "?");
}

TEST(BTGraph, TheStarterTreeAndNewNodesHaveTheirPinsIdsAndOneRoot) {
    const BTGraph g = BTGraph::CreateDefault();
    ASSERT_EQ(g.nodes.size(), 3u);
    ASSERT_EQ(g.links.size(), 2u);
    EXPECT_EQ(g.FindRoot(), 1u);
    EXPECT_EQ(g.GetNodeKind(1), K(BTNodeKind::Selector));
    EXPECT_EQ(g.GetNodeParams(3)->waitDuration, 2.0f);
    // Read as from node, from pin, to node, to pin. Pin ids run through the whole graph in the
    // order nodes are made: the Selector has 1 and 2, the left Wait 3, the right Wait 4. Hence the
    // counters below stand at 4 for nodes and 5 for pins.
    EXPECT_EQ(g.links[0], (NodeGraph::Link{1, 2, 2, 3})) << "the left Wait first";
    EXPECT_EQ(g.links[1], (NodeGraph::Link{1, 2, 3, 4}));
    const nlohmann::json doc = g.ToJson();
    EXPECT_EQ(doc["nextNodeID"], 4);
    EXPECT_EQ(doc["nextPinID"], 5);
    // Its pins are those the reader makes for a document without them: they are left out, as is
    // every parameter at its default and a link's pins when they are the nodes' first.
    EXPECT_TRUE(g.PinsAsReadWithoutThem());
    EXPECT_FALSE(doc["nodes"][0].contains("pins")) << doc.dump();
    EXPECT_FALSE(doc["nodes"][0].contains("params")) << doc.dump();
    EXPECT_EQ(doc["nodes"][2]["params"], json({{"waitDuration", 2.0}}));
    EXPECT_EQ(doc["links"][0], json({{"from", 1}, {"to", 2}}));
    std::string why;
    const std::unique_ptr<BTGraph> back = BTGraph::FromJson(doc, why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->nodes.size(), 3u);
    // The document holds no pins, so the reader has to make them in the order AddNode did.
    // Otherwise the ids would differ here, and the links, which name pins by id, would no longer
    // match.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back->nodes[i].inputs[0].id, g.nodes[i].inputs[0].id);
        EXPECT_EQ(back->nodes[i].outputs.size(), g.nodes[i].outputs.size());
    }
    EXPECT_EQ(back->links, g.links);
    EXPECT_EQ(back->nextPinID, g.nextPinID);
    EXPECT_EQ(back->ToJson(), doc);

    // Kinds: leaves get only "in"; composites, decorators and unknown kinds also "out".
    struct Row {
        uint8_t kind;
        const char* name;
        bool leaf;
    };
    const std::vector<Row> rows = {{0, "Selector", false}, {4, "Repeater", false},   {5, "Wait", true},
                                   {6, "LogMessage", true}, {11, "Random Point", true}, {12, "?", false}};
    BTGraph h;
    // Predicts each input pin's id: a leaf uses up one id, the other kinds two. The rows give 1
    // and 2, 3 and 4, then 5, 6 and 7 for the three leaves, and 8 and 9 for the unknown kind.
    uint32_t lastPin = 0;
    for (const Row& r : rows) {
        const uint32_t id = h.AddNode(r.kind, 1.0f, 2.0f);
        const NodeGraph::Node& n = *h.FindNode(id);
        EXPECT_EQ(n.name, r.name);
        EXPECT_EQ(BTNodeKindIsLeaf(r.kind), r.leaf) << r.name;
        ASSERT_EQ(n.inputs.size(), 1u);
        EXPECT_EQ(n.inputs[0].name, "in");
        EXPECT_EQ(n.inputs[0].id, lastPin + 1) << r.name;
        EXPECT_EQ(n.outputs.size(), r.leaf ? 0u : 1u) << r.name;
        if (!r.leaf) EXPECT_EQ(n.outputs[0].name, "out");
        lastPin = r.leaf ? n.inputs[0].id : n.outputs[0].id;
    }

    // Any pin types link; self links, duplicates and cycles are still refused.
    BTGraph c;
    // The first node gets pins 1 (in) and 2 (out), the second 3 and 4; these are the numbers
    // passed to Connect below.
    const uint32_t a = c.AddNode(K(BTNodeKind::Sequence), 0, 0), b = c.AddNode(K(BTNodeKind::Sequence), 0, 0);
    EXPECT_TRUE(c.CanConnect(PinCode(PinType::Bool), PinCode(PinType::Float)));
    EXPECT_FALSE(c.Connect(a, 2, a, 1)) << "itself";
    EXPECT_TRUE(c.Connect(a, 2, b, 3));
    EXPECT_FALSE(c.Connect(a, 2, b, 3)) << "again";
    EXPECT_FALSE(c.Connect(b, 4, a, 1)) << "a cycle";

    // Roots: none, one, or two.
    BTGraph empty;
    EXPECT_EQ(empty.FindRoot(), 0u);
    EXPECT_EQ(c.FindRoot(), a);
    (void)c.AddNode(K(BTNodeKind::Wait), 0, 0);
    // 0 stands for no root and for several alike, so a caller that must tell them apart has to
    // look further than FindRoot.
    EXPECT_EQ(c.FindRoot(), 0u) << "two parentless nodes";
}

TEST(BTGraph, StoredPinsAndCountersAreKeptAndDroppedLinksAreReported) {
    zorv::test::CapturedLog log;
    // nextPinID claims 3 while pins 20, 21 and 30 exist, nextNodeID is absent, and node 10 brings
    // no pins. The reader has to work the counters out from the ids it meets.
    const json document = json::parse(R"({"nextPinID": 3, "nodes": [
        {"id": 4, "btType": 1, "name": "Guard", "pins": [{"id": 20, "in": true, "name": "in"}, {"id": 21, "in": false, "name": "out"}]},
        {"id": 9, "btType": 5, "pins": [{"id": 30, "name": "in"}]},
        {"id": 10, "btType": 5}],
      "links": [{"from": 4, "fromPin": 21, "to": 9, "toPin": 30}, {"from": 9, "to": 4}, {"from": 4, "to": 77}]})");
    std::string why;
    const std::unique_ptr<BTGraph> g = BTGraph::FromJson(document, why);
    ASSERT_TRUE(g) << why;
    EXPECT_EQ(g->FindNode(4)->name, "Guard");
    EXPECT_EQ(g->FindNode(4)->outputs.at(0).id, 21u);
    ASSERT_EQ(g->FindNode(9)->inputs.size(), 1u) << "a pin without \"in\" is an input";
    EXPECT_EQ(g->FindNode(9)->inputs[0].id, 30u);
    ASSERT_EQ(g->links.size(), 1u);
    EXPECT_EQ(g->links[0], (NodeGraph::Link{4, 21, 9, 30}));
    EXPECT_TRUE(log.Contains("link 1 (9 -> 4) dropped")) << "from a leaf";
    EXPECT_TRUE(log.Contains("link 2 (4 -> 77) dropped: it names a missing node"));
    // Counters stay above every id read, whatever the document says.
    EXPECT_EQ(g->nextNodeID, 11u);
    EXPECT_GT(g->nextPinID, 31u);
    const uint32_t added = g->AddNode(K(BTNodeKind::Wait), 0, 0);
    EXPECT_EQ(added, 11u);
    EXPECT_GT(g->FindNode(added)->inputs[0].id, 31u);
    EXPECT_EQ(BTGraph::FromJson(g->ToJson(), why)->ToJson(), g->ToJson());
    // Pins of their own ids are written, and a link between them names them.
    EXPECT_EQ(g->ToJson()["nodes"][0]["pins"][1], json({{"id", 21}, {"in", false}, {"name", "out"}}));

    json manyPins = {{"nodes", {{{"id", 1}, {"pins", json::array()}}}}};
    for (size_t i = 1; i <= BTGraph::kMaxPinsPerNode + 1; ++i) manyPins["nodes"][0]["pins"].push_back({{"id", i}});
    // The second row puts pin 5 on two different nodes: pin ids must be unique in the whole graph,
    // not just within a node.
    const std::vector<std::pair<json, std::string>> refused = {
        {manyPins, "\"pins\" is not a list of at most 16 pins"},
        {json::parse(R"({"nodes": [{"id": 1, "pins": [{"id": 5}]}, {"id": 2, "pins": [{"id": 5}]}]})"), "pin id 5"},
        {json::parse(R"({"nodes": [{"id": 1, "pins": [{"id": 5, "in": "yes"}]}]})"), "\"in\""},
        {json::parse(R"({"nodes": [{"id": 1, "pins": [7]}]})"), "pin: not an object"},
        {json::parse(R"({"nextNodeID": "4", "nodes": []})"), "\"nextNodeID\""},
    };
    for (const auto& [doc, cause] : refused) {
        EXPECT_FALSE(BTGraph::FromJson(doc, why)) << doc.dump();
        EXPECT_NE(why.find(cause), std::string::npos) << why;
    }
}

TEST(BTGraph, TheRuntimeBuildOrdersChildrenByXAndCallsCustomTasksByName) {
    BTGraph g;
    const uint32_t root = g.AddNode(K(BTNodeKind::Sequence), 0, 0);
    const uint32_t right = g.AddNode(K(BTNodeKind::LogMessage), 300, 100);
    const uint32_t left = g.AddNode(K(BTNodeKind::CustomTask), 100, 100);
    g.GetNodeParams(left)->customTaskName = "Patrol";
    // The right child is linked first, so link order and x order disagree and the result shows
    // which one the build follows.
    ASSERT_TRUE(g.ConnectChild(root, right));
    ASSERT_TRUE(g.ConnectChild(root, left));

    // The registered factories keep a reference to this list, and a registration outlasts the
    // build that uses it. ClearCustomTasks has to run before the list goes out of scope, or a
    // later build could write to a dead object.
    std::vector<std::string> calls;
    // Makes a factory that records its tag and the name it is given whenever a task is built. The
    // tag is captured by copy because the parameter refers to a temporary that is gone once the
    // registering statement ends.
    const auto factory = [&calls](const std::string& tag) {
        return [&calls, tag](const std::string& name) {
            calls.push_back(tag + ":" + name);
            return ai::MakeActionNode(name, [](ai::BehaviorTreeContext&) { return ai::BTStatus::Success; });
        };
    };
    BTRuntimeLoader::RegisterCustomTask("Patrol", factory("first"));
    // Registering a name again replaces the earlier factory, so one entry remains and the build
    // calls the second one. The count of 1 also relies on no other task being registered when the
    // test starts.
    BTRuntimeLoader::RegisterCustomTask("Patrol", factory("second"));
    EXPECT_EQ(BTRuntimeLoader::CustomTasks().size(), 1u);
    const std::unique_ptr<ai::BehaviorTree> tree = BTRuntimeLoader::BuildFromGraph(g);
    ASSERT_TRUE(tree && tree->root);
    ASSERT_EQ(tree->root->children.size(), 2u);
    EXPECT_EQ(tree->root->children[0]->name, "Patrol") << "the left child first, though linked second";
    EXPECT_EQ(calls, std::vector<std::string>{"second:Patrol"}) << "the name, not the node's parameters";

    BTRuntimeLoader::ClearCustomTasks();
    EXPECT_TRUE(BTRuntimeLoader::CustomTasks().empty());
    EXPECT_EQ(ai::FindBehaviorTreeTask("Patrol"), nullptr);
    g.RemoveBTNode(root);
    std::string why;
    const std::unique_ptr<ai::BehaviorTree> split = BTRuntimeLoader::BuildFromGraph(g, &why);
    // A refused build still returns a tree object, with a null root and the cause in the string.
    // Callers therefore have to test the root and not just the pointer.
    ASSERT_TRUE(split);
    EXPECT_FALSE(split->root) << "two roots build no tree";
    EXPECT_NE(why.find("2 roots"), std::string::npos) << why;
}

// The DemoGame's enemy tree as the editor draws it: every box apart from the
// others, each child below its parent, so the shipped tree reads on the canvas.
TEST(BTGraph, TheShippedEnemyTreeIsLaidOutToRead) {
    std::ifstream in(std::string(ZORV_DEMO_PROJECT_DIR) + "/AI/Enemy.zorvbt");
    ASSERT_TRUE(in);
    std::string why;
    const std::unique_ptr<BTGraph> graph = BTGraph::FromJson(json::parse(in), why);
    ASSERT_TRUE(graph) << why;
    // With few or no nodes the loops below would check next to nothing and pass, so the size is
    // required first.
    ASSERT_GT(graph->nodes.size(), 30u);
    for (size_t a = 0; a < graph->nodes.size(); ++a) {
        const NodeGraph::Node& first = graph->nodes[a];
        // ParentOf gives 0 for the root, which skips it. y grows downwards, so a child has to
        // start at or below its parent's lower edge, y plus height.
        if (const uint32_t parent = graph->ParentOf(first.id)) {
            for (const NodeGraph::Node& p : graph->nodes)
                if (p.id == parent) EXPECT_GE(first.position[1], p.position[1] + p.Height()) << first.name;
        }
        for (size_t b = a + 1; b < graph->nodes.size(); ++b) {
            const NodeGraph::Node& second = graph->nodes[b];
            // A pair is apart if either axis separates it: at least a node's width sideways, or at
            // least the taller height up or down. Taking the taller one gives the same answer
            // whichever node is above.
            const bool apart = std::abs(first.position[0] - second.position[0]) >= NodeGraph::kNodeWidth ||
                               std::abs(first.position[1] - second.position[1]) >= std::max(first.Height(), second.Height());
            EXPECT_TRUE(apart) << first.name << " and " << second.name << " overlap";
        }
    }
}

}  // namespace
}  // namespace zorv::editor
