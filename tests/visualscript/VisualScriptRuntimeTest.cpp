/*
 * Runs script graphs against a real world and checks what they do, mainly through the lines they
 * log. Graphs come from a builder and reach the runtime in two ways: registered from code with
 * AddInstance, or saved to a scratch file and named by an entity's component, which is the route
 * the life-cycle and loading tests need. Tick then fires events, follows exec links and evaluates
 * data inputs on demand. Much of the coverage concerns limits: node runs per chain, evaluations,
 * work per step, and odd numbers or files. Host services are optional callables that a test sets
 * on the runtime before ticking.
 */
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>

#include "VisualScriptTestSupport.h"
#include "tests/core/CapturedLog.h"

namespace zorv::editor {
namespace {

using namespace test;
using zorv::test::CapturedLog;

// Seconds per step; tests that check arithmetic with time pass a rounder 0.5 instead.
constexpr float kStep = 1.0f / 60.0f;

// Lines of the Scripting category, in order.
std::vector<std::string> ScriptLines(CapturedLog& log) {
    // Other categories are dropped so that tests comparing the full list are not upset by
    // unrelated log output.
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.category == "Scripting") out.push_back(l.message);
    return out;
}

// World, runtime and log are shared by all graphs of a test, so a later RunGraph also ticks the
// entities spawned by earlier ones.
struct RuntimeTest : ::testing::Test {
    core::World world;
    VisualScriptRuntime runtime;
    CapturedLog log;
    // Runs a code-built graph on one entity for `steps` steps; the entity.
    EntityID RunGraph(GraphBuilder& b, int steps = 1) {
        // AddInstance returns an index, and the entity is tied to the graph through that index; no
        // file is involved.
        const EntityID e = SpawnWithInstance(world, runtime.AddInstance(b.Take()));
        for (int i = 0; i < steps; ++i) runtime.Tick(world, kStep);
        return e;
    }
};

TEST_F(RuntimeTest, PrintLogWritesStringsAndFloats) {
    GraphBuilder b;
    const uint32_t update = b.Add(K::OnUpdate);
    // Print returns the id of the node it adds, which lets the second print hang on the first
    // one's exec output.
    const uint32_t p = b.Print(update, 0, b.Literal(K::String, std::string("hi")));
    b.Print(p, 0, b.Literal(K::Float, 2.5f));
    RunGraph(b, 2);
    // Strings are logged bare while a float gets the "PrintLog: " prefix. Two ticks repeat the
    // pair, in chain order.
    EXPECT_EQ(ScriptLines(log), (std::vector<std::string>{"[VisualScript] hi", "[VisualScript] PrintLog: 2.5",
                                                          "[VisualScript] hi", "[VisualScript] PrintLog: 2.5"}));
}

// Both bounds are cut to whole numbers toward zero and the end is exclusive. 2.9 to 3.9 becomes 2
// to 3 and runs once; -1.5 to 1 becomes -1 to 1 and runs for -1 and 0. NaN counts as 0. Bounds
// beyond the int range, such as 3e9 and 4e9, must end in Completed without running the body.
TEST_F(RuntimeTest, ForLoopBoundsAndOrder) {
    struct Row {
        float start, end;
        std::vector<std::string> lines;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {0, 3, {"0", "1", "2", "done"}},
        {3, 3, {"done"}},
        {2.9f, 3.9f, {"2", "done"}},
        {-1.5f, 1, {"-1", "0", "done"}},
        {nan, 1, {"0", "done"}},
        {1e30f, -1e30f, {"done"}},
        {3e9f, 4e9f, {"done"}},
    };
    for (const Row& r : rows) {
        log.Clear();
        GraphBuilder b;
        const uint32_t update = b.Add(K::OnUpdate);
        const uint32_t loop = b.Add(K::ForLoop);
        b.Link(update, 0, loop, 0);
        b.Link(b.Literal(K::Float, r.start), 0, loop, 1);
        b.Link(b.Literal(K::Float, r.end), 0, loop, 2);
        // The loop publishes its counter as the variable "Index", which the body reads like any
        // other variable.
        b.Print(loop, 0, b.Var(K::GetVariable, "Index"));
        b.Print(loop, 1, b.Literal(K::String, std::string("done")));
        // Each row gets its own runtime and world, so loops from earlier rows do not run again;
        // the fixture's log still captures the output.
        VisualScriptRuntime rt;
        core::World w;
        SpawnWithInstance(w, rt.AddInstance(b.Take()));
        rt.Tick(w, kStep);
        std::vector<std::string> got;
        for (std::string line : ScriptLines(log)) {
            // Cuts "[VisualScript] " by skipping the bracket and the space after it, then the ten
            // characters of "PrintLog: ": "[VisualScript] PrintLog: 2" becomes "2".
            line = line.substr(line.find(']') + 2);
            if (line.rfind("PrintLog: ", 0) == 0) line = line.substr(10);
            got.push_back(line);
        }
        EXPECT_EQ(got, r.lines) << r.start << ".." << r.end;
    }
}

TEST_F(RuntimeTest, ChainBudgetEndsLongLoopsThenRunsCompleted) {
    GraphBuilder b;
    const uint32_t update = b.Add(K::OnUpdate);
    const uint32_t loop = b.Add(K::ForLoop);
    b.Link(update, 0, loop, 0);
    // Only End is linked; Start reads 0, so the loop asks for 1000 iterations, far more than a
    // chain may run.
    b.Link(b.Literal(K::Float, 1000.0f), 0, loop, 2);
    const uint32_t body = b.Var(K::SetVariable, "n");
    b.Link(loop, 0, body, 0);
    b.Print(loop, 1, b.Literal(K::String, std::string("done")));
    RunGraph(b);
    const VisualScriptRuntime::Instance& inst = *runtime.GetInstance(0);
    // On Update and For Loop count: 254 bodies, then Completed's Print Log is past the budget.
    EXPECT_EQ(inst.state.executedNodes, 256u);
    EXPECT_EQ(std::get<float>(inst.state.GetVariable("Index")), 253.0f);
    EXPECT_EQ(log.Count("done"), 0u) << "Completed is pushed but its node is over the budget";

    // An unlinked body costs its iteration all the same: the loop ends at the
    // budget, in the same place as with a one-node body.
    GraphBuilder c;
    const uint32_t u2 = c.Add(K::OnUpdate);
    const uint32_t l2 = c.Add(K::ForLoop);
    c.Link(u2, 0, l2, 0);
    // From -100000 to 100000 with nothing linked to the body: 200000 iterations that run no node
    // and would be free if only node runs were charged.
    c.Link(c.Literal(K::Float, -100000.0f), 0, l2, 1);
    c.Link(c.Literal(K::Float, 100000.0f), 0, l2, 2);
    c.Print(l2, 1, c.Literal(K::String, std::string("finished")));
    RunGraph(c, 2);
    // The second instance has index 1, since the first graph took 0 in the same runtime.
    const VisualScriptRuntime::InstanceState& empty = runtime.GetInstance(1)->state;
    EXPECT_EQ(log.Count("finished"), 0u);
    // Again 254 iterations, so the counter stops 253 above its start, at -99747.
    EXPECT_EQ(std::get<float>(empty.GetVariable("Index")), -100000.0f + 253.0f);
    // The counter adds up over ticks, 2 + 2, and leaves out the empty iterations even though they
    // use up budget.
    EXPECT_EQ(empty.executedNodes, 4u) << "each step: On Update and For Loop; Completed's Print Log is past the budget";
    // Reported once per instance, over both loops and steps.
    EXPECT_EQ(log.Count("[VisualScript] a chain needs more than 256 node runs"), 2u) << log.Dump();
}

TEST_F(RuntimeTest, DataNodesEvaluate) {
    struct Row {
        K kind;
        std::vector<VScriptValue> inputs;
        VScriptValue expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {K::Add, {2.0f, 3.0f}, 5.0f},
        {K::Subtract, {2.0f, 3.0f}, -1.0f},
        {K::Multiply, {2.0f, 3.0f}, 6.0f},
        {K::Divide, {3.0f, 2.0f}, 1.5f},
        {K::Divide, {3.0f, 0.0f}, 0.0f},
        {K::Divide, {3.0f, nan}, 0.0f},
        {K::Lerp, {2.0f, 4.0f, 0.25f}, 2.5f},
        {K::Distance, {glm::vec3(0, 0, 0), glm::vec3(3, 4, 0)}, 5.0f},
        {K::Normalize, {glm::vec3(0, 0, 2)}, glm::vec3(0, 0, 1)},
        {K::Normalize, {glm::vec3(0)}, glm::vec3(0)},
        {K::GreaterThan, {2.0f, 1.0f}, true},
        {K::LessThan, {2.0f, 1.0f}, false},
        {K::Equals, {1.0f, 1.00005f}, true},
        {K::Equals, {1.0f, 1.001f}, false},
        {K::And, {true, false}, false},
        {K::Or, {true, false}, true},
        {K::Not, {false}, true},
        {K::Add, {std::string("x"), 2.0f}, 2.0f},
    };
    for (const Row& r : rows) {
        GraphBuilder b;
        const uint32_t node = b.Add(r.kind);
        for (size_t i = 0; i < r.inputs.size(); ++i) {
            const VScriptValue& in = r.inputs[i];
            // Chooses the literal node that matches the variant's alternative: 1 is bool, 2 a
            // vector, 4 a string, anything else is treated as float. Reordering the alternatives
            // of VScriptValue would break this mapping.
            const K literal = in.index() == 1 ? K::Bool : in.index() == 2 ? K::Vec3 : in.index() == 4 ? K::String : K::Float;
            b.Link(b.Literal(literal, in), 0, node, i);
        }
        VisualScriptRuntime::InstanceState state;
        const VScriptValue got = state.EvaluateNode(b.g, node, world, EntityID());
        // Compares variants, so the type has to match too: a float 1 would not pass for true.
        EXPECT_EQ(got, r.expected) << GetNodeKindName(r.kind);
    }
    // Unlinked inputs read 0; literal nodes without a value give their kind's zero.
    GraphBuilder b;
    VisualScriptRuntime::InstanceState state;
    EXPECT_EQ(state.EvaluateNode(b.g, b.Add(K::Subtract), world, EntityID()), VScriptValue(0.0f));
    EXPECT_EQ(state.EvaluateNode(b.g, b.Add(K::Bool), world, EntityID()), VScriptValue(false));
    EXPECT_EQ(state.EvaluateNode(b.g, b.Add(K::Vec3), world, EntityID()), VScriptValue(glm::vec3(0)));
    EXPECT_EQ(state.EvaluateNode(b.g, b.Add(K::String), world, EntityID()), VScriptValue(std::string()));
    // A kind that cannot run still evaluates, to a plain float 0.
    EXPECT_EQ(state.EvaluateNode(b.g, b.Add(K::GetEntityComponent), world, EntityID()), VScriptValue(0.0f));
}

TEST_F(RuntimeTest, RandomFloatStaysWithinItsRange) {
    struct Row {
        float min, max;
    };
    // Bounds near the float range: their difference overflows a float.
    const float big = std::numeric_limits<float>::max();
    // Covers reversed bounds such as 10 and 2, and an empty range where both are 3.
    for (const Row r : {Row{0, 1}, Row{-5, 5}, Row{10, 2}, Row{3, 3}, Row{-big, big}, Row{big, -big}, Row{-big, 0}}) {
        GraphBuilder b;
        const uint32_t rnd = b.Add(K::RandomFloat);
        b.Link(b.Literal(K::Float, r.min), 0, rnd, 0);
        b.Link(b.Literal(K::Float, r.max), 0, rnd, 1);
        VisualScriptRuntime rt;
        VisualScriptRuntime::InstanceState state;
        state.runtime = &rt;
        // Starts inverted, lo at the largest float and hi at the lowest, so the first draw
        // replaces both.
        float lo = std::numeric_limits<float>::max(), hi = -lo;
        for (int i = 0; i < 5000; ++i) {
            // Evaluations draw on a budget. Here EvaluateNode is called outside Tick, so it is
            // refilled by hand before each of the 5000 draws.
            state.evaluationsLeft = VisualScriptRuntime::kEvaluationBudget;
            const float v = std::get<float>(state.EvaluateNode(b.g, rnd, world, EntityID()));
            ASSERT_TRUE(std::isfinite(v)) << r.min << ".." << r.max;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // std::min and std::max put reversed bounds in order; a draw may equal either end.
        EXPECT_GE(lo, std::min(r.min, r.max));
        EXPECT_LE(hi, std::max(r.min, r.max));
        // Skipped for equal bounds, where the spread is 0 and "greater than 0" could not hold. The
        // others must cover over 90 percent of the range, which catches a generator stuck in one
        // part of it. The subtraction is done in double because the widest range overflows a
        // float.
        if (r.min != r.max)
            EXPECT_GT(static_cast<double>(hi) - lo, 0.9 * std::fabs(static_cast<double>(r.max) - r.min))
                << "covers the range";
    }
}

// Sequence finishes each output before starting the next: Branch prints "false", then Speed is set
// to 4, and only then does the third output read it and print 4 x 2 = 8. Run in another order,
// Speed would still be unset when it is doubled.
TEST_F(RuntimeTest, BranchSequenceAndVariables) {
    GraphBuilder b;
    const uint32_t update = b.Add(K::OnUpdate);
    const uint32_t seq = b.Add(K::Sequence);
    b.Link(update, 0, seq, 0);
    const uint32_t branch = b.Add(K::Branch);  // Condition unlinked: False
    b.Link(seq, 0, branch, 0);
    b.Print(branch, 0, b.Literal(K::String, std::string("true")));
    b.Print(branch, 1, b.Literal(K::String, std::string("false")));
    const uint32_t set = b.Var(K::SetVariable, "Speed");
    b.Link(seq, 1, set, 0);
    b.Link(b.Literal(K::Float, 4.0f), 0, set, 1);
    const uint32_t doubled = b.Add(K::Multiply);
    // A data node has no exec pins; it is evaluated when Print Log asks for its input, so it sees
    // the value Set Variable has just stored.
    b.Link(b.Var(K::GetVariable, "Speed"), 0, doubled, 0);
    b.Link(b.Literal(K::Float, 2.0f), 0, doubled, 1);
    b.Print(seq, 2, doubled);
    // A second On Update runs after the first one's chain has finished.
    b.Print(b.Add(K::OnUpdate), 0, b.Literal(K::String, std::string("second")));
    RunGraph(b);
    EXPECT_EQ(ScriptLines(log), (std::vector<std::string>{"[VisualScript] false", "[VisualScript] PrintLog: 8",
                                                          "[VisualScript] second"}));
}

// Walks one file-based blueprint through creation, disabling, copying, reloading and removal. The
// log is cleared between stages, so each count covers its own stage only.
TEST_F(RuntimeTest, EventsFollowTheInstanceLife) {
    ScratchFolder folder;
    GraphBuilder b;
    b.Print(b.Add(K::OnCreate), 0, b.Literal(K::String, std::string("create")));
    b.Print(b.Add(K::OnUpdate), 0, b.Literal(K::String, std::string("update")));
    b.Print(b.Add(K::OnDestroy), 0, b.Literal(K::String, std::string("destroy")));
    const std::string path = folder.Save("life.zorvbp", b.g);
    const EntityID e = SpawnScripted(world, path);
    runtime.Tick(world, kStep);
    runtime.Tick(world, kStep);
    // On Create and the first On Update both happen in the first tick, in that order.
    EXPECT_EQ(ScriptLines(log), (std::vector<std::string>{"[VisualScript] create", "[VisualScript] update",
                                                          "[VisualScript] update"}));
    EXPECT_EQ(world.GetComponent<BlueprintComponent>(e).instanceHandle, 0u);

    // Disabled: nothing runs; enabled again it carries on without a second On Create.
    log.Clear();
    world.GetComponent<BlueprintComponent>(e).enabled = false;
    runtime.Tick(world, kStep);
    EXPECT_TRUE(ScriptLines(log).empty());
    world.GetComponent<BlueprintComponent>(e).enabled = true;

    // A copy of the component on another entity gets an instance of its own.
    const EntityID twin = world.CreateEntity();
    // The copied component still carries handle 0, which belongs to e. The runtime has to notice
    // and give the twin handle 1, otherwise two entities would share one set of variables.
    world.AddComponent<BlueprintComponent>(twin, world.GetComponent<BlueprintComponent>(e));
    runtime.Tick(world, kStep);
    EXPECT_EQ(world.GetComponent<BlueprintComponent>(e).instanceHandle, 0u);
    EXPECT_EQ(world.GetComponent<BlueprintComponent>(twin).instanceHandle, 1u);
    // Only the twin is created here; e was merely re-enabled.
    EXPECT_EQ(log.Count("create"), 1u);

    // Reload: the document is read again and the instance remade (no On Destroy, a new On Create).
    log.Clear();
    // Affects both entities using the file, hence two new "create" lines below.
    runtime.InvalidateBlueprint(path);
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("destroy"), 0u);
    EXPECT_EQ(log.Count("create"), 2u);
    EXPECT_NE(world.GetComponent<BlueprintComponent>(e).instanceHandle, 0u);
    // The old slot stays in place with its graph released, and e moves on to another handle
    // instead of reusing 0.
    EXPECT_FALSE(runtime.GetInstance(0)->graph) << "retired";

    // Another spelling of the same file (as an editor may name it) reloads it too.
    log.Clear();
    const std::filesystem::path spelled(path);
    // Inserts a "." folder into the path, giving different text for the same file.
    runtime.InvalidateBlueprint((spelled.parent_path() / "." / spelled.filename()).string());
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("create"), 2u);

    // Destroyed entities get On Destroy in the retire pass.
    log.Clear();
    world.DestroyEntity(e);
    // Removing the component ends an instance just as destroying the entity does, so two "destroy"
    // lines are expected.
    world.RemoveComponent<BlueprintComponent>(twin);
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("destroy"), 2u);
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("destroy"), 2u) << "once";
}

// On Destroy runs within the same Tick that destroyed the entity, when its Transform can no longer
// be reached. Set Position must pass without effect and Get Position must read zero, so the
// distance to the unlinked second input is 0. Had the start (1, 2, 2) still been readable it would
// be 3, and a Set Position that worked would give about 8.66.
TEST_F(RuntimeTest, DestroyEntityNodeEndsItsOwnEntityTheSameStep) {
    GraphBuilder b;
    const uint32_t update = b.Add(K::OnUpdate);
    const uint32_t destroy = b.Add(K::DestroyEntity);
    b.Link(update, 0, destroy, 0);
    const uint32_t gone = b.Add(K::OnDestroy);
    const uint32_t set = b.Add(K::SetPosition);
    b.Link(gone, 0, set, 0);
    b.Link(b.Literal(K::Vec3, glm::vec3(5)), 0, set, 1);
    const uint32_t dist = b.Add(K::Distance);
    b.Link(b.Add(K::GetPosition), 0, dist, 0);
    b.Print(set, 0, dist);
    ScratchFolder folder;
    const EntityID e = SpawnScripted(world, folder.Save("d.zorvbp", b.g), glm::vec3(1, 2, 2));
    runtime.Tick(world, kStep);
    EXPECT_FALSE(world.IsAlive(e));
    EXPECT_EQ(ScriptLines(log),
              (std::vector<std::string>{"[VisualScript] Destroyed entity", "[VisualScript] PrintLog: 0"}));
}

// One blueprint with both events sits on a solid body and on a trigger, and an unscripted rock is
// moved between them. Both events fire when contact begins, not while it lasts.
TEST_F(RuntimeTest, CollisionsFireOncePerContactAndTriggersSeeBodies) {
    GraphBuilder b;
    b.Print(b.Add(K::OnCollision), 0, b.Literal(K::String, std::string("hit")));
    b.Print(b.Add(K::OnTrigger), 0, b.Literal(K::String, std::string("enter")));
    ScratchFolder folder;
    const std::string path = folder.Save("c.zorvbp", b.g);
    // Adds a sphere body; whether it is a trigger decides which event a contact raises.
    auto body = [&](EntityID e, float radius, bool trigger) {
        RigidBodyComponent rb;
        rb.shape.type = shape_type::Sphere;
        rb.shape.radius = radius;
        rb.isTrigger = trigger;
        world.AddComponent<RigidBodyComponent>(e, rb);
    };
    const EntityID a = SpawnScripted(world, path, {0, 0, 0});
    body(a, 0.5f, false);
    world.GetComponent<BlueprintComponent>(a).enabled = false;  // collisions still reach it
    const EntityID trigger = SpawnScripted(world, path, {10, 0, 0});
    body(trigger, 1.0f, true);
    const EntityID rock = world.CreateEntity();
    // The rock's centre is 1 from a's and the radii are 0.5 + 0.5, so the spheres just touch, and
    // touching counts as contact.
    Transform t;
    t.position = {1, 0, 0};  // touching a
    world.AddComponent<Transform>(rock, t);
    body(rock, 0.5f, false);

    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("hit"), 1u) << log.Dump();
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("hit"), 1u) << "staying in contact";
    // At x = 5 the rock is clear of both spheres. The tick that follows is needed for the runtime
    // to see the contact end; without it the return would count as staying in contact.
    world.GetComponent<Transform>(rock).position = {5, 0, 0};
    runtime.Tick(world, kStep);
    world.GetComponent<Transform>(rock).position = {0.5f, 0, 0};
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("hit"), 2u) << "met again";
    EXPECT_EQ(log.Count("enter"), 0u);
    // Moves the rock into the trigger at x = 10. "enter" rises while "hit" stays at 2, so meeting
    // a trigger raises no collision event.
    world.GetComponent<Transform>(rock).position = {10, 0, 0};
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("enter"), 1u);
    EXPECT_EQ(log.Count("hit"), 2u);
}

// One chain applies a force, plays a sound and spawns an entity, with the host's part played by
// lambdas. They capture the flags by reference, so changing takeForce or jumping between ticks
// changes what the host answers.
TEST_F(RuntimeTest, HostCallablesAndSpawn) {
    GraphBuilder b;
    const uint32_t update = b.Add(K::OnUpdate);
    const uint32_t force = b.Add(K::AddForce);
    b.Link(update, 0, force, 0);
    b.Link(b.Literal(K::Vec3, glm::vec3(60, 0, 0)), 0, force, 1);
    const uint32_t sound = b.Add(K::PlaySound);
    b.Link(force, 0, sound, 0);
    b.Link(b.Literal(K::String, std::string("Sounds/beep.wav")), 0, sound, 1);
    const uint32_t spawn = b.Add(K::SpawnEntity);
    b.Link(sound, 0, spawn, 0);
    b.Link(b.Literal(K::Vec3, glm::vec3(0, 7, 0)), 0, spawn, 2);
    // For On Input the literal value is the action name that is passed to isActionActive.
    const uint32_t input = b.Literal(K::OnInput, std::string("Jump"));
    b.Print(input, 0, b.Literal(K::String, std::string("jump")));

    std::vector<std::pair<std::string, glm::vec3>> sounds;
    bool takeForce = false;
    std::vector<glm::vec3> impulses;
    runtime.applyForce = [&](core::World&, const EntityID&, const glm::vec3& impulse) {
        impulses.push_back(impulse);
        // The return value says whether the host applied the impulse. On false the runtime moves
        // the entity itself, on true it leaves the position alone.
        return takeForce;
    };
    runtime.playSound = [&](const std::string& s, const glm::vec3& at) { sounds.emplace_back(s, at); };
    bool jumping = false;
    runtime.isActionActive = [&](const std::string& action) { return action == "Jump" && jumping; };

    const uint32_t index = runtime.AddInstance(b.Take());
    const EntityID e = SpawnWithInstance(world, index);
    runtime.Tick(world, 0.5f);
    // Force 60 x dt 0.5 = 30. The same product reaches the host as the impulse and, being
    // declined, is added to the position.
    EXPECT_EQ(world.GetComponent<Transform>(e).position, glm::vec3(30, 0, 0)) << "moved by force x dt";
    ASSERT_EQ(impulses.size(), 1u);
    EXPECT_EQ(impulses[0], glm::vec3(30, 0, 0));
    ASSERT_EQ(sounds.size(), 1u);
    // The sound plays at x = 30, not 0, because it comes after the force in the chain and reads
    // the position already changed.
    EXPECT_EQ(sounds[0], std::make_pair(std::string("Sounds/beep.wav"), glm::vec3(30, 0, 0)));
    // Spawned entities are remembered per instance under the id of the node that made them.
    const VScriptValue spawned = runtime.GetInstance(index)->state.spawned.at(spawn);
    const EntityID s = std::get<EntityID>(spawned);
    ASSERT_TRUE(world.IsAlive(s));
    EXPECT_EQ(world.GetComponent<Transform>(s).position, glm::vec3(0, 7, 0));
    EXPECT_EQ(log.Count("jump"), 0u);

    takeForce = true;
    jumping = true;
    runtime.Tick(world, 0.5f);
    EXPECT_EQ(world.GetComponent<Transform>(e).position, glm::vec3(30, 0, 0)) << "the host applied it";
    EXPECT_EQ(log.Count("jump"), 1u);
    // The Prefab input is not linked, and that is no error: an entity is created and nothing is
    // logged about it.
    EXPECT_EQ(log.Count("Spawn Entity"), 0u);
    EXPECT_FALSE(runtime.GetInstance(index)->created) << "code-registered instances get no On Create";
}

TEST_F(RuntimeTest, PrefabThatDoesNotLoadIsReported) {
    GraphBuilder b;
    const uint32_t spawn = b.Add(K::SpawnEntity);
    b.Link(b.Add(K::OnUpdate), 0, spawn, 0);
    b.Link(b.Literal(K::String, std::string("Prefabs/none.prefab")), 0, spawn, 1);
    RunGraph(b);
    EXPECT_EQ(log.Count("[VisualScript] Spawn Entity: prefab Prefabs/none.prefab did not load"), 1u) << log.Dump();
    // The failed spawn is still recorded, as an invalid id, so a later read of the Spawned pin
    // does not return an entity from an earlier success.
    EXPECT_FALSE(runtime.GetInstance(0)->state.spawned.at(spawn).IsValid());
}

// Graphs whose evaluation would hang or overflow the stack if unbounded.
TEST_F(RuntimeTest, HostileGraphsAreBounded) {
    GraphBuilder b;
    // A ladder of 64 Add nodes, each reading the previous one twice: 2^64 evaluations uncached.
    uint32_t prev = b.Literal(K::Float, 1.0f);
    for (int i = 0; i < 64; ++i) {
        const uint32_t add = b.Add(K::Add);
        b.Link(prev, 0, add, 0);
        b.Link(prev, 0, add, 1);
        prev = add;
    }
    // Each of the two data graphs has its own On Update, so running out of evaluations in one must
    // not stop the other from printing.
    b.Print(b.Add(K::OnUpdate), 0, prev);
    // A chain 1000 deep.
    uint32_t deep = b.Literal(K::Bool, true);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t n = b.Add(K::Not);
        b.Link(deep, 0, n, 0);
        deep = n;
    }
    b.Print(b.Add(K::OnUpdate), 0, deep);
    RunGraph(b, 2);
    EXPECT_EQ(log.Count("evaluations"), 1u) << "reported once per instance";
    // Two prints in each of two ticks: a cut-short evaluation still yields some value and the
    // chain carries on.
    EXPECT_EQ(log.Count("PrintLog:"), 4u);
}

// Four ways to fail: a file that does not exist, text that is not JSON, JSON that is no object,
// and a node field of the wrong type. Each is logged once although three ticks try to run it, so a
// bad file cannot flood the log.
TEST_F(RuntimeTest, DocumentsLoadOnceAndFailuresAreLoggedOnce) {
    ScratchFolder folder;
    const std::string missing = (folder.Path() / "missing.zorvbp").string();
    const std::string notJson = folder.Write("bad.zorvbp", "{ not json");
    const std::string array = folder.Write("array.zorvbp", "[]");
    const std::string wrongType = folder.Write("wrong.zorvbp", R"({"nodes": [{"type": "On Update", "x": "left"}]})");
    for (const std::string& p : {missing, notJson, array, wrongType}) SpawnScripted(world, p);
    for (int i = 0; i < 3; ++i) runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("Blueprint " + missing + ": not found"), 1u);
    EXPECT_EQ(log.Count("Blueprint " + notJson + ": not a blueprint file"), 1u);
    EXPECT_EQ(log.Count("Blueprint " + array + ": not a blueprint file"), 1u);
    EXPECT_EQ(log.Count("Blueprint " + wrongType + ": not a blueprint file"), 1u) << log.Dump();
    // A failed load leaves the component without an instance, so its handle keeps the "none"
    // value.
    world.Each<BlueprintComponent>([](EntityID, BlueprintComponent& c) { EXPECT_EQ(c.instanceHandle, kNoHandle64); });
    EXPECT_EQ(runtime.InstanceCount(), 0u);

    // Fixed and invalidated, it loads; validation messages are warnings and the graph still runs.
    folder.Write("array.zorvbp", R"({"nodes": [{"id": 1, "type": "Add"}]})");
    // Forgets the remembered failures too: the repaired file loads, and the one still missing is
    // looked for and reported afresh.
    runtime.InvalidateBlueprint("");
    log.Clear();
    runtime.Tick(world, kStep);
    EXPECT_EQ(log.Count("Blueprint " + array + ": No event node: nothing will ever run"), 1u);
    EXPECT_EQ(log.Count("Blueprint " + missing + ": not found"), 1u);
    // Only the repaired file has an instance; its validation message did not prevent that.
    EXPECT_EQ(runtime.InstanceCount(), 1u);
}

// A thousand entities whose chains each run to the chain's budget need more
// than a step's work: the rest wait for the next step, in turn, and the time
// each took is handed to the host with the bound.
TEST_F(RuntimeTest, TheStepsWorkIsSharedInTurnAndEachEntitysTimeIsReported) {
    GraphBuilder b;
    const uint32_t update = b.Add(K::OnUpdate);
    const uint32_t loop = b.Add(K::ForLoop);
    b.Link(update, 0, loop, 0);
    // A loop far longer than a chain's budget, so each entity uses its full share whenever it has
    // a turn.
    b.Link(b.Literal(K::Float, 1000000.0f), 0, loop, 2);
    b.Link(loop, 0, b.Var(K::SetVariable, "n"), 0);
    const uint32_t index = runtime.AddInstance(b.Take());
    std::vector<EntityID> entities;
    for (int i = 0; i < 1000; ++i) entities.push_back(SpawnWithInstance(world, index));
    std::vector<size_t> ran;
    std::vector<bool> atBound;
    std::unordered_set<EntityID> charged;
    // Called once per tick with the entities that ran, the time each took and whether the step
    // reached its bound; four ticks therefore give four entries.
    runtime.onStepWork = [&](const std::vector<core::ContentCost>& work, bool bound) {
        ran.push_back(work.size());
        atBound.push_back(bound);
        for (const core::ContentCost& cost : work) {
            EXPECT_GE(cost.seconds, 0.0);
            // A set, since an entity may have several turns in four ticks; its size tells whether
            // all thousand were reached.
            charged.insert(cost.entity);
        }
    };
    for (int i = 0; i < 4; ++i) runtime.Tick(world, kStep);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_GT(ran[0], 0u);
    // Fewer than all entities ran in the first step, so some had to wait. If each step began again
    // with the first entity, the later ones would never be charged and the set below would stay
    // short.
    EXPECT_LT(ran[0], entities.size()) << "one step's work is bounded for all instances";
    EXPECT_TRUE(atBound[0]);
    EXPECT_EQ(charged.size(), entities.size()) << "every entity had its turn";
    // Logged once for the runtime, not once per overrunning step.
    EXPECT_EQ(log.Count("The blueprints of a step ran past their budget of 262144 node runs"), 1u) << log.Dump();

    // Few enough fit in one step, and the step is not at its bound.
    for (size_t i = 100; i < entities.size(); ++i) world.DestroyEntity(entities[i]);
    runtime.Tick(world, kStep);
    EXPECT_EQ(ran.back(), 100u);
    EXPECT_FALSE(atBound.back());
}

}  // namespace
}  // namespace zorv::editor
