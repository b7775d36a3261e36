#include "ai/AISystem.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/BehaviorTreeFile.h"
#include "ai/NavMesh.h"
#include "core/Log.h"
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
    for (EntityID e : active) {
        if (!world.IsAlive(e)) continue;
        auto it = runtime.agents.find(e);
        if (it == runtime.agents.end()) continue;
        const AIAgentRecord& record = it->second;
        BehaviorTree* tree = runtime.GetTree(record.treeSlot);
        if (!tree) continue;
        BehaviorTreeContext context;
        context.blackboard = runtime.GetBlackboard(record.blackboardSlot);
        context.entity = e;
        context.deltaTime = dt;
        context.world = &world;
        context.navMesh = nav;
        context.skipGroundSnap = runtime.skipGroundSnap;
        (void)tree->Tick(context);
        if (context.visitLimitReached && runtime.overBudgetDocuments.insert(record.treePath).second)
            core::Log<"AI">(LogLevel::Warning,
                            "Behavior tree {}: one tick needs more than {} node visits; the rest waits for the next "
                            "step",
                            record.treePath, kMaxBehaviorTreeTickVisits);
    }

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
