#pragma once
// The behaviour-tree leaves that move an agent: Move To walks its Transform
// towards a blackboard target (along navigation-grid paths when there is a
// grid), Random Point writes a target around it into the blackboard.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ai/BehaviorTree.h"

namespace zorv::ai {

struct MoveToState {
    std::vector<glm::vec3> path;
    uint64_t nextPoint = 0;
    glm::vec3 pathTarget{0.0f};
    bool hasPath = false;
};

// The one engine Random Point draws from, seeded once from the system's random device.
std::mt19937& BehaviorTreeRandomEngine();
// The top 24 bits of the next output times 2^-24.
float BehaviorTreeRandomUnit();

// A vec3 under the key, or the Transform position of a live entity stored there.
bool ResolveTargetPosition(const BehaviorTreeContext& context, const std::string& key, glm::vec3& out);

std::unique_ptr<BehaviorTreeNode> MakeMoveToNode(std::string targetKey, float speed, float acceptRadius);
std::unique_ptr<BehaviorTreeNode> MakeRandomPointNode(std::string targetKey, float radius);

}  // namespace zorv::ai
