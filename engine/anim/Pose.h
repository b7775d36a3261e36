#pragma once
// The pose kernel: sampling clips, blending and adding poses, transform algebra,
// model-space poses, skinning matrices and the spring routines of inertial blending.
// Pure functions over fixed-size poses; nothing allocates.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "rhi/assets/AnimationDriver.h"
#include "rhi/assets/ModelData.h"

namespace zorv::anim {

// 256 local bone transforms and a bone count.
using Pose = rhi::AnimPose;
// A clip is the model's clip record; its loop flag, tags and root-motion keys are runtime fields.
using AnimClip = rhi::AnimationClip;
using RootMotionKey = rhi::RootMotionSample;

// Planar root displacement (or accumulated root transform): position and yaw about +Y.
struct RootDelta {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

// Up to 16 curve values keyed by curve id, in the order they were first set.
struct CurveValues {
    static constexpr uint32_t kMax = 16;
    uint32_t count = 0;
    uint32_t ids[kMax] = {};
    float values[kMax] = {};

    void Clear() { count = 0; }
    // The slot index written; kMax when the set is full and the id new.
    uint32_t Set(uint32_t id, float value);
};

// Every slot identity (position 0, rotation (0, 0, 0, 1), scale 1), count 0.
void SetIdentityPose(Pose& pose);
// Bind transforms of the skeleton, count = bone count.
void SetBindPose(Pose& pose, const rhi::Skeleton& skeleton);
// Index of the last key whose time is at most t; 0 with fewer than two keys.
size_t FindKeyIndex(const std::vector<rhi::BoneKeyframe>& keys, float t);
// Writes every tracked bone below the pose's count; other slots and the count stay.
void SampleClipPose(const rhi::AnimationClip& clip, float time, Pose& pose);
// Shortest-arc interpolation, linear when the rotations nearly agree.
glm::quat SlerpShortest(const glm::quat& a, const glm::quat& b, float f);
// A moves toward B by w (clamped to [0, 1]) for the bones both poses hold.
void BlendPoses(Pose& a, const Pose& b, float w);
// One transform, w unclamped.
Transform BlendTransform(const Transform& a, const Transform& b, float w);
// base rotation becomes base * additive (weighted), positions add, scales blend; w unclamped.
void AddPose(Pose& base, const Pose& additive, float w);

Transform ComposeTransforms(const Transform& parent, const Transform& child);
Transform InverseTransform(const Transform& t);
glm::vec3 TransformPoint(const Transform& t, const glm::vec3& p);
// Model-space transforms of the first min(pose, skeleton) bones; model.count is left alone.
void LocalToModel(const Pose& local, const rhi::Skeleton& skeleton, Pose& model);
// out[i] = model[i] * inverse bind; a bone whose parent is not below it counts as a root.
void ComputeSkinningMatrices(const Pose& pose, const rhi::Skeleton& skeleton, glm::mat4* out);
// Rewrites the inverse bind matrices from the bind transforms.
void ComputeInverseBindMatrices(rhi::Skeleton& skeleton);
// First bone below the count named exactly `name`; -1 when none.
int32_t FindBone(const rhi::Skeleton& skeleton, std::string_view name);

// Root-motion keys: sampling, displacement between times, composition.
RootMotionKey SampleRootMotion(const std::vector<RootMotionKey>& keys, float t);
// Displacement from t0 to t1 in the frame of the sample at t0.
RootDelta RootMotionBetween(const std::vector<RootMotionKey>& keys, float t0, float t1);
// b applied in the frame of a.
RootDelta ComposeRoot(const RootDelta& a, const RootDelta& b);
// Root displacement over [start, start + dt], wrapping looping clips.
RootDelta RootMotionDelta(const AnimClip& clip, float start, float dt);

// Curve points hold (time, value) as the bit patterns of two floats.
float CurvePointTime(const rhi::AnimationCurvePoint& p);
float CurvePointValue(const rhi::AnimationCurvePoint& p);
float EvaluateCurve(const rhi::AnimationCurve& curve, float t);
// Clears `out`, then one value per non-empty curve.
void EvaluateCurves(const AnimClip& clip, float t, CurveValues& out);

glm::vec3 QuatToScaledAngleAxis(const glm::quat& q);
glm::quat ScaledAngleAxisToQuat(const glm::vec3& v);
inline float HalflifeToDamping(float halflife) { return 2.7725887f / (halflife + 1e-5f); }
// Exact critically damped decay of offset and velocity toward zero.
void DecaySpringDamper(glm::vec3& x, glm::vec3& v, float halflife, float dt);

}  // namespace zorv::anim
