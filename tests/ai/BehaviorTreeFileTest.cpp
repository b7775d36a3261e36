// Behaviour-tree and blackboard documents: structure, error texts, custom
// tasks, clamped counts, two-parent links and documents of the wrong kinds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai/BehaviorTreeFile.h"
#include "ai/BehaviorTreeTasks.h"
#include "ai/Blackboard.h"
#include "../core/CapturedLog.h"
#include "../core/TempFolder.h"

namespace zorv::ai {
namespace {

using nlohmann::json;

// The inner pairs start with a string, so the json library makes the outer list an object, while
// the position starts with a number and stays an array. Only x varies, since it alone decides the
// order of siblings.
json Node(uint64_t id, int btType, float x = 0.0f, json params = json::object()) {
    return {{"id", id}, {"btType", btType}, {"pos", {x, 0.0}}, {"params", params}};
}
json Link(uint64_t from, uint64_t to) { return {{"from", from}, {"to", to}}; }

// Clears the error first, so that text left from an earlier build cannot pass for a new one. The
// input must be valid JSON: json::parse throws otherwise, before the builder is reached.
std::unique_ptr<BehaviorTree> BuildText(const std::string& text, std::string& error) {
    error.clear();
    return BuildBehaviorTree(json::parse(text), &error);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RejectCase {
    const char* name;
    const char* document;
    const char* error;  // the text the error starts with
};

class RejectedTree : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectedTree, HasNoRootAndSaysWhy) {
    std::string error;
    std::unique_ptr<BehaviorTree> tree = BuildText(GetParam().document, error);
    // A rejected document still gives a tree object, just one without a root. Callers have to test
    // the root and not only the pointer.
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->root);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // details may follow the expected text.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << GetParam().name << ": " << error;
}

// The first three documents lack a usable node list, the next three have no single root, and the
// rest hold a value of the wrong kind. An empty node list gives the same text as a pure cycle, as
// both have zero roots. The last case shows that parameters are checked below the root too, and
// that the error names the node.
INSTANTIATE_TEST_SUITE_P(
    Documents, RejectedTree,
    ::testing::Values(
        RejectCase{"top_level_array", "[1,2]", "not a behavior tree file"},
        RejectCase{"nodes_object", R"({"nodes":{}})", "not a behavior tree file"},
        RejectCase{"no_nodes", R"({"links":[]})", "not a behavior tree file"},
        RejectCase{"empty_nodes", R"({"nodes":[]})", "the tree has no root (every node has a parent)"},
        RejectCase{"three_roots", R"({"nodes":[{"id":1},{"id":2},{"id":3}]})",
                   "the tree has 3 roots; connect them under one"},
        RejectCase{"cycle_only", R"({"nodes":[{"id":1},{"id":2}],"links":[{"from":1,"to":2},{"from":2,"to":1}]})",
                   "the tree has no root (every node has a parent)"},
        // Wrong kinds are refused, never thrown.
        RejectCase{"node_not_object", R"({"nodes":[5]})", "not a behavior tree file: node 0 is not an object"},
        RejectCase{"id_string", R"({"nodes":[{"id":"a"}]})", "not a behavior tree file: node 0 \"id\""},
        RejectCase{"id_negative", R"({"nodes":[{"id":-1}]})", "not a behavior tree file: node 0 \"id\""},
        RejectCase{"bttype_string", R"({"nodes":[{"id":1,"btType":"Wait"}]})", "not a behavior tree file: node 0 \"btType\""},
        RejectCase{"bttype_float", R"({"nodes":[{"id":1,"btType":1.5}]})", "not a behavior tree file: node 0 \"btType\""},
        RejectCase{"pos_text", R"({"nodes":[{"id":1,"pos":["x",0]}]})", "not a behavior tree file: node 0 \"pos\""},
        RejectCase{"params_array", R"({"nodes":[{"id":1,"params":[]}]})", "not a behavior tree file: node 0 \"params\""},
        RejectCase{"link_not_object", R"({"nodes":[{"id":1}],"links":[3]})", "not a behavior tree file: link 0"},
        RejectCase{"link_from_text", R"({"nodes":[{"id":1}],"links":[{"from":"1","to":2}]})",
                   "not a behavior tree file: link 0"},
        RejectCase{"wait_duration_text", R"({"nodes":[{"id":1,"btType":5,"params":{"waitDuration":"1"}}]})",
                   "not a behavior tree file: parameter \"waitDuration\" is not a number"},
        RejectCase{"repeat_count_bool", R"({"nodes":[{"id":1,"btType":4,"params":{"repeatCount":true}}]})",
                   "not a behavior tree file: parameter \"repeatCount\""},
        RejectCase{"key_number", R"({"nodes":[{"id":1,"btType":7,"params":{"blackboardKey":3}}]})",
                   "not a behavior tree file: parameter \"blackboardKey\" is not a string"},
        RejectCase{"child_param_wrong", R"({"nodes":[{"id":1,"btType":1},{"id":2,"btType":6,"params":{"logMessage":1}}],"links":[{"from":1,"to":2}]})",
                   "not a behavior tree file: parameter \"logMessage\" is not a string (node 2)"}),
    [](const auto& info) { return info.param.name; });

TEST(BuildBehaviorTree, OneNodeWithoutLinksIsTheRoot) {
    std::string error;
    auto tree = BuildText(R"({"nodes":[{"id":4,"btType":5,"params":{"waitDuration":2.5}}]})", error);
    ASSERT_TRUE(tree->root);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(tree->root->name, "Wait");
    // The cast is unchecked and relies on the node being a Wait, which the name check above stands
    // for.
    EXPECT_FLOAT_EQ(static_cast<WaitNode*>(tree->root.get())->duration, 2.5f);
}

TEST(BuildBehaviorTree, ChildrenAreOrderedByTheirCanvasX) {
    // The links list the nodes as c, a, b while their x values are 300, 100 and 200. Only sorting
    // by x gives a, b, c; link order or id order would log c first.
    const json doc = {{"nodes", {Node(1, 1), Node(2, 6, 300, {{"logMessage", "c"}}), Node(3, 6, 100, {{"logMessage", "a"}}),
                                 Node(4, 6, 200, {{"logMessage", "b"}})}},
                      {"links", {Link(1, 2), Link(1, 3), Link(1, 4)}}};
    auto tree = BuildBehaviorTree(doc, nullptr);
    ASSERT_TRUE(tree->root);
    test::CapturedLog log;
    // A default context is enough to tick log nodes; its entity shows as 0 in the lines.
    BehaviorTreeContext context;
    EXPECT_EQ(tree->Tick(context), BTStatus::Success);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].message, "[BT entity 0] a");
    EXPECT_EQ(lines[1].message, "[BT entity 0] b");
    EXPECT_EQ(lines[2].message, "[BT entity 0] c");
}

TEST(BuildBehaviorTree, CycleLinkIsDroppedAndSecondParentRefused) {
    test::CapturedLog log;
    // A->B, B->C, C->B: B already has a parent, so C->B goes with a warning.
    json doc = {{"nodes", {Node(1, 1), Node(2, 1), Node(3, 6)}}, {"links", {Link(1, 2), Link(2, 3), Link(3, 2)}}};
    auto tree = BuildBehaviorTree(doc, nullptr);
    ASSERT_TRUE(tree->root);
    // The chain from 1 over 2 to 3 stays whole, and only the link back from 3 to 2 is gone.
    ASSERT_EQ(tree->root->children.size(), 1u);
    ASSERT_EQ(tree->root->children[0]->children.size(), 1u);
    EXPECT_TRUE(tree->root->children[0]->children[0]->children.empty());
    EXPECT_EQ(log.Count("already has parent"), 1u);

    // A diamond that used to build the shared subtree twice (and a chain of
    // them exponentially often): the shared node sits under its first parent only.
    json diamond = {{"nodes", {Node(1, 1), Node(2, 1, 0), Node(3, 1, 1), Node(4, 6)}},
                    {"links", {Link(1, 2), Link(1, 3), Link(2, 4), Link(3, 4), Link(1, 2)}}};
    auto built = BuildBehaviorTree(diamond, nullptr);
    ASSERT_TRUE(built->root);
    // The link from 1 to 2 is listed twice, but node 2 already has a parent the second time, so
    // the root has two children and not three. Node 4 stays under node 2, whose link comes before
    // that of node 3.
    ASSERT_EQ(built->root->children.size(), 2u);
    EXPECT_EQ(built->root->children[0]->children.size(), 1u);
    EXPECT_EQ(built->root->children[1]->children.size(), 0u);
}

TEST(BuildBehaviorTree, UnknownTypeIsAbsentAndAsRootLeavesNoRootWithoutText) {
    // The unknown type drops out alone: its sibling is still built and the tree remains usable.
    json doc = {{"nodes", {Node(1, 1), Node(2, 42), Node(3, 6)}}, {"links", {Link(1, 2), Link(1, 3)}}};
    auto tree = BuildBehaviorTree(doc, nullptr);
    ASSERT_TRUE(tree->root);
    EXPECT_EQ(tree->root->children.size(), 1u);
    std::string error;
    auto lone = BuildBehaviorTree(json{{"nodes", {Node(1, -3)}}}, &error);
    EXPECT_FALSE(lone->root);
    // An empty error does not mean success here. A root of unknown type leaves no root and no
    // text, so the root itself has to be checked.
    EXPECT_TRUE(error.empty());
}

TEST(BuildBehaviorTree, LaterDuplicateIdWins) {
    // Both nodes carry id 1, first as a Wait and then as a Selector. They count as one node, so
    // there is one root and not two.
    json doc = {{"nodes", {Node(1, 5), Node(1, 0)}}};
    auto tree = BuildBehaviorTree(doc, nullptr);
    ASSERT_TRUE(tree->root);
    EXPECT_EQ(tree->root->GetCategory(), BTNodeCategory::Selector);
}

TEST(BuildBehaviorTree, CustomTaskComesFromTheRegistry) {
    // The registry outlives a single test, so it is emptied at both ends to keep the result
    // independent of test order.
    ClearBehaviorTreeTasks();
    test::CapturedLog log;
    const json doc = {{"nodes", {Node(1, 9, 0, {{"customTaskName", "Dance"}, {"tempo", 3}})}}};
    // A task nobody registered does not reject the document. A substitute node takes its place,
    // named after the missing task, and fails when ticked, so the rest of a tree could still run.
    auto missing = BuildBehaviorTree(doc, nullptr);
    ASSERT_TRUE(missing->root);
    EXPECT_EQ(missing->root->name, "Unregistered: Dance");
    BehaviorTreeContext context;
    EXPECT_EQ(missing->Tick(context), BTStatus::Failure);
    EXPECT_EQ(log.Count("Behavior tree: custom task 'Dance' is not registered by the game; it fails"), 1u);

    int seenTempo = 0;
    // The factory runs while the tree is built and receives the node's whole params object,
    // including keys the builder has no use for, such as tempo. It holds a reference to a local,
    // so it must be removed before the test ends.
    RegisterBehaviorTreeTask("Dance", [&seenTempo](const json& params) {
        seenTempo = params.value("tempo", 0);
        return MakeActionNode("Dance", [](BehaviorTreeContext&) { return BTStatus::Running; });
    });
    auto found = BuildBehaviorTree(doc, nullptr);
    ASSERT_TRUE(found->root);
    EXPECT_EQ(found->root->name, "Dance");
    EXPECT_EQ(found->Tick(context), BTStatus::Running);
    EXPECT_EQ(seenTempo, 3);
    RegisterBehaviorTreeTask("Dance", {});  // an empty factory counts as missing
    EXPECT_EQ(BuildBehaviorTree(doc, nullptr)->root->name, "Unregistered: Dance");
    ClearBehaviorTreeTasks();
}

// The value is kept as json so that one table can hold integers, fractions and numbers too large
// for the stored uint32_t.
struct CountCase {
    const char* name;
    int btType;
    const char* key;
    json value;
    uint32_t stored;
    bool warns;
};

class ClampedCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ClampedCount, NegativeIsRefusedAndHugeIsClamped) {
    test::CapturedLog log;
    const CountCase& c = GetParam();
    auto tree = BuildBehaviorTree(json{{"nodes", {Node(1, c.btType, 0, {{c.key, c.value}})}}}, nullptr);
    ASSERT_TRUE(tree->root);
    uint32_t stored = 0;
    // The cast finds out which node was built. A Parallel has two thresholds, so the key of the
    // case picks the one to compare.
    if (auto* r = dynamic_cast<RepeaterNode*>(tree->root.get())) stored = r->repeatCount;
    if (auto* p = dynamic_cast<ParallelNode*>(tree->root.get()))
        stored = std::string(c.key) == "successThreshold" ? p->successThreshold : p->failureThreshold;
    EXPECT_EQ(stored, c.stored) << c.name;
    // Any number of warnings counts as one answer; the case only says whether there should be
    // some.
    EXPECT_EQ(log.Count(core::LogLevel::Warning) > 0, c.warns) << log.Dump();
}

// Negative counts become 1 and counts above 1000 become 1000, both with a warning. The fraction
// 2.9 is cut to 2 and a failure threshold of 0 is kept, both silently. The large value 4000000000
// would still fit uint32_t but 1e12 would not, so the limit has to apply before the conversion.
INSTANTIATE_TEST_SUITE_P(
    Counts, ClampedCount,
    ::testing::Values(CountCase{"repeat_plain", 4, "repeatCount", 3, 3, false},
                      CountCase{"repeat_negative", 4, "repeatCount", -1, 1, true},
                      CountCase{"repeat_huge", 4, "repeatCount", 4000000000ll, 1000, true},
                      CountCase{"repeat_float", 4, "repeatCount", 2.9, 2, false},
                      CountCase{"success_negative", 2, "successThreshold", -5, 1, true},
                      CountCase{"failure_huge", 2, "failureThreshold", 1e12, 1000, true},
                      CountCase{"failure_zero", 2, "failureThreshold", 0, 0, false}),
    [](const auto& info) { return info.param.name; });

TEST(BuildBehaviorTree, DeepChainIsRefused) {
    json nodes = json::array(), links = json::array();
    // A single chain with ids 0 to 399, so 0 must work as an ordinary id. At 400 levels it passes
    // the limit of 256, and the whole tree is refused rather than cut at that depth.
    for (uint64_t i = 0; i < 400; ++i) {
        nodes.push_back(Node(i, 3));
        if (i > 0) links.push_back(Link(i - 1, i));
    }
    std::string error;
    auto tree = BuildBehaviorTree(json{{"nodes", nodes}, {"links", links}}, &error);
    EXPECT_FALSE(tree->root);
    EXPECT_EQ(error, "the tree is deeper than 256 levels");
}

TEST(ReadJsonDocument, OnlyObjectsSucceed) {
    test::TempFolder folder("ai_read");
    test::WriteTextFile(folder / "ok.zorvbt", R"({"nodes":[]})");
    test::WriteTextFile(folder / "array.zorvbt", "[1]");
    test::WriteTextFile(folder / "broken.zorvbt", "{\"nodes\": [");
    test::WriteTextFile(folder / "comment.zorvbt", "// c\n{}");
    // Starts as a number, so the object check after the first read shows that the document was
    // really stored.
    json out = 5;
    EXPECT_TRUE(ReadJsonDocument(folder / "ok.zorvbt", out));
    EXPECT_TRUE(out.is_object());
    // Valid JSON is not enough: an array at the top fails just like broken text, and so does a
    // file with a comment in it.
    EXPECT_FALSE(ReadJsonDocument(folder / "array.zorvbt", out));
    EXPECT_FALSE(ReadJsonDocument(folder / "broken.zorvbt", out));
    EXPECT_FALSE(ReadJsonDocument(folder / "comment.zorvbt", out));
    // Set again because the failed reads above may have changed it. For a missing file the
    // caller's value must stay as it was.
    out = 5;
    EXPECT_FALSE(ReadJsonDocument(folder / "missing.zorvbt", out));
    EXPECT_EQ(out, json(5));
}

TEST(LoadBlackboardJson, StoresKeysOfTheRightKindAndSkipsTheRest) {
    // Nine of the 19 entries are stored. The others have a value that does not fit their type, an
    // unknown or non-numeric type, no value, no usable name, or are no object at all; each is
    // skipped without stopping the load.
    const json doc = json::parse(R"({"keys":[
        {"name":"alive","type":0,"value":true},
        {"name":"ammo","type":1,"value":2.9},
        {"name":"neg","type":1,"value":-2.9},
        {"name":"big","type":1,"value":4294967297},
        {"name":"speed","type":2,"value":1.5},
        {"name":"home","type":3,"value":[1,2,3]},
        {"name":"short","type":3,"value":[1,2]},
        {"name":"textvec","type":3,"value":[1,"2",3]},
        {"name":"label","type":4,"value":7},
        {"name":"mesh","type":5,"value":"props/crate.mesh"},
        {"name":"","type":4,"value":"x"},
        {"name":"novalue","type":4},
        {"name":"badtype","type":6,"value":"x"},
        {"name":"negtype","type":-1,"value":"x"},
        {"name":"texttype","type":"4","value":"x"},
        {"name":5,"type":4,"value":"x"},
        "not an object",
        {"name":"defaulted","value":false},
        {"name":"alive","type":4,"value":"again"}
    ]})");
    Blackboard bb;
    EXPECT_EQ(LoadBlackboardJson(doc, bb), 9u);
    // The later entry replaces the earlier one and its type as well, from bool to string. Both
    // count as stored, which is why the load returns 9 but the board holds 8 keys.
    EXPECT_EQ(bb.GetString("alive"), std::optional<std::string>("again"));
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The big value is 2 to the
    // power 32 plus 1 and wraps to 1 in 32 bits.
    EXPECT_EQ(bb.GetInt("ammo"), 2);
    EXPECT_EQ(bb.GetInt("neg"), -2);
    EXPECT_EQ(bb.GetInt("big"), 1);
    EXPECT_EQ(bb.GetFloat("speed"), 1.5f);
    EXPECT_EQ(bb.GetVec3("home"), glm::vec3(1, 2, 3));
    EXPECT_FALSE(bb.Find("short"));
    EXPECT_FALSE(bb.Find("textvec"));
    EXPECT_FALSE(bb.Find("label"));
    EXPECT_EQ(bb.GetString("mesh"), std::optional<std::string>("props/crate.mesh"));
    // An entry without a type is read as type 0, a bool.
    EXPECT_EQ(bb.GetBool("defaulted"), false);
    EXPECT_EQ(bb.Size(), 8u);

    Blackboard other;
    // A document of the wrong shape, or one whose keys are not a list, loads nothing and does not
    // throw.
    EXPECT_EQ(LoadBlackboardJson(json::array(), other), 0u);
    EXPECT_EQ(LoadBlackboardJson(json{{"keys", "x"}}, other), 0u);
}

}  // namespace
}  // namespace zorv::ai
