/*
 * Turns what an enemy senses into facts its behaviour tree can act on. RegisterEnemyTasks makes
 * the perceive task known by name, and AttachEnemyBrain puts the tree paths and the sense settings
 * on an enemy. When a tree ticks the task, PerceivePlayer looks for a living player, runs the
 * senses and writes the outcome to the blackboard. Between ticks the state lives in
 * PerceptionComponent's awareness and the blackboard's lost time, as the task function keeps none
 * itself.
 */
#include "game/demo/DemoEnemies.h"

#include <cstring>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "ai/BehaviorTree.h"
#include "ai/BehaviorTreeTasks.h"
#include "ai/Blackboard.h"
#include "ai/Perception.h"
#include "core/Log.h"
#include "game/demo/DemoComponents.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {

using core::Log;
using core::LogLevel;

namespace {

// Blackboard keys the tree reads: "awareness" (the state's name), "target"
// (the player while detected), "lastKnown" (where it was last seen or heard)
// and "home" (the post the patrol returns to).
ai::BTStatus PerceivePlayer(ai::BehaviorTreeContext& context) {
    if (!context.world || !context.blackboard) return ai::BTStatus::Failure;
    core::World& world = *context.world;
    const EntityID self = context.entity;
    if (!world.IsAlive(self) || !world.HasComponent<Transform>(self) || !world.HasComponent<PerceptionComponent>(self))
        return ai::BTStatus::Failure;
    ai::Blackboard& board = *context.blackboard;
    const Transform& body = world.GetComponent<Transform>(self);
    // Set by the first tick that finds no post and kept after that, so walking off does not move
    // it.
    if (!board.GetVec3("home")) board.SetVec3("home", body.position);

    EntityID player{};
    glm::vec3 playerAt(0.0f);
    bool found = false;
    world.Each<Transform, PlayerControllerComponent>([&](EntityID e, Transform& t, PlayerControllerComponent&) {
        // The first living player wins; the callback does not end the loop, it only skips the
        // rest. A player without a life state counts as living.
        if (found) return;
        if (world.HasComponent<LifeStateComponent>(e) && !world.GetComponent<LifeStateComponent>(e).alive) return;
        player = e;
        playerAt = t.position;
        found = true;
    });

    PerceptionComponent& perception = world.GetComponent<PerceptionComponent>(self);
    // With no living player, empty senses still go through NextAwareness, so the state keeps being
    // worked out.
    const ai::Senses senses =
        found ? ai::SenseTarget(perception, body.position, body.rotation * glm::vec3(0.0f, 0.0f, 1.0f), playerAt,
                                context.navMesh)
              : ai::Senses{};
    float lostSeconds = board.GetFloat("lostSeconds").value_or(0.0f);
    const uint8_t previous = perception.awareness;
    const uint8_t next = ai::NextAwareness(previous, senses, context.deltaTime, lostSeconds);
    board.SetFloat("lostSeconds", lostSeconds);
    // Without a sighting or a noise the older position stays on the board.
    if (senses.seen || senses.heard) board.SetVec3("lastKnown", playerAt);
    if (next == ai::awareness::Detected) board.Set("target", player);
    board.SetString("awareness", ai::AwarenessName(next));
    perception.awareness = next;
    if (next != previous) {
        std::string name = "an enemy";
        if (world.HasComponent<NameComponent>(self)) {
            const char* text = world.GetComponent<NameComponent>(self).name;
            // The length is capped at the array's size, so a name that fills it without a
            // terminator is not read past its end.
            if (text[0]) name.assign(text, strnlen(text, sizeof(NameComponent::name)));
        }
        Log<"AI">(LogLevel::Info, "Perception: {} is now {} (was {})", name, ai::AwarenessName(next),
                  ai::AwarenessName(previous));
    }
    return ai::BTStatus::Success;
}

}  // namespace

void RegisterEnemyTasks() {
    ai::RegisterBehaviorTreeTask(kPerceiveTaskName, [](const nlohmann::json&) {
        return ai::MakeActionNode(kPerceiveTaskName, PerceivePlayer);
    });
}

// An empty factory takes the place of the one registered above under the same name.
void UnregisterEnemyTasks() { ai::RegisterBehaviorTreeTask(kPerceiveTaskName, {}); }

void AttachEnemyBrain(core::World& world, EntityID enemy) {
    AIControllerComponent controller;
    std::strncpy(controller.behaviorTree, kEnemyTreePath, sizeof(controller.behaviorTree) - 1);
    std::strncpy(controller.blackboard, kEnemyBlackboardPath, sizeof(controller.blackboard) - 1);
    world.SetComponent(enemy, controller);
    world.SetComponent(enemy, PerceptionComponent{20.0f, 120.0f, 15.0f, ai::awareness::Unaware});
}

bool WalksByTree(core::World& world, EntityID enemy) {
    if (!world.HasComponent<AIControllerComponent>(enemy)) return false;
    const AIControllerComponent& c = world.GetComponent<AIControllerComponent>(enemy);
    return c.active && c.behaviorTree[0] != '\0' && c.treeSlot != kNoHandle32;
}

}  // namespace zorv::game
