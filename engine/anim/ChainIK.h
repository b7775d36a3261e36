#pragma once
// Joint world frames of a pose and the FABRIK chain solver. Solvers change
// only joint rotations; targets are in the space of the root matrix.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

struct JointFrames {
    glm::mat4 world[rhi::kMaxBones];
};

// world[i] = (parent's frame, or root) * T R S of joint i; a parent not below i counts as none.
void ComputeJointFrames(const Pose& pose, const rhi::Skeleton& skeleton, const glm::mat4& root, JointFrames& out);
// Shortest turn taking unit vector `from` onto unit vector `to`.
glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to);
// Rotation of a frame's upper 3x3 block (not rescaled first).
glm::quat FrameRotation(const glm::mat4& frame);
// Local rotation of `joint` that turns its current world orientation by `worldTurn`.
void ApplyWorldTurn(Pose& pose, const rhi::Skeleton& skeleton, const JointFrames& frames, const glm::mat4& root,
                    uint32_t joint, const glm::quat& worldTurn);
// Chain from root to tip; out of reach it stretches straight toward the target.
void SolveChainIK(Pose& pose, const rhi::Skeleton& skeleton, const uint32_t* chain, uint32_t count,
                  const glm::vec3& target, const glm::mat4& root, uint32_t iterations, float tolerance);

}  // namespace zorv::anim
