/*
 * Provides the leaf actions that walk an entity to a blackboard target and that pick a random
 * target near it. Random Point writes a vec3 which Move To can read under the same key through
 * ResolveTargetPosition. Move To resolves its target on every tick, follows a cached nav mesh path
 * or, without a mesh, a straight line, and writes the entity's Transform directly. It returns
 * Running until a tick begins within the accept radius.
 */
#include "ai/MovementTasks.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ai/Blackboard.h"
#include "ai/NavMesh.h"
#include "world/World.h"

namespace zorv::ai {

namespace {

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

BTStatus MoveToTick(BehaviorTreeContext& context, const std::string& key, float speed, float acceptRadius,
                    MoveToState& state) {
    core::World* world = context.world;
    if (!world || !world->IsAlive(context.entity) || !world->HasComponent<Transform>(context.entity)) return BTStatus::Failure;
    glm::vec3 target;
    if (!ResolveTargetPosition(context, key, target)) return BTStatus::Failure;
    Transform& transform = world->GetComponent<Transform>(context.entity);
    glm::vec3& p = transform.position;
    // Tested before moving, so an arrival is reported on the next tick. Height is ignored.
    if (Horizontal(p, target) <= acceptRadius) {
        state.hasPath = false;
        return BTStatus::Success;
    }
    const NavMesh* nav = context.navMesh;
    glm::vec3 goal = target;
    if (nav) {
        // Measured from the target the path was made for, so slow drift adds up and still triggers
        // a new search once it passes 0.5.
        if (!state.hasPath || glm::length(state.pathTarget - target) > 0.5f) {
            state.path = nav->FindPath(p, target);
            // Point 0 is skipped; a path of one point leaves the goal at the target itself.
            state.nextPoint = 1;
            state.pathTarget = target;
            state.hasPath = true;
            if (state.path.empty()) {
                state.hasPath = false;
                return BTStatus::Failure;
            }
        }
        const float passRadius = std::max(nav->cellSize * 0.5f, 0.15f);
        // The last point is never skipped, so the goal stays on the path until the accept radius
        // ends the walk.
        while (state.nextPoint + 1 < state.path.size() && Horizontal(p, state.path[state.nextPoint]) <= passRadius)
            ++state.nextPoint;
        if (state.nextPoint < state.path.size()) goal = state.path[state.nextPoint];
    }
    const float dx = goal.x - p.x, dz = goal.z - p.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0001f) {
        // Capped at the remaining distance to avoid overshooting: speed 3 over 0.5 s would be 1.5,
        // but a goal 1 away moves it by 1.
        const float move = std::min(speed * context.deltaTime, length);
        p.x += dx / length * move;
        p.z += dz / length * move;
        // Yaw is zero along +z; heading along +x gives pi/2, so w and y are both about 0.707.
        const float yaw = std::atan2(dx, dz);
        transform.rotation = glm::quat(std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f);
    }
    if (!nav) return BTStatus::Running;
    if (context.skipGroundSnap && context.skipGroundSnap(world, context.entity)) return BTStatus::Running;
    const uint32_t under = nav->FindPolygonAt(p, 2.0f);
    if (under == kNoPolygon || state.path.empty()) return BTStatus::Running;
    // Keeps the height the path's first point had above its polygon's centre: start 1.0 over
    // centre 0.2 gives 0.8, so a polygon centred at 0.5 puts the entity at 1.3.
    float offset = 0.0f;
    const uint32_t first = nav->FindPolygonAt(state.path.front(), 2.0f);
    if (first != kNoPolygon) offset = state.path.front().y - nav->polygons[first].centre.y;
    p.y = nav->polygons[under].centre.y + offset;
    return BTStatus::Running;
}

}  // namespace

std::mt19937& BehaviorTreeRandomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

float BehaviorTreeRandomUnit() {
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(BehaviorTreeRandomEngine()() >> 8) * (1.0f / 16777216.0f);
}

bool ResolveTargetPosition(const BehaviorTreeContext& context, const std::string& key, glm::vec3& out) {
    if (!context.blackboard) return false;
    if (std::optional<glm::vec3> v = context.blackboard->GetVec3(key)) {
        out = *v;
        return true;
    }
    // The entity's position is read afresh on each call, so a moving target is followed. On
    // failure `out` is left unchanged.
    if (std::optional<EntityID> e = context.blackboard->GetEntity(key)) {
        if (context.world && context.world->IsAlive(*e) && context.world->HasComponent<Transform>(*e)) {
            out = context.world->GetComponent<Transform>(*e).position;
            return true;
        }
    }
    return false;
}

std::unique_ptr<BehaviorTreeNode> MakeMoveToNode(std::string targetKey, float speed, float acceptRadius) {
    // Copies of the callable share this state, and it belongs to the node: entities ticking the
    // same node would share one path.
    auto state = std::make_shared<MoveToState>();
    return MakeActionNode("Move To", [targetKey = std::move(targetKey), speed, acceptRadius,
                                      state](BehaviorTreeContext& context) {
        return MoveToTick(context, targetKey, speed, acceptRadius, *state);
    });
}

std::unique_ptr<BehaviorTreeNode> MakeRandomPointNode(std::string targetKey, float radius) {
    return MakeActionNode("Random Point", [targetKey = std::move(targetKey), radius](BehaviorTreeContext& context) {
        core::World* world = context.world;
        if (!context.blackboard || !world || !world->IsAlive(context.entity) ||
            !world->HasComponent<Transform>(context.entity))
            return BTStatus::Failure;
        const float u1 = BehaviorTreeRandomUnit();
        const float u2 = BehaviorTreeRandomUnit();
        const float angle = u1 * 6.2831855f;
        // The square root spreads points evenly over the disc's area: u2 = 0.25 gives half the
        // radius, which encloses a quarter of the area.
        const float distance = std::sqrt(u2) * radius;
        const glm::vec3 p = world->GetComponent<Transform>(context.entity).position;
        context.blackboard->SetVec3(targetKey, {p.x + std::cos(angle) * distance, p.y, p.z + std::sin(angle) * distance});
        return BTStatus::Success;
    });
}

}  // namespace zorv::ai
