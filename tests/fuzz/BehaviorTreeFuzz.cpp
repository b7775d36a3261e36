// Behaviour-tree documents (.zorvbt): a document builds a tree or is refused
// with a reason, and a built tree ticks a few steps on an agent of a world
// within its visit budget.
#include <nlohmann/json.hpp>

#include "ai/BehaviorTreeFile.h"
#include "ai/Blackboard.h"
#include "ai/MovementTasks.h"
#include "tests/fuzz/FuzzSupport.h"
#include "world/Components.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv;
    // Random tasks draw the same numbers for the same input on every run.
    ai::BehaviorTreeRandomEngine().seed(1);
    // Read as the AI system reads: no exceptions, no comments.
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    std::string error;
    const std::unique_ptr<ai::BehaviorTree> tree = ai::BuildBehaviorTree(document, &error);
    if (!tree) fuzz::Broken("the builder returned no tree");
    if (!error.empty() && tree->root) fuzz::Broken("a refused document kept a root");
    if (!tree->root) return 0;

    core::World world;
    const EntityID agent = world.CreateEntity();
    world.AddComponent<Transform>(agent, Transform{});
    ai::Blackboard blackboard;
    blackboard.SetVec3("goal", {3.0f, 0.0f, 4.0f});
    ai::BehaviorTreeContext context;
    context.blackboard = &blackboard;
    context.entity = agent;
    context.world = &world;
    context.deltaTime = 0.25f;
    for (int step = 0; step < 4; ++step) {
        (void)tree->Tick(context);
        if (context.visitsLeft > ai::kMaxBehaviorTreeTickVisits) fuzz::Broken("a tick visited more than its budget");
        if (context.visitLimitReached && context.visitsLeft != 0) fuzz::Broken("the budget was reported but not spent");
    }
    return 0;
}
