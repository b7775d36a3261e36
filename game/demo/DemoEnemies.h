#pragma once
// The demo enemies' brains: each runs the demo project's behaviour tree (a
// patrol around its post, a look towards a noise, a chase, a search), and the
// tree's "Perceive Player" task feeds it what the enemy sees and hears.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::game {

// Paths inside the demo project.
inline constexpr const char* kEnemyTreePath = "AI/Enemy.zorvbt";
inline constexpr const char* kEnemyBlackboardPath = "AI/Enemy.zorvbb";
inline constexpr const char* kPerceiveTaskName = "Perceive Player";

// Registers "Perceive Player" for trees built from now on; the Unregister form
// leaves the name unregistered again (trees built later fail that node).
void RegisterEnemyTasks();
void UnregisterEnemyTasks();

// Sets the enemy's AI controller (the demo tree and blackboard) and its senses.
void AttachEnemyBrain(core::World& world, EntityID enemy);

// True once the AI system built a tree for the enemy: its tree moves it, not the crowd.
bool WalksByTree(core::World& world, EntityID enemy);

}  // namespace zorv::game
