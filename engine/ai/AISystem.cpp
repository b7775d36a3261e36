#include "ai/AISystem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/BehaviorTreeFile.h"
#include "ai/NavMesh.h"
#include "core/Log.h"
#include "platform/Time.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::ai::ai_system {

using core::LogLevel;

namespace {

std::string_view PathView(const char (&text)[192]) { return std::string_view(text, strnlen(text, sizeof(text))); }
std::string PathOf(const char (&text)[192]) { return std::string(PathView(text)); }

void Build(AIRuntime& runtime, core::World& world, EntityID entity) {
    AIControllerComponent& component = world.GetComponent<AIControllerComponent>(entity);
    if (auto it = runtime.agents.find(entity); it != runtime.agents.end()) {
        runtime.EmptySlots(it->second);
        runtime.agents.erase(it);
    }
    AIAgentRecord record;
    record.entity = entity;
    record.treePath = PathOf(component.behaviorTree);
    record.blackboardPath = PathOf(component.blackboard);
    if (const nlohmann::json* document = runtime.LoadDocument(record.treePath, "behavior tree")) {
        std::string error;
        std::unique_ptr<BehaviorTree> tree = BuildBehaviorTree(*document, &error);
        if (!error.empty()) core::Log<"AI">(LogLevel::Warning, "Behavior tree {}: {}", record.treePath, error);
        record.treeSlot = runtime.AddTree(std::move(tree));
    }
    auto blackboard = std::make_unique<Blackboard>();
    if (!record.blackboardPath.empty())
        if (const nlohmann::json* document = runtime.LoadDocument(record.blackboardPath, "blackboard"))
            (void)LoadBlackboardJson(*document, *blackboard);
    record.blackboardSlot = runtime.AddBlackboard(std::move(blackboard));
    // Custom task factories ran in between: look the component up again rather than trust the reference.
    AIControllerComponent& written = world.GetComponent<AIControllerComponent>(entity);
    written.treeSlot = record.treeSlot;
    written.blackboardSlot = record.blackboardSlot;
    runtime.agents.emplace(entity, std::move(record));
}

// Names the tree of the agent whose tick spent the step's last visits: the
// heavier a tree, the likelier it is the one.
void ReportStepSpent(AIRuntime& runtime, EntityID lastTicked) {
    auto it = runtime.agents.find(lastTicked);
    if (it == runtime.agents.end() || !runtime.overStepDocuments.insert(it->second.treePath).second) return;
    core::Log<"AI">(LogLevel::Warning,
                    "Behavior tree {}: the agents of one step need more than {} node visits; the rest wait for the "
                    "next step",
                    it->second.treePath, kMaxAIStepVisits);
}

}  // namespace

void Register(core::World& world, AIRuntime& runtime) {
    core::SystemDescriptor system;
    system.name = "AISystem";
    system.phase = 1;
    system.priority = 5;
    system.update = [&runtime](core::World& w, double step) { Tick(runtime, w, static_cast<float>(step)); };
    world.AddSystem(std::move(system));
    core::Log<"AI">(LogLevel::Info, "AISystem registered");
}

void Tick(AIRuntime& runtime, core::World& world, float dt) {
    // Pass 1: build new agents and agents whose paths changed.
    std::vector<EntityID> toBuild;
    world.Each<AIControllerComponent>([&](EntityID e, AIControllerComponent& c) {
        if (c.behaviorTree[0] == '\0') return;
        auto it = runtime.agents.find(e);
        if (it == runtime.agents.end() || it->second.treePath != PathView(c.behaviorTree) ||
            it->second.blackboardPath != PathView(c.blackboard))
            toBuild.push_back(e);
    });
    for (EntityID e : toBuild) Build(runtime, world, e);

    // Pass 2: tick. Only an entity's own record names its slots: a component
    // copied from another entity, or one whose path was emptied before a
    // build, must never run someone else's tree.
    std::vector<EntityID> active;
    world.Each<AIControllerComponent>([&](EntityID e, AIControllerComponent& c) {
        if (c.active) active.push_back(e);
    });
    NavMesh* nav = runtime.navMesh && !runtime.navMesh->polygons.empty() ? runtime.navMesh : nullptr;
    // The step's visits are shared: it starts where the last one ran out, so
    // no agent waits behind the same others every step.
    const size_t count = active.size();
    const size_t start = runtime.nextAgent < count ? runtime.nextAgent : 0;
    runtime.nextAgent = 0;
    uint64_t visits = 0;
    EntityID lastTicked{};
    bool atBound = false;
    std::vector<std::pair<EntityID, double>> work;
    for (size_t k = 0; k < count; ++k) {
        const size_t index = (start + k) % count;
        const EntityID e = active[index];
        if (!world.IsAlive(e)) continue;
        auto it = runtime.agents.find(e);
        if (it == runtime.agents.end()) continue;
        const AIAgentRecord& record = it->second;
        BehaviorTree* tree = runtime.GetTree(record.treeSlot);
        if (!tree) continue;
        if (visits >= kMaxAIStepVisits) {
            runtime.nextAgent = index;
            ReportStepSpent(runtime, lastTicked);
            atBound = true;
            break;
        }
        BehaviorTreeContext context;
        context.blackboard = runtime.GetBlackboard(record.blackboardSlot);
        context.entity = e;
        context.deltaTime = dt;
        context.world = &world;
        context.navMesh = nav;
        context.skipGroundSnap = runtime.skipGroundSnap;
        const double started = runtime.onStepWork ? platform::GetTimeSeconds() : 0.0;
        (void)tree->Tick(context);
        if (runtime.onStepWork) work.emplace_back(e, platform::GetTimeSeconds() - started);
        // A tick that visits nothing still cost its agent's turn.
        visits += std::max<uint32_t>(1, kMaxBehaviorTreeTickVisits - context.visitsLeft);
        lastTicked = e;
        if (context.visitLimitReached && runtime.overBudgetDocuments.insert(record.treePath).second)
            core::Log<"AI">(LogLevel::Warning,
                            "Behavior tree {}: one tick needs more than {} node visits; the rest waits for the next "
                            "step",
                            record.treePath, kMaxBehaviorTreeTickVisits);
    }

    if (runtime.onStepWork) runtime.onStepWork(work, atBound);

    // Pass 3: sweep agents whose entity died or lost its controller.
    for (auto it = runtime.agents.begin(); it != runtime.agents.end();) {
        if (world.IsAlive(it->first) && world.HasComponent<AIControllerComponent>(it->first)) {
            ++it;
        } else {
            runtime.EmptySlots(it->second);
            it = runtime.agents.erase(it);
        }
    }
}

}  // namespace zorv::ai::ai_system
