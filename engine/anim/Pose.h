#pragma once
// The pose kernel: sampling clips, blending and adding poses, skinning matrices.
// Pure functions over fixed-size poses; nothing allocates.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/assets/AnimationDriver.h"
#include "rhi/assets/ModelData.h"

namespace zorv::anim {

// 256 local bone transforms and a bone count.
using Pose = rhi::AnimPose;

// Every slot identity (position 0, rotation (0, 0, 0, 1), scale 1), count 0.
void SetIdentityPose(Pose& pose);
// Index of the last key whose time is at most t; 0 with fewer than two keys.
size_t FindKeyIndex(const std::vector<rhi::BoneKeyframe>& keys, float t);
// Writes every tracked bone below the pose's count; other slots and the count stay.
void SampleClipPose(const rhi::AnimationClip& clip, float time, Pose& pose);
// Shortest-arc interpolation, linear when the rotations nearly agree.
glm::quat SlerpShortest(const glm::quat& a, const glm::quat& b, float f);
// A moves toward B by w (clamped to [0, 1]) for the bones both poses hold.
void BlendPoses(Pose& a, const Pose& b, float w);
// base rotation becomes base * additive (weighted), positions add, scales blend; w unclamped.
void AddPose(Pose& base, const Pose& additive, float w);
// out[i] = model[i] * inverse bind; a bone whose parent is not below it counts as a root.
void ComputeSkinningMatrices(const Pose& pose, const rhi::Skeleton& skeleton, glm::mat4* out);
int32_t FindBone(const rhi::Skeleton& skeleton, std::string_view name);

}  // namespace zorv::anim
