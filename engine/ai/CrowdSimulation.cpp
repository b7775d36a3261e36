/*
 * Moves a crowd in discrete steps. Update files the active agents into a grid over x and z, works
 * out a velocity for each from the pull of its target, the push of its neighbours and the
 * obstacles near it, and moves them only afterwards. ComputeSteering reads the grid and its cell
 * size, so the grid must be rebuilt after agents move or change and before steering is computed.
 */
#include "ai/CrowdSimulation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace zorv::ai {

namespace {

uint64_t CellKey(int32_t cx, int32_t cz) {
    // The cast to uint32_t keeps a negative cz from sign-extending over cx: cells (1, -1) give
    // 0x00000001FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
}

int32_t CellOf(float v, float cell) {
    // Far-off positions share the border cells instead of overflowing the key.
    const float c = std::floor(v / cell);
    // The limit is the largest float below 2^31, which leaves room for the -1 and +1 neighbour
    // offsets without int32_t overflow.
    return static_cast<int32_t>(std::clamp(c, -2147483520.0f, 2147483520.0f));
}

}  // namespace

uint32_t CrowdSimulation::AddAgent(const glm::vec3& position, float radius, float maxSpeed) {
    CrowdAgent a;
    a.position = position;
    // With its target on itself, a new agent has no pull until SetAgentTarget is called.
    a.target = position;
    a.radius = radius;
    a.maxSpeed = maxSpeed;
    agents.push_back(a);
    return static_cast<uint32_t>(agents.size() - 1);
}

uint32_t CrowdSimulation::AddObstacle(const glm::vec3& position, float radius) {
    obstacles.push_back({position, radius});
    return static_cast<uint32_t>(obstacles.size() - 1);
}

void CrowdSimulation::SetAgentTarget(uint32_t index, const glm::vec3& target) {
    if (index < agents.size()) agents[index].target = target;
}

void CrowdSimulation::RemoveAgent(uint32_t index) {
    if (index < agents.size()) agents[index].active = false;
}

glm::vec3 CrowdSimulation::GetAgentPosition(uint32_t index) const {
    return index < agents.size() ? agents[index].position : glm::vec3(0.0f);
}

glm::vec3 CrowdSimulation::GetAgentVelocity(uint32_t index) const {
    return index < agents.size() ? agents[index].velocity : glm::vec3(0.0f);
}

void CrowdSimulation::RebuildSpatialHash() {
    float maxR = 0.0f;
    for (const CrowdAgent& a : agents)
        if (a.active) maxR = std::max(maxR, a.radius);
    // Separation reaches 3 * (ra + rb), at most 6 * maxR, so the 3 by 3 block of cells round an
    // agent covers every neighbour that matters. With all radii 0.5, both reach and cell are 3.
    hashCellSize = std::max(1.0f, 6.0f * maxR);
    // Emptied lists stay in the map, so cells used again keep their storage.
    for (auto& [key, list] : spatialHash) list.clear();
    for (uint32_t i = 0; i < agents.size(); ++i) {
        const CrowdAgent& a = agents[i];
        if (!a.active) continue;
        spatialHash[CellKey(CellOf(a.position.x, hashCellSize), CellOf(a.position.z, hashCellSize))].push_back(i);
    }
}

glm::vec3 CrowdSimulation::ComputeSteering(uint32_t index) const {
    const CrowdAgent& a = agents[index];
    const glm::vec3 toTarget = a.target - a.position;
    const float d = glm::length(toTarget);
    // Within 0.1 of the target the pull is zero, which also avoids dividing by a zero length.
    const glm::vec3 desired = d > 0.1f ? toTarget / d * a.maxSpeed : glm::vec3(0.0f);

    glm::vec3 separation(0.0f);
    const int32_t cx = CellOf(a.position.x, hashCellSize), cz = CellOf(a.position.z, hashCellSize);
    for (int32_t oz = -1; oz <= 1; ++oz) {
        for (int32_t ox = -1; ox <= 1; ++ox) {
            auto it = spatialHash.find(CellKey(cx + ox, cz + oz));
            if (it == spatialHash.end()) continue;
            for (uint32_t j : it->second) {
                if (j == index) continue;
                const CrowdAgent& b = agents[j];
                const glm::vec3 offset = b.position - a.position;
                const float dist = glm::length(offset);
                if (!(dist < 3.0f * (a.radius + b.radius)) || !(dist > 0.001f)) continue;
                const float rel = glm::length(a.velocity - b.velocity);
                const float time = dist / std::max(0.001f, rel);
                // The push grows as distance over relative speed shrinks: distance 1 at relative
                // speed 1 gives strength 2, at relative speed 2 gives 4, and the 0.1 floor caps it
                // at 20 per neighbour.
                if (time < 2.0f) separation += -offset / dist * (1.0f / std::max(0.1f, time)) * 2.0f;
            }
        }
    }

    glm::vec3 avoidance(0.0f);
    for (const CrowdObstacle& o : obstacles) {
        const float dx = a.position.x - o.position.x, dz = a.position.z - o.position.z;
        const float dist = std::sqrt(dx * dx + dz * dz);
        // On the obstacle's centre there is no outward direction, so +x is used.
        if (dist <= 0.001f) {
            avoidance.x += a.maxSpeed * 3.0f;
            continue;
        }
        const float range = a.radius + o.radius + 1.0f;
        if (dist >= range) continue;
        const float rx = dx / dist, rz = dz / dist;
        float tx = -rz, tz = rx;
        // Of the two tangents, take the one that agrees with the desired direction, so the agent
        // rounds the obstacle without turning back.
        if (desired.x * tx + desired.z * tz < 0.0f) {
            tx = -tx;
            tz = -tz;
        }
        // Rises from 0 at the edge of the range to nearly 1 at the centre: range 3 and distance
        // 1.5 give 0.5.
        const float w = (range - dist) / range;
        avoidance.x += (rx * 0.5f + tx * 1.2f) * w * a.maxSpeed * 2.5f;
        avoidance.z += (rz * 0.5f + tz * 1.2f) * w * a.maxSpeed * 2.5f;
    }

    glm::vec3 v = desired + separation + avoidance;
    const float speed = glm::length(v);
    if (speed > a.maxSpeed) v = v / speed * a.maxSpeed;
    return v;
}

void CrowdSimulation::Update(float dt) {
    if (!(dt > 0.0f)) return;
    RebuildSpatialHash();
    // Velocities are collected first so that every agent steers by the same positions, whichever
    // index moves first.
    std::vector<glm::vec3> steering(agents.size(), glm::vec3(0.0f));
    for (uint32_t i = 0; i < agents.size(); ++i)
        if (agents[i].active) steering[i] = ComputeSteering(i);
    for (uint32_t i = 0; i < agents.size(); ++i) {
        CrowdAgent& a = agents[i];
        if (!a.active) continue;
        a.velocity = steering[i];
        a.position += a.velocity * dt;
        if (glm::length(a.target - a.position) < a.radius) a.velocity = glm::vec3(0.0f);
    }
}

}  // namespace zorv::ai
