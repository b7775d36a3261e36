#pragma once
// Ground-plane hip frames, yaw helpers, bind transforms in model space and the
// fixed-rate grid clips are resampled on. +Y is up; yaw 0 faces +Z.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

inline glm::quat YawRotation(float angle) { return glm::quat(std::cos(angle * 0.5f), 0.0f, std::sin(angle * 0.5f), 0.0f); }
inline float YawOfVector(const glm::vec3& v) { return std::atan2(v.x, v.z); }

struct HipFrame {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;

    glm::quat Rotation() const { return YawRotation(yaw); }
    Transform ToTransform() const;
    glm::vec3 InverseRotate(const glm::vec3& v) const { return YawRotation(-yaw) * v; }
};

// Identity for a bone outside the skeleton.
Transform ComputeBindModelTransform(const rhi::Skeleton& skeleton, int bone);
HipFrame ComputeHipFrame(const rhi::Skeleton& skeleton, int hipBone, const Transform& hipModel, const glm::vec3& forward);
glm::vec3 ToHipFrame(const HipFrame& frame, const glm::vec3& point);
// 0 to duration at `rate` (60 when not above 1); a duration that is negative, not finite or
// past the clip limit gives the single time 0, so no grid can grow without bound.
std::vector<float> BuildSampleTimes(float duration, float rate);
// Bind pose, the clip over it, then model space.
void SampleModelPose(const AnimClip& clip, const rhi::Skeleton& skeleton, float time, Pose& localScratch, Pose& modelOut);

}  // namespace zorv::anim
