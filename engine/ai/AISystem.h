#pragma once
// "AISystem" (phase 1, priority 5): builds an agent (tree + blackboard) for
// every entity whose AI controller names a tree, ticks the agents whose
// controller is active within the step's shared visit budget, and drops agents
// whose entity or controller went.

#include "ai/AIRuntime.h"

namespace zorv::core {
class World;
}

namespace zorv::ai::ai_system {

// The runtime must outlive every later run of the world's systems.
void Register(core::World& world, AIRuntime& runtime);
void Tick(AIRuntime& runtime, core::World& world, float dt);

}  // namespace zorv::ai::ai_system
