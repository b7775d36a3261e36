#pragma once
// Two-bone limb solver with a pole, single-joint aim, and the analytic two-bone solve.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

struct TwoBoneSolution {
    glm::quat upper{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat lower{1.0f, 0.0f, 0.0f, 0.0f};
    bool solved = false;
};

// Bends upper and middle toward `target`, bending on the pole's side; the end joint is middle's first child.
void SolveTwoBoneIK(Pose& pose, const rhi::Skeleton& skeleton, uint32_t upper, uint32_t middle,
                    const glm::vec3& target, const glm::vec3& pole, const glm::mat4& root);
// Turns the joint's +Z toward `target` by `weight` (clamped to [0, 1]).
void SolveAimIK(Pose& pose, const rhi::Skeleton& skeleton, uint32_t joint, const glm::vec3& target,
                const glm::mat4& root, float weight);
TwoBoneSolution SolveTwoBoneAnalytic(const glm::vec3& upperPos, const glm::vec3& middlePos, const glm::vec3& endPos,
                                     const glm::vec3& target, const glm::vec3& pole);

}  // namespace zorv::anim
