/*
 * Exercises stopping a running blueprint at a node, stepping and continuing it, and the console
 * commands that do the same. The fixture saves a three-step chain to a scratch file, spawns an
 * entity that uses it and records the pause reports, while each test sets breakpoints by path and
 * node index and drives the runtime with Tick. A stop is visible in three places that have to
 * agree: the debug state, the captured log and the reports. Node indices follow the order in which
 * the builder adds nodes, so changing SetUp shifts the numbers used throughout.
 */
#include <gtest/gtest.h>

#include "VisualScriptTestSupport.h"
#include "visualscript/VisualScriptConsole.h"
#include "tests/core/CapturedLog.h"

namespace zorv::editor {
namespace {

using namespace test;
using zorv::test::CapturedLog;

// Seconds per step, about 0.0167.
constexpr float kStep = 1.0f / 60.0f;

// On Update (node index 0) -> Set Variable "n" = 1 (index 1) -> Print Log "after" (index 4).
struct BreakpointTest : ::testing::Test {
    ScratchFolder folder;
    core::World world;
    VisualScriptRuntime runtime;
    CapturedLog log;
    std::string path;
    EntityID entity;
    // Values passed to onBreakStateChanged, in call order; repeats are kept, so the tests can
    // count the reports.
    std::vector<bool> reports;

    void SetUp() override {
        GraphBuilder b;
        const uint32_t update = b.Add(K::OnUpdate);
        const uint32_t set = b.Var(K::SetVariable, "n");
        b.Link(update, 0, set, 0);
        b.Link(b.Literal(K::Float, 1.0f), 0, set, 1);  // index 2
        // The literal is an argument and is therefore added before the print node itself: it takes
        // index 3 and Print Log takes 4.
        b.Print(set, 0, b.Literal(K::String, std::string("after")));
        path = folder.Save("bp.zorvbp", b.g);
        entity = SpawnScripted(world, path);
        runtime.onBreakStateChanged = [this](bool paused) { reports.push_back(paused); };
    }
    const VisualScriptRuntime::DebugState& State() const { return runtime.GetDebugState(); }
};

// One stop is followed from start to finish: the tick stops at node 0, a step moves to Set
// Variable, another to Print Log, and Continue runs the remainder.
TEST_F(BreakpointTest, StopsBeforeTheNodeStepsAndContinues) {
    runtime.ToggleBreakpoint(path, 0);
    runtime.Tick(world, kStep);
    ASSERT_TRUE(State().paused);
    EXPECT_EQ(State().nodeIndex, 0);
    EXPECT_EQ(State().nodeName, "On Update");
    EXPECT_EQ(State().entity, entity);
    EXPECT_EQ(State().path, path);
    EXPECT_EQ(log.Count("Blueprint " + path + " stopped at node 0 (On Update)"), 1u);
    EXPECT_EQ(runtime.GetInstance(0)->state.executedNodes, 0u) << "nothing of the chain ran";

    runtime.Tick(world, kStep);  // frozen
    EXPECT_EQ(runtime.GetInstance(0)->state.executedNodes, 0u);

    runtime.Step(world);  // runs On Update, stops before Set Variable
    ASSERT_TRUE(State().paused);
    EXPECT_EQ(State().nodeIndex, 1);
    EXPECT_EQ(State().nodeName, "Set Variable");
    // The stop comes before Set Variable runs, so "n" does not exist yet; it appears after the
    // next step.
    EXPECT_TRUE(State().variables.empty());
    runtime.Step(world);
    EXPECT_EQ(State().nodeName, "Print Log");
    ASSERT_EQ(State().variables.size(), 1u);
    EXPECT_EQ(State().variables[0].first, "n");
    EXPECT_EQ(log.Count("stopped at node"), 1u) << "one line per stop, not per step";
    EXPECT_EQ(log.Count("after"), 0u);

    // Removed before continuing, or the tick at the end of the test would stop at node 0 again.
    runtime.ToggleBreakpoint(path, 0);
    runtime.Continue(world);
    EXPECT_FALSE(State().paused);
    EXPECT_EQ(log.Count("[VisualScript] after"), 1u);
    // One true for the stop, one for each of the two steps that stopped again, and false from
    // Continue.
    EXPECT_EQ(reports, (std::vector<bool>{true, true, true, false}));

    runtime.Tick(world, kStep);  // runs normally again; the step flag did not outlive the stop
    EXPECT_EQ(log.Count("[VisualScript] after"), 2u);
    EXPECT_FALSE(State().paused);
}

TEST_F(BreakpointTest, AStepThatEndsTheChainEndsTheStop) {
    // Index 4 is the last node of the chain, so a step from there has nowhere to stop.
    runtime.ToggleBreakpoint(path, 4);
    runtime.Tick(world, kStep);
    ASSERT_TRUE(State().paused);
    EXPECT_EQ(State().nodeName, "Print Log");
    // With the breakpoint gone, only a leftover step request could halt the following tick, and
    // that is what the last checks rule out.
    runtime.ToggleBreakpoint(path, 4);
    runtime.Step(world);
    EXPECT_FALSE(State().paused);
    EXPECT_EQ(log.Count("[VisualScript] after"), 1u);
    runtime.Tick(world, kStep);
    EXPECT_FALSE(State().paused) << "the next chain starts without stopping";
    EXPECT_EQ(log.Count("[VisualScript] after"), 2u);
}

// A breakpoint is keyed by normalised path plus node index. Letter case, a leading "./" and a
// folder undone by ".." make no difference, and the test creates none of these files, so matching
// works on the text of the path.
TEST_F(BreakpointTest, PathsMatchAcrossSpellings) {
    runtime.ToggleBreakpoint("Blueprints/Door.zorvbp", 2);
    EXPECT_TRUE(runtime.HasBreakpoint("./blueprints/door.zorvbp", 2));
    EXPECT_TRUE(runtime.HasBreakpoint("Blueprints/x/../Door.zorvbp", 2));
    EXPECT_FALSE(runtime.HasBreakpoint("Blueprints/Door.zorvbp", 3));
    // Toggling through another spelling removes the existing entry instead of adding a second one.
    runtime.ToggleBreakpoint("./BLUEPRINTS/door.zorvbp", 2);
    EXPECT_TRUE(runtime.GetBreakpoints().empty());
    runtime.ToggleBreakpoint("a", 1);
    runtime.ToggleBreakpoint("b", 1);
    runtime.ToggleBreakpoint("c", 1);
    // Removing "a" keeps the others in insertion order: a, b, c becomes b, c.
    runtime.ToggleBreakpoint("a", 1);
    ASSERT_EQ(runtime.GetBreakpoints().size(), 2u);
    EXPECT_EQ(runtime.GetBreakpoints()[0].path, "b");
}

TEST_F(BreakpointTest, WhileStoppedNothingRunsAndDestroyedEntitiesWait) {
    GraphBuilder other;
    other.Print(other.Add(K::OnUpdate), 0, other.Literal(K::String, std::string("other")));
    other.Print(other.Add(K::OnDestroy), 0, other.Literal(K::String, std::string("other destroyed")));
    const EntityID second = SpawnScripted(world, folder.Save("other.zorvbp", other.g));
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("[VisualScript] other"), 1u);

    runtime.ToggleBreakpoint(path, 1);
    runtime.Tick(world, kStep);
    ASSERT_TRUE(State().paused);
    // Taken after the stop rather than written as a number, because whether the other entity had
    // its turn in this tick depends on the order of instances.
    const size_t otherRuns = log.Count("[VisualScript] other");
    world.DestroyEntity(second);
    world.DestroyEntity(entity);
    runtime.Tick(world, kStep);
    // Count matches parts of lines, so this would also notice an "other destroyed" line.
    EXPECT_EQ(log.Count("[VisualScript] other"), otherRuns);
    EXPECT_EQ(log.Count("other destroyed"), 0u);

    // Continue finishes the chain of the dead entity, then the stop is over.
    runtime.Continue(world);
    EXPECT_FALSE(State().paused);
    // One line from the first, unstopped tick and one from the chain that Continue finished.
    EXPECT_EQ(log.Count("[VisualScript] after"), 2u);
    // On Destroy of the second entity was held back by the stop and is delivered by the first tick
    // after it.
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("other destroyed"), 1u);
}

TEST_F(BreakpointTest, ClearBreakAbandonsTheStoppedChain) {
    runtime.ToggleBreakpoint(path, 1);
    runtime.Tick(world, kStep);
    ASSERT_TRUE(State().paused);
    // Unlike Continue, this drops what is left of the chain: the stack is emptied and "after" is
    // never printed for that tick.
    runtime.ClearBreak();
    EXPECT_FALSE(State().paused);
    EXPECT_TRUE(runtime.GetInstance(0)->state.stack.empty());
    EXPECT_EQ(log.Count("after"), 0u);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    runtime.ToggleBreakpoint(path, 1);
    // The next tick starts a new chain from On Update, so the abandoned one leaves nothing behind
    // that blocks the instance.
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("[VisualScript] after"), 1u);
}

TEST_F(BreakpointTest, CodeRegisteredInstancesNeverStop) {
    GraphBuilder b;
    b.Print(b.Add(K::OnUpdate), 0, b.Literal(K::String, std::string("code")));
    SpawnWithInstance(world, runtime.AddInstance(b.Take()));
    // Takes the fixture's own scripted entity out of play, leaving only the instance added from
    // code.
    world.RemoveComponent<BlueprintComponent>(entity);
    // Indices 0 to 7 more than cover the graph's three nodes, so whichever node runs has a
    // breakpoint on its index.
    for (int i = 0; i < 8; ++i) runtime.ToggleBreakpoint("", i);
    runtime.Tick(world, kStep);
    EXPECT_FALSE(State().paused);
    EXPECT_EQ(log.Count("[VisualScript] code"), 1u);
}

TEST_F(BreakpointTest, ConsoleCommandsToggleAndReport) {
    struct Row {
        std::vector<std::string> args;
        std::string reply;
    };
    // Rows run in order against one runtime, so each reply depends on the toggles before it. "1"
    // goes on, then off with the additional argument ignored. "-3" and "word" land on the same
    // index, which is why the second switches off what the first switched on. Leading spaces, a
    // plus sign and trailing letters are tolerated, giving 12, and a number too large for an int
    // is capped at 2147483647.
    const Row rows[] = {
        {{path}, "usage: editor.breakpoint <file.zorvbp> <node #>"},
        {{path, "1"}, "breakpoint on"},
        {{path, "1", "extra"}, "breakpoint off"},
        {{path, "-3"}, "breakpoint on"},
        {{path, "word"}, "breakpoint off"},
        {{path, "  +12abc"}, "breakpoint on"},
        {{path, "99999999999999999999"}, "breakpoint on"},
    };
    for (const Row& r : rows) EXPECT_EQ(RunBreakpointCommand(&runtime, r.args), r.reply) << r.args.back();
    EXPECT_TRUE(runtime.HasBreakpoint(path, 12));
    EXPECT_TRUE(runtime.HasBreakpoint(path, 2147483647));
    EXPECT_EQ(RunBreakpointCommand(nullptr, {path, "1"}), "usage: editor.breakpoint <file.zorvbp> <node #>");
    EXPECT_EQ(RunBlueprintDebuggerCommand(nullptr, &world, {}), "no blueprint runtime");
    EXPECT_EQ(RunBlueprintDebuggerCommand(&runtime, nullptr, {}), "no blueprint runtime");
    EXPECT_EQ(RunBlueprintDebuggerCommand(&runtime, &world, {"continue"}), "running");

    (void)RunBreakpointCommand(&runtime, {path, "4"});
    runtime.Tick(world, kStep);
    const std::string stopped = "stopped: " + path + " node #4 Print Log; n=1.000000";
    EXPECT_EQ(RunBlueprintDebuggerCommand(&runtime, &world, {}), stopped);
    // An unknown word changes nothing and just reports the current stop.
    EXPECT_EQ(RunBlueprintDebuggerCommand(&runtime, &world, {"bogus"}), stopped);
    // Print Log is the last node, so the step finishes the chain and the reply is already
    // "running".
    EXPECT_EQ(RunBlueprintDebuggerCommand(&runtime, &world, {"step"}), "running");
    EXPECT_EQ(log.Count("[VisualScript] after"), 1u);
}

}  // namespace
}  // namespace zorv::editor
