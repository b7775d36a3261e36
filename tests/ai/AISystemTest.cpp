// The AI system over a world: agent builds, the shared document cache, ticks
// through each agent's own record within the step's visits, sweeps and invalidation.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai/AIRuntime.h"
#include "ai/AISystem.h"
#include "ai/BehaviorTreeTasks.h"
#include "ai/NavMesh.h"
#include "asset/VirtualFileSystem.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"
#include "../core/CapturedLog.h"
#include "../core/TempFolder.h"

namespace zorv::ai {
namespace {

using nlohmann::json;

// A Sequence of Wait(1 s) then Log Message: one line per agent each second.
const char* kWaitThenLog =
    R"({"nodes":[{"id":1,"btType":1},{"id":2,"btType":5,"pos":[0,0],"params":{"waitDuration":1.0}},
                 {"id":3,"btType":6,"pos":[1,0],"params":{"logMessage":"tick"}}],
        "links":[{"from":1,"to":2},{"from":1,"to":3}]})";

// Every test gets its own folder, log, world and runtime. The helpers work in steps of 0.25 s,
// which a float holds exactly, so four steps add up to the 1 s Wait without rounding.
class AISystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteTextFile(folder / "wait.zorvbt", kWaitThenLog);
        test::WriteTextFile(folder / "bad.zorvbt", R"({"nodes":{}})");
        test::WriteTextFile(folder / "set.zorvbt",
                            R"({"nodes":[{"id":1,"btType":7,"params":{"blackboardKey":"seen","blackboardValue":"yes"}}]})");
        test::WriteTextFile(folder / "bb.zorvbb", R"({"keys":[{"name":"home","type":3,"value":[1,2,3]}]})");
    }
    std::string Path(const char* name) { return folder / name; }
    // Only fills in the controller; its slots keep their defaults. The tree and the blackboard are
    // built by a later tick, so a test must call Step before it looks at slots.
    EntityID Agent(const std::string& tree, const std::string& blackboard = "", bool active = true) {
        const EntityID e = world.CreateEntity();
        world.AddComponent<Transform>(e, Transform{});
        AIControllerComponent c;
        core::CopyText(c.behaviorTree, tree);
        core::CopyText(c.blackboard, blackboard);
        c.active = active;
        world.AddComponent(e, c);
        return e;
    }
    // Calls the tick directly and so needs no registered system; only the first test goes through
    // the world's system list.
    void Step(int n = 1, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) ai_system::Tick(runtime, world, dt);
    }
    // Returns the live component, so writing through it changes the agent that the next step sees.
    AIControllerComponent& C(EntityID e) { return world.GetComponent<AIControllerComponent>(e); }

    test::TempFolder folder{"ai_system"};
    test::CapturedLog log;
    core::World world;
    AIRuntime runtime;
};

TEST_F(AISystemTest, RegistersAndRunsInsideTheWorldsSystems) {
    ai_system::Register(world, runtime);
    EXPECT_TRUE(log.Has("AISystem registered"));
    ASSERT_EQ(world.GetSystems().size(), 1u);
    EXPECT_EQ(world.GetSystems()[0].name, "AISystem");
    EXPECT_EQ(world.GetSystems()[0].priority, 5);
    const EntityID e = Agent(Path("set.zorvbt"));
    // One run is enough to build the agent and tick it: the tree is a single node that writes its
    // key at once.
    world.RunSystems(1.0 / 60.0);
    EXPECT_EQ(runtime.GetBlackboard(C(e).blackboardSlot)->GetString("seen"), std::optional<std::string>("yes"));
}

TEST_F(AISystemTest, AgentsShareTheDocumentButNotTheirProgress) {
    const EntityID a = Agent(Path("wait.zorvbt"), Path("bb.zorvbb"));
    // The second agent starts 0.5 s late. If the two shared one Wait timer, their log lines could
    // not come 0.5 s apart as the counts below demand.
    Step(2);
    const EntityID b = Agent(Path("wait.zorvbt"), Path("bb.zorvbb"));
    Step(2);  // a has waited 1 s, b 0.5 s
    EXPECT_EQ(log.Count("] tick"), 1u);
    EXPECT_EQ(log.Count(fmt::format("[BT entity {}] tick", a.index)), 1u);
    Step(2);
    EXPECT_EQ(log.Count(fmt::format("[BT entity {}] tick", b.index)), 1u);
    // Two agents name two files each, yet only one tree document and one blackboard document are
    // cached.
    EXPECT_EQ(runtime.documents.size(), 2u);
    EXPECT_NE(C(a).treeSlot, C(b).treeSlot);
    EXPECT_NE(C(a).blackboardSlot, C(b).blackboardSlot);
    EXPECT_EQ(runtime.GetBlackboard(C(a).blackboardSlot)->GetVec3("home"), glm::vec3(1, 2, 3));
}

TEST_F(AISystemTest, EmptyTreePathNeverBuilds) {
    const EntityID e = Agent("", Path("bb.zorvbb"));
    Step(3);
    // Neither a record nor a blackboard slot appears, although the blackboard file exists: the
    // tree path alone decides whether an agent is built.
    EXPECT_TRUE(runtime.agents.empty());
    EXPECT_EQ(runtime.BlackboardSlotCount(), 0u);
    EXPECT_EQ(C(e).treeSlot, kNoSlot);
}

TEST_F(AISystemTest, MissingAndRejectedTreesWarnOnce) {
    const EntityID missing = Agent(Path("nothing.zorvbt"));
    const EntityID missing2 = Agent(Path("nothing.zorvbt"));
    const EntityID bad = Agent(Path("bad.zorvbt"));
    // Five steps over two agents with the same missing file give one warning, so the failure must
    // be remembered rather than the file tried again on each step.
    Step(5);
    EXPECT_EQ(log.Count("is missing or not JSON"), 1u);
    EXPECT_EQ(C(missing).treeSlot, kNoSlot);
    EXPECT_EQ(C(missing2).treeSlot, kNoSlot);
    // A missing tree still leaves the agent with a blackboard. A file that parses but is rejected
    // differs again: it gets a tree slot, holding a tree without a root. All three agents keep
    // their records, so none is rebuilt on each step.
    EXPECT_NE(C(missing).blackboardSlot, kNoSlot);
    EXPECT_EQ(log.Count("Behavior tree " + Path("bad.zorvbt") + ": not a behavior tree file"), 1u);
    ASSERT_NE(runtime.GetTree(C(bad).treeSlot), nullptr);
    EXPECT_FALSE(runtime.GetTree(C(bad).treeSlot)->root);
    EXPECT_EQ(runtime.agents.size(), 3u);
}

// With a project open, documents outside it are never read, however many agents name them.
TEST_F(AISystemTest, DocumentsOutsideTheOpenProjectAreRefusedOnce) {
    // The project root is the subfolder, while wait.zorvbt and bb.zorvbb do exist one level above
    // it. The refusals therefore come from the path and not from a file that cannot be found.
    std::filesystem::create_directories(folder / "Game");
    test::WriteTextFile(folder / "Game/inside.zorvbt", kWaitThenLog);
    asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    vfs.SetLooseRoot(folder / "Game");
    const EntityID a = Agent("../wait.zorvbt", "../bb.zorvbb");
    const EntityID b = Agent("../wait.zorvbt");
    const EntityID inside = Agent("inside.zorvbt", "../bb.zorvbb");
    // Eight steps are 2 s, enough for the inside tree to finish its 1 s Wait at least once.
    Step(8);
    // The file system is one object for the whole process, so the root is reset before the checks;
    // otherwise later tests would resolve their paths against this folder.
    vfs.SetLooseRoot({});
    EXPECT_EQ(log.Count("Refusing behavior tree '../wait.zorvbt': the path leaves its folder"), 1u);
    EXPECT_EQ(log.Count("Refusing blackboard '../bb.zorvbb': the path leaves its folder"), 1u);
    EXPECT_EQ(C(a).treeSlot, kNoSlot);
    EXPECT_EQ(C(b).treeSlot, kNoSlot);
    EXPECT_FALSE(runtime.GetBlackboard(C(a).blackboardSlot)->GetVec3("home"));
    EXPECT_FALSE(runtime.GetBlackboard(C(inside).blackboardSlot)->GetVec3("home"));
    const size_t insideTicks = log.Count(fmt::format("[BT entity {}] tick", inside.index));
    EXPECT_GE(insideTicks, 1u) << "the inside tree still runs";
    // Every tick line belongs to the inside agent, so neither refused agent ran anything.
    EXPECT_EQ(log.Count("] tick"), insideTicks);
}

TEST_F(AISystemTest, ACopiedControllerRunsItsOwnTreeNotTheSources) {
    const EntityID source = Agent(Path("wait.zorvbt"));
    // The source is one step short of logging, so a second tick of its tree within the next step
    // would show up as an early or extra line.
    Step(3);  // 0.75 s into the source's Wait
    // A copy with the source's slots, and a controller whose paths were emptied.
    const EntityID copy = world.CreateEntity();
    world.AddComponent<Transform>(copy, Transform{});
    world.AddComponent(copy, C(source));
    AIControllerComponent stale;
    stale.treeSlot = C(source).treeSlot;
    stale.blackboardSlot = C(source).blackboardSlot;
    const EntityID empty = world.CreateEntity();
    world.AddComponent(empty, stale);
    Step(1);
    // Had the copy or the stale one ticked the source's tree, it would have logged already.
    EXPECT_EQ(log.Count("] tick"), 1u);
    EXPECT_EQ(log.Count(fmt::format("[BT entity {}] tick", source.index)), 1u);
    // The copied slot numbers were not trusted: the copy got a tree of its own, and the controller
    // without paths got no record.
    EXPECT_NE(C(copy).treeSlot, C(source).treeSlot);
    EXPECT_FALSE(runtime.agents.count(empty));
    // The copy has had one step already; three more bring its own Wait to 1 s.
    Step(3);
    EXPECT_EQ(log.Count(fmt::format("[BT entity {}] tick", copy.index)), 1u);
    EXPECT_EQ(log.Count(fmt::format("[BT entity {}] tick", empty.index)), 0u);
}

TEST_F(AISystemTest, InactiveAgentsPauseAndResume) {
    const EntityID e = Agent(Path("wait.zorvbt"));
    Step(3);
    C(e).active = false;
    // Ten steps would be 2.5 s, far past the Wait, so silence here shows that the timer stands
    // still. The single step after resuming adds the last 0.25 s to the 0.75 s from before the
    // pause.
    Step(10);
    EXPECT_EQ(log.Count("] tick"), 0u);
    C(e).active = true;
    Step(1);
    EXPECT_EQ(log.Count("] tick"), 1u);
}

TEST_F(AISystemTest, ChangedBlackboardPathRebuildsTheWholeAgent) {
    const EntityID e = Agent(Path("wait.zorvbt"));
    Step(1);
    const uint32_t tree = C(e).treeSlot, board = C(e).blackboardSlot;
    // Only the blackboard path changes, yet the tree is replaced too and its progress is lost.
    core::CopyText(C(e).blackboard, Path("bb.zorvbb"));
    Step(1);
    EXPECT_NE(C(e).treeSlot, tree);
    EXPECT_NE(C(e).blackboardSlot, board);
    EXPECT_EQ(runtime.GetTree(tree), nullptr);
    // The old slot is emptied but still counted, and the rebuilt tree took a new number. A stale
    // slot number therefore finds null here and not another agent's tree.
    EXPECT_EQ(runtime.TreeSlotCount(), 2u);
}

TEST_F(AISystemTest, DeadEntitiesAndRemovedControllersAreSwept) {
    const EntityID a = Agent(Path("wait.zorvbt"));
    const EntityID b = Agent(Path("wait.zorvbt"));
    Step(1);
    // Read before the entity goes, since its component cannot be asked afterwards.
    const uint32_t slotA = C(a).treeSlot;
    world.DestroyEntity(a);
    // The two ways to lose an agent: the entity dies, or it lives on without its controller. One
    // step must sweep both records and free their trees, while the slot count stays at two.
    world.RemoveComponent<AIControllerComponent>(b);
    Step(1);
    EXPECT_TRUE(runtime.agents.empty());
    EXPECT_EQ(runtime.GetTree(slotA), nullptr);
    EXPECT_EQ(runtime.TreeSlotCount(), 2u);
}

TEST_F(AISystemTest, InvalidateDropsAgentsAndRereadsDocuments) {
    const EntityID a = Agent(Path("wait.zorvbt"));
    const EntityID m = Agent(Path("nothing.zorvbt"));
    Step(1);
    EXPECT_EQ(log.Count("is missing or not JSON"), 1u);
    // No agent uses this path, so both records stay. The next call drops just the agent that names
    // the given file.
    runtime.Invalidate(Path("unused.zorvbt"));
    EXPECT_EQ(runtime.agents.size(), 2u);
    runtime.Invalidate(Path("wait.zorvbt"));
    EXPECT_EQ(runtime.agents.size(), 1u);
    EXPECT_FALSE(runtime.agents.count(a));
    // This drops the remaining agent and also the memory of the missing file, which is why the
    // next step reads it again and warns a second time.
    runtime.Invalidate("");
    EXPECT_TRUE(runtime.agents.empty());
    Step(1);
    EXPECT_EQ(runtime.agents.size(), 2u);
    EXPECT_EQ(log.Count("is missing or not JSON"), 2u);
    (void)m;
}

TEST_F(AISystemTest, TicksSeeTheGridOnlyWhenItHasPolygonsAndTheSnapPredicate) {
    // A marker that is never dereferenced. It differs from null, so finding null after the first
    // step proves that the task ran and was handed no mesh.
    NavMesh* seen = reinterpret_cast<NavMesh*>(1);
    SkipGroundSnapFn seenSnap = nullptr;
    // The task writes to locals of this test by reference, so it must be gone from the registry
    // before the test returns; the last line sees to that.
    RegisterBehaviorTreeTask("Probe", [&](const json&) {
        return MakeActionNode("Probe", [&](BehaviorTreeContext& c) {
            seen = c.navMesh;
            seenSnap = c.skipGroundSnap;
            return BTStatus::Success;
        });
    });
    test::WriteTextFile(folder / "probe.zorvbt", R"({"nodes":[{"id":1,"btType":9,"params":{"customTaskName":"Probe"}}]})");
    const EntityID e = Agent(Path("probe.zorvbt"));
    NavMesh mesh;
    runtime.navMesh = &mesh;
    runtime.skipGroundSnap = &IsDynamicRigidBody;
    Step(1);
    // The runtime has a mesh, but one without polygons, and the tree is told there is none. Once
    // the grid is built, the next tick passes the same pointer on.
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(seenSnap, &IsDynamicRigidBody);
    mesh.BuildGrid({0, 0, 0}, {4, 0, 4}, 1.0f);
    Step(1);
    EXPECT_EQ(seen, &mesh);

    // The predicate holds only for a body with dynamic motion: having no body at all, or a
    // kinematic one, gives false.
    EXPECT_FALSE(IsDynamicRigidBody(&world, e));
    RigidBodyComponent body;
    body.motionType = motion_type::Dynamic;
    world.AddComponent(e, body);
    EXPECT_TRUE(IsDynamicRigidBody(&world, e));
    world.GetComponent<RigidBodyComponent>(e).motionType = motion_type::Kinematic;
    EXPECT_FALSE(IsDynamicRigidBody(&world, e));
    ClearBehaviorTreeTasks();
}

TEST_F(AISystemTest, ATreeThatKillsAnotherAgentStopsItsTickThisStep) {
    // Captured by reference and assigned only after the task is registered, but before the first
    // step can run it.
    EntityID victim;
    RegisterBehaviorTreeTask("Kill", [&](const json&) {
        return MakeActionNode("Kill", [&](BehaviorTreeContext& c) {
            if (c.world->IsAlive(victim)) c.world->DestroyEntity(victim);
            return BTStatus::Success;
        });
    });
    test::WriteTextFile(folder / "kill.zorvbt", R"({"nodes":[{"id":1,"btType":9,"params":{"customTaskName":"Kill"}}]})");
    test::WriteTextFile(folder / "log.zorvbt", R"({"nodes":[{"id":1,"btType":6,"params":{"logMessage":"alive"}}]})");
    // The killer is created first because the test needs it to tick first; a victim ticked earlier
    // would already have logged. The victim must then be skipped within the same step, and its
    // record must be gone at the end.
    Agent(Path("kill.zorvbt"));
    victim = Agent(Path("log.zorvbt"));
    Step(1);
    EXPECT_EQ(log.Count("alive"), 0u);
    EXPECT_EQ(runtime.agents.size(), 1u);
    ClearBehaviorTreeTasks();
}

// Three nested Repeaters of 20 tick their leaf 8000 times: more than one tick may visit.
TEST_F(AISystemTest, ATreeOverItsTickBudgetIsReportedOnceAndKeepsRunning) {
    const json leaf = {{"id", 4}, {"btType", 7}, {"params", {{"blackboardKey", "n"}, {"blackboardValue", "1"}}}};
    json nodes = json::array({leaf});
    json links = json::array();
    // Repeater 1 holds 2, 2 holds 3 and 3 holds the leaf, so node 1 is the only one without a
    // parent and becomes the root.
    for (int id = 1; id <= 3; ++id) {
        nodes.push_back({{"id", id}, {"btType", 4}, {"params", {{"repeatCount", 20}}}});
        links.push_back({{"from", id}, {"to", id + 1}});
    }
    test::WriteTextFile(folder / "nested.zorvbt", json{{"nodes", nodes}, {"links", links}}.dump());
    const EntityID a = Agent(Path("nested.zorvbt"));
    const EntityID b = Agent(Path("nested.zorvbt"));
    Step(3);
    const std::string warning = "Behavior tree " + Path("nested.zorvbt") + ": one tick needs more than 4096 node visits";
    EXPECT_EQ(log.Count(warning), 1u) << log.Dump();
    // Running out of visits does not undo a tick: what the leaf wrote before the cut stays on each
    // agent's blackboard.
    for (EntityID e : {a, b})
        EXPECT_EQ(runtime.GetBlackboard(C(e).blackboardSlot)->GetString("n"), std::optional<std::string>("1"));
    // Saving the document again reports it anew.
    runtime.Invalidate(Path("nested.zorvbt"));
    Step();
    EXPECT_EQ(log.Count(warning), 2u);
}

// A Sequence that marks "n" and then spends the rest of the tick's 4096 visits
// in three nested Repeaters of 20: every first tick costs exactly the tick budget.
TEST_F(AISystemTest, AgentsPastTheStepBudgetWaitTheirTurnAndTheTreeIsReportedOnce) {
    // Node 2 has to run before the Repeaters. The key "n" then tells whether an agent has had a
    // turn, even if its tick was cut short afterwards.
    json nodes = json::array({{{"id", 1}, {"btType", 1}},
                              {{"id", 2}, {"btType", 7}, {"params", {{"blackboardKey", "n"}, {"blackboardValue", "1"}}}},
                              {{"id", 6}, {"btType", 7}, {"params", {{"blackboardKey", "x"}, {"blackboardValue", "1"}}}}});
    json links = json::array({{{"from", 1}, {"to", 2}}, {{"from", 1}, {"to", 3}}});
    for (int id = 3; id <= 5; ++id) {
        nodes.push_back({{"id", id}, {"btType", 4}, {"params", {{"repeatCount", 20}}}});
        links.push_back({{"from", id}, {"to", id + 1}});
    }
    test::WriteTextFile(folder / "heavy.zorvbt", json{{"nodes", nodes}, {"links", links}}.dump());
    std::vector<EntityID> agents;
    for (int i = 0; i < 100; ++i) agents.push_back(Agent(Path("heavy.zorvbt")));
    // Looks up the blackboard of all 100 agents, so the first step has to build every one of them,
    // including those it has no visits left to tick.
    const auto turns = [&] {
        size_t n = 0;
        for (EntityID e : agents) n += runtime.GetBlackboard(C(e).blackboardSlot)->GetString("n").has_value();
        return n;
    };
    // A first tick uses up a whole tick budget, so the step budget divided by it is the number of
    // agents that get a turn.
    const size_t perStep = kMaxAIStepVisits / kMaxBehaviorTreeTickVisits;
    Step();
    EXPECT_EQ(turns(), perStep);
    // The next step starts with the agents that waited, not with the same first ones.
    Step();
    // Holds only while a step has room for at least 50 such ticks. Starting again with the same
    // first agents would leave the count at perStep.
    EXPECT_EQ(turns(), agents.size());
    Step(3);
    const std::string warning = "Behavior tree " + Path("heavy.zorvbt") + ": the agents of one step need more than " +
                                std::to_string(kMaxAIStepVisits) + " node visits; the rest wait for the next step";
    EXPECT_EQ(log.Count(warning), 1u) << log.Dump();
    // Invalidating the file also clears the mark that it was reported, so the rebuilt agents cause
    // one more warning.
    runtime.Invalidate(Path("heavy.zorvbt"));
    Step();
    EXPECT_EQ(log.Count(warning), 2u);
}

}  // namespace
}  // namespace zorv::ai
