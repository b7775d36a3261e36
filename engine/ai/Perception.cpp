/*
 * SenseTarget measures one target against hearing range, sight range, view cone and line of sight,
 * in that order, and NextAwareness turns the outcome into the next state. The caller keeps the
 * awareness and lostSeconds between steps; the awareness stored in the component feeds back into
 * the next sensing as wider ranges.
 */
#include "ai/Perception.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "ai/NavMesh.h"

namespace zorv::ai {

const char* AwarenessName(uint8_t value) {
    switch (value) {
        case awareness::Suspicious: return "Suspicious";
        case awareness::Detected: return "Detected";
        case awareness::Lost: return "Lost";
        default: return "Unaware";
    }
}

namespace {

// Both ends dropped onto the grid's floor: pivots stand above it, and the
// grid only answers for points near its polygons.
glm::vec3 OnFloor(const NavMesh& grid, const glm::vec3& p) {
    const uint32_t polygon = grid.FindPolygonAt(p, 2.0f);
    if (polygon == kNoPolygon) return p;
    return {p.x, grid.polygons[polygon].centre.y, p.z};
}

}  // namespace

Senses SenseTarget(const PerceptionComponent& perception, const glm::vec3& eye, const glm::vec3& facing,
                   const glm::vec3& target, const NavMesh* grid) {
    Senses senses;
    const bool noticed = perception.awareness == awareness::Suspicious || perception.awareness == awareness::Detected;
    const float reach = noticed ? kNoticedRangeFactor : 1.0f;
    const glm::vec2 offset(target.x - eye.x, target.z - eye.z);
    const float distance = glm::length(offset);
    // Set before the sight tests, so a target behind the agent or a wall can still be heard.
    senses.heard = distance <= perception.hearingRadius * reach;
    if (!(distance <= perception.sightRadius * reach)) return senses;
    // Also keeps the division by distance below away from zero.
    bool inCone = distance < 1e-4f;  // standing on the agent
    if (!inCone) {
        glm::vec2 forward(facing.x, facing.z);
        const float forwardLength = glm::length(forward);
        // A facing straight up or down has no direction in the plane, so +Z stands in.
        forward = forwardLength > 1e-6f ? forward / forwardLength : glm::vec2(0.0f, 1.0f);
        // Half the cone in radians: 90 degrees gives 45, so the dot product must reach about
        // 0.707.
        const float halfAngle = perception.sightAngle * 0.5f * 0.017453292f;
        inCone = glm::dot(forward, offset / distance) >= std::cos(halfAngle);
    }
    if (!inCone) return senses;
    if (grid && !grid->polygons.empty()) senses.seen = grid->HasLineOfSight(OnFloor(*grid, eye), OnFloor(*grid, target));
    else senses.seen = true;
    return senses;
}

uint8_t NextAwareness(uint8_t previous, const Senses& senses, float dt, float& lostSeconds) {
    if (senses.seen || (senses.heard && previous == awareness::Detected)) {
        lostSeconds = 0.0f;
        return awareness::Detected;
    }
    if (senses.heard) {
        lostSeconds = 0.0f;
        return awareness::Suspicious;
    }
    if (previous == awareness::Detected || previous == awareness::Suspicious) {
        // The step that loses the target starts the count at 0; its own dt is not included.
        lostSeconds = 0.0f;
        return awareness::Lost;
    }
    if (previous == awareness::Lost) {
        lostSeconds += dt > 0.0f ? dt : 0.0f;
        return lostSeconds >= kForgetSeconds ? awareness::Unaware : awareness::Lost;
    }
    return awareness::Unaware;
}

}  // namespace zorv::ai
