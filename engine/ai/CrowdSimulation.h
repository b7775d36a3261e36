#pragma once
// Local steering for many simple agents: each walks to its target, keeps apart
// from its neighbours (found through a spatial hash) and goes round circular
// obstacles. No path search. Agents are never erased: an index is a handle.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace zorv::ai {

struct CrowdAgent {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 target{0.0f};
    float radius = 0.5f;
    float maxSpeed = 3.5f;
    bool active = true;
};

struct CrowdObstacle {
    glm::vec3 position{0.0f};  // x and z only
    float radius = 0.0f;
};

class CrowdSimulation {
public:
    uint32_t AddAgent(const glm::vec3& position, float radius, float maxSpeed);
    uint32_t AddObstacle(const glm::vec3& position, float radius);
    void SetAgentTarget(uint32_t index, const glm::vec3& target);
    // Stops the agent and hides it from the others for good; its index stays taken.
    void RemoveAgent(uint32_t index);
    glm::vec3 GetAgentPosition(uint32_t index) const;
    glm::vec3 GetAgentVelocity(uint32_t index) const;
    // One step; nothing happens for dt <= 0.
    void Update(float dt);

    std::vector<CrowdAgent> agents;
    std::vector<CrowdObstacle> obstacles;
    std::unordered_map<uint64_t, std::vector<uint32_t>> spatialHash;
    float hashCellSize = 1.0f;

private:
    void RebuildSpatialHash();
    glm::vec3 ComputeSteering(uint32_t index) const;
};

}  // namespace zorv::ai
