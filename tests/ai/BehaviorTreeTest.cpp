// Behaviour trees by outcome: composites, decorators, Wait and the blackboard leaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/BehaviorTree.h"
#include "ai/BehaviorTreeTasks.h"
#include "ai/Blackboard.h"
#include "../core/CapturedLog.h"

namespace zorv::ai {
namespace {

using S = BTStatus;

// A leaf that plays back a script of results and counts its ticks.
struct Scripted {
    // Must hold at least one result, because Leaf reads an element on each tick even when nothing
    // has been played yet.
    std::vector<S> script;
    // Keeps counting past the end of the script; Leaf clamps it on reading, so it is not itself a
    // valid index once the script has run out.
    size_t at = 0;
    int ticks = 0;
};

// The lambda shares ownership of the script with the caller, so a test can still read the tick
// count after the node has been moved into a parent. The last result repeats for good: a script of
// Failure, Success ticked three times gives Failure, Success, Success.
std::unique_ptr<BehaviorTreeNode> Leaf(std::shared_ptr<Scripted> s) {
    return MakeActionNode("leaf", [s](BehaviorTreeContext&) {
        ++s->ticks;
        const S result = s->script[std::min(s->at, s->script.size() - 1)];
        ++s->at;
        return result;
    });
}

// Turns the kind text of a CompositeCase into a fresh node, since a parameter table can't hold
// move-only nodes it would have to copy. An unknown kind gives null, which the test body
// dereferences, so a new kind needs its line here before a case can use it.
std::unique_ptr<BehaviorTreeNode> MakeComposite(const std::string& kind) {
    if (kind == "selector") return std::make_unique<SelectorNode>();
    if (kind == "sequence") return std::make_unique<SequenceNode>();
    if (kind == "parallel11") return std::make_unique<ParallelNode>(1, 1);
    // Both thresholds are two here, so a single finished child can't settle the node either way.
    if (kind == "parallel22") return std::make_unique<ParallelNode>(2, 2);
    // The first argument is the number of successes needed: with zero an empty node succeeds at
    // once, while (1, 1) with no children keeps running.
    if (kind == "parallel0") return std::make_unique<ParallelNode>(0, 1);
    if (kind == "inverter") return std::make_unique<InverterNode>();
    if (kind == "repeat3") return std::make_unique<RepeaterNode>(3);
    if (kind == "repeat0") return std::make_unique<RepeaterNode>(0);
    return nullptr;
}

// One row of the table: a node kind, the scripts for its children and what ticking it must show
// from outside.
struct CompositeCase {
    const char* name;
    const char* kind;
    // An empty outer list means a node without children, which is a case of its own for each kind.
    std::vector<std::vector<S>> children;  // each child's script
    std::vector<S> expected;               // one result per tick
    // Must not be longer than children, because the check indexes the leaves by its positions.
    std::vector<int> expectedTicks;        // each child's tick count at the end
};

class CompositeOutcome : public ::testing::TestWithParam<CompositeCase> {};

// Ticks one node once per expected result, so whatever the node remembers between ticks shows up
// in the later results.
TEST_P(CompositeOutcome, TicksGiveTheExpectedResults) {
    const CompositeCase& c = GetParam();
    std::unique_ptr<BehaviorTreeNode> node = MakeComposite(c.kind);
    std::vector<std::shared_ptr<Scripted>> leaves;
    for (const auto& script : c.children) {
        // The test keeps one reference and the leaf's lambda the other; both see the same counter.
        leaves.push_back(std::make_shared<Scripted>(Scripted{script}));
        node->AddChild(Leaf(leaves.back()));
    }
    BehaviorTreeContext context;
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(node->Tick(context), c.expected[i]) << c.name << " tick " << i;
    // The counts tell a resumed child from a restarted parent, which the results alone may not. In
    // selector_resumes_running_child they end at 1 and 2: the second tick goes straight to the
    // running child and does not ask the failed one again.
    for (size_t i = 0; i < c.expectedTicks.size(); ++i) EXPECT_EQ(leaves[i]->ticks, c.expectedTicks[i]) << c.name << " child " << i;
}

// The repeater rows are easiest to follow by counting leaf ticks. In repeater_failure_resets the
// first tick uses Success and Failure, two leaf ticks; the second needs three fresh successes,
// which makes five. Had the count survived the failure, it would be four. In
// repeater_keeps_count_over_running the first success is kept, so the second tick needs just two
// more, four in all. The lambda at the end makes each row's name part of the test name, so names
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Nodes, CompositeOutcome,
    ::testing::Values(
        CompositeCase{"empty_selector", "selector", {}, {S::Failure}, {}},
        CompositeCase{"empty_sequence", "sequence", {}, {S::Success}, {}},
        CompositeCase{"selector_first_success", "selector", {{S::Failure}, {S::Success}, {S::Success}}, {S::Success}, {1, 1, 0}},
        CompositeCase{"selector_resumes_running_child", "selector", {{S::Failure}, {S::Running, S::Success}},
                      {S::Running, S::Success}, {1, 2}},
        CompositeCase{"selector_all_fail", "selector", {{S::Failure}, {S::Failure}}, {S::Failure, S::Failure}, {2, 2}},
        CompositeCase{"sequence_resumes_running_child", "sequence", {{S::Running, S::Success}, {S::Success}},
                      {S::Running, S::Success}, {2, 1}},
        CompositeCase{"sequence_failure_restarts", "sequence", {{S::Success}, {S::Failure, S::Success}},
                      {S::Failure, S::Success}, {2, 2}},
        CompositeCase{"parallel_empty_runs", "parallel11", {}, {S::Running, S::Running}, {}},
        CompositeCase{"parallel_zero_threshold", "parallel0", {}, {S::Success}, {}},
        CompositeCase{"parallel_success_wins_tie", "parallel11", {{S::Success}, {S::Failure}, {S::Running}}, {S::Success}, {1, 1, 1}},
        CompositeCase{"parallel_reticks_finished", "parallel22", {{S::Success}, {S::Running, S::Success}},
                      {S::Running, S::Success}, {2, 2}},
        CompositeCase{"parallel_failure", "parallel22", {{S::Failure}, {S::Failure}}, {S::Failure}, {1, 1}},
        CompositeCase{"inverter_empty", "inverter", {}, {S::Failure}, {}},
        CompositeCase{"inverter_flips", "inverter", {{S::Success, S::Failure, S::Running}}, {S::Failure, S::Success, S::Running}, {3}},
        CompositeCase{"inverter_ignores_extra", "inverter", {{S::Success}, {S::Success}}, {S::Failure}, {1, 0}},
        CompositeCase{"repeater_three_in_one_tick", "repeat3", {{S::Success}}, {S::Success}, {3}},
        CompositeCase{"repeater_zero", "repeat0", {{S::Success}}, {S::Success}, {0}},
        CompositeCase{"repeater_keeps_count_over_running", "repeat3", {{S::Success, S::Running, S::Success, S::Success}},
                      {S::Running, S::Success}, {4}},
        CompositeCase{"repeater_failure_resets", "repeat3", {{S::Success, S::Failure, S::Success}},
                      {S::Failure, S::Success}, {5}},
        CompositeCase{"repeater_empty", "repeat3", {}, {S::Failure}, {}}),
    [](const ::testing::TestParamInfo<CompositeCase>& info) { return info.param.name; });

// Four steps of 0.25 add up to exactly 1.0 in binary floating point, so three ticks run and the
// fourth succeeds without any rounding doubt. The second round gives the same pattern only if
// success also clears the elapsed time.
TEST(WaitNode, RunsUntilItsDurationThenStartsAgain) {
    WaitNode wait(1.0f);
    BehaviorTreeContext context;
    context.deltaTime = 0.25f;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(wait.Tick(context), S::Running);
        EXPECT_EQ(wait.Tick(context), S::Success);
    }
    // A duration of zero or less is already over on the first tick, whatever the delta.
    WaitNode zero(0.0f), negative(-1.0f);
    EXPECT_EQ(zero.Tick(context), S::Success);
    EXPECT_EQ(negative.Tick(context), S::Success);
}

TEST(BehaviorTree, NullRootFailsAndResetClearsProgress) {
    BehaviorTree tree;
    BehaviorTreeContext context;
    EXPECT_EQ(tree.Tick(context), S::Failure);

    auto sequence = std::make_unique<SequenceNode>();
    // A zero wait succeeds within the tick that starts it, so the sequence moves on to the ten
    // second wait in the same tick and its index reads 1 afterwards.
    sequence->AddChild(std::make_unique<WaitNode>(0.0f));
    sequence->AddChild(std::make_unique<WaitNode>(10.0f));
    tree.root = std::move(sequence);
    context.deltaTime = 1.0f;
    EXPECT_EQ(tree.Tick(context), S::Running);
    // A plain view into the tree, valid for as long as the tree keeps this root.
    auto* seq = static_cast<SequenceNode*>(tree.root.get());
    EXPECT_EQ(seq->current, 1u);
    // Resetting the root must reach its children too: the index goes back to the first child and
    // the long wait forgets the second it has spent.
    tree.root->Reset();
    EXPECT_EQ(seq->current, 0u);
    EXPECT_EQ(static_cast<WaitNode*>(seq->children[1].get())->elapsed, 0.0f);
    EXPECT_EQ(tree.root->GetCategory(), BTNodeCategory::Sequence);
}

TEST(LogMessageNode, RepeaterWritesItsLineThreeTimesInOneTick) {
    // Has to exist before the tick, so that the lines are written while it is capturing.
    test::CapturedLog log;
    RepeaterNode repeat(3);
    repeat.AddChild(MakeLogMessageNode("hello"));
    BehaviorTreeContext context;
    // The two numbers differ so that the expected line shows which one is printed: the 7, not the
    // 2.
    context.entity = EntityID(7, 2);
    EXPECT_EQ(repeat.Tick(context), S::Success);
    EXPECT_EQ(log.Count("[BT entity 7] hello"), 3u);
}

// A value put on the blackboard, the text it is compared with and whether the two should match.
struct CheckCase {
    BlackboardValue stored;
    const char* expected;
    bool matches;
};

class BlackboardCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BlackboardCheck, ComparesByTheStoredKind) {
    Blackboard bb;
    bb.Set("k", GetParam().stored);
    auto node = MakeBlackboardCheckNode("k", GetParam().expected);
    BehaviorTreeContext context;
    context.blackboard = &bb;
    EXPECT_EQ(node->Tick(context), GetParam().matches ? S::Success : S::Failure) << GetParam().expected;
}

// These rows have no names and are numbered by GoogleTest, so the failure message prints the
// expected text to identify the row.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BlackboardCheck,
    ::testing::Values(CheckCase{int32_t{5}, "5", true}, CheckCase{int32_t{5}, "05", false},
                      CheckCase{int32_t{5}, "5.0", false}, CheckCase{int32_t{5}, " 5", false},
                      CheckCase{int32_t{-3}, "-3", true}, CheckCase{0.5f, "0.50005", true},
                      CheckCase{0.5f, "0.5xyz", true}, CheckCase{0.5f, "abc", false}, CheckCase{true, "true", true},
                      CheckCase{true, "1", true}, CheckCase{true, "TRUE", false}, CheckCase{true, "yes", false},
                      CheckCase{false, "false", true}, CheckCase{false, "0", true}, CheckCase{false, "no", true},
                      CheckCase{false, "", true}, CheckCase{std::string("go"), "go", true},
                      CheckCase{std::string("go"), "go ", false}, CheckCase{glm::vec3(1.0f), "1", false},
                      CheckCase{EntityID(1, 1), "1", false}));

// The key starts as a float to show that setting text replaces both the value and its kind.
TEST(BlackboardSet, StoresTextWhateverTheKeyHeldAndFailsWithoutABlackboard) {
    Blackboard bb;
    bb.SetFloat("k", 3.0f);
    auto set = MakeBlackboardSetNode("k", "3");
    BehaviorTreeContext context;
    // The context has no blackboard yet; both leaves report Failure instead of reaching through
    // the missing pointer.
    EXPECT_EQ(set->Tick(context), S::Failure);
    EXPECT_EQ(MakeBlackboardCheckNode("k", "3")->Tick(context), S::Failure);
    context.blackboard = &bb;
    EXPECT_EQ(set->Tick(context), S::Success);
    // The stored text looks like a number, but it is not converted back: the key now answers as a
    // string only.
    EXPECT_FALSE(bb.GetFloat("k").has_value());
    EXPECT_EQ(bb.GetString("k"), std::optional<std::string>("3"));
}

// Nested repeats multiply: the tick stops at its visit budget and the next
// ticks carry on from the same place, so no repetition is lost or doubled.
TEST(BehaviorTree, ATickStopsAtItsVisitBudgetAndTheNextTicksResume) {
    // A one-entry script repeats its success endlessly, so the leaf itself never keeps the tree
    // running.
    auto counter = std::make_shared<Scripted>(Scripted{{S::Success}});
    // Ten rounds of a thousand make 10000 leaf ticks, the total checked at the end.
    auto outer = std::make_unique<RepeaterNode>(10);
    auto inner = std::make_unique<RepeaterNode>(1000);
    inner->AddChild(Leaf(counter));
    outer->AddChild(std::move(inner));
    BehaviorTree tree;
    tree.root = std::move(outer);
    BehaviorTreeContext context;
    int ticks = 0;
    S result = S::Running;
    // The cap of 100 ends the test if the tree makes no progress, instead of looping forever.
    while (result == S::Running && ticks < 100) {
        const int before = counter->ticks;
        result = tree.Tick(context);
        ++ticks;
        EXPECT_LT(counter->ticks - before, static_cast<int>(kMaxBehaviorTreeTickVisits)) << "tick " << ticks;
        // The leaf never returns Running, so Running can only come from the budget. The context is
        // reused, so the flag also has to be cleared by the tick that finishes.
        EXPECT_EQ(context.visitLimitReached, result == S::Running) << "tick " << ticks;
    }
    EXPECT_EQ(result, S::Success);
    // An exact count catches both mistakes a resume could make: a lost repetition lowers it and a
    // doubled one raises it.
    EXPECT_EQ(counter->ticks, 10000);
    // At least three ticks means the work was interrupted and resumed more than once.
    EXPECT_GE(ticks, 3);
}

TEST(ActionNode, EmptyCallableFails) {
    ActionNode node(BTAction{}, "empty");
    BehaviorTreeContext context;
    EXPECT_EQ(node.Tick(context), S::Failure);
    EXPECT_EQ(MakeUnregisteredTaskNode("x")->Tick(context), S::Failure);
    EXPECT_EQ(MakeUnregisteredTaskNode("x")->name, "Unregistered: x");
}

}  // namespace
}  // namespace zorv::ai
