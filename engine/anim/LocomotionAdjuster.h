#pragma once
// Adapts a matched locomotion pose to the requested velocity and the ground:
// speed mapping, rate/stride/heading warp, foot locking with a two-bone leg
// solve, pelvis drop, foot tilt and a neck/head look-at. Every smoothed value
// moves with the same critically damped spring.

#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/ClipLibrary.h"
#include "anim/MotionDatabase.h"
#include "anim/Pose.h"

namespace zorv::anim {

struct GroundHit {
    float height = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    bool hit = false;
};

class IGroundProbe {
public:
    virtual ~IGroundProbe() = default;
    virtual GroundHit Probe(const glm::vec3& worldPosition) const = 0;
};

struct LocomotionSettings {
    std::vector<std::pair<float, float>> speedMap;  // (game, data), ascending by game speed
    float minRate = 0.0f, maxRate = 0.0f, minStride = 0.0f, maxStride = 0.0f;
    float warpHalflife = 0.0f, maxWarpAngle = 0.0f;
    float lockHeight = 0.0f, lockSpeed = 0.0f, maxSlide = 0.0f, lockHalflife = 0.0f;
    float pelvisHalflife = 0.0f, maxPelvisDrop = 0.0f, footAlign = 0.0f;
    float maxLookYaw = 0.0f, maxLookPitch = 0.0f, lookHalflife = 0.0f;
};

struct LocomotionInput {
    float dt = 0.0f;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    const IGroundProbe* ground = nullptr;
    float legWeight = 1.0f;
    bool lookAt = false;
    glm::vec3 lookTarget{0.0f};
};

struct LocomotionLeg {
    bool locked = false;
    float lockWeight = 0.0f, lockWeightVel = 0.0f;
    glm::vec3 lockedPosition{0.0f};
    glm::vec3 lastFoot{0.0f};
    bool hasLast = false;
    float ankleHeight = 0.0f;
    // Outputs.
    glm::vec3 footTarget{0.0f};
    float groundOffset = 0.0f;
};

class LocomotionAdjuster {
public:
    void Init(const rhi::Skeleton& skeleton, const BipedBoneMap& bones, const LocomotionSettings& settings);
    void Reset();
    float MapSpeed(float x) const;
    TrajectoryQuery MapTrajectorySpeeds(const TrajectoryQuery& query) const;
    // Moves value and velocity one step towards target; returns the decay factor.
    static float Spring(float& value, float& velocity, float target, float halflife, float dt);
    float Warp(float dt, const glm::vec3& requested, const glm::vec3& animation);
    RootDelta ApplyWarp(const RootDelta& delta) const;
    void Adjust(Pose& pose, const LocomotionInput& input);
    void RotateBoneInModelSpace(Pose& pose, int32_t bone, const glm::quat& q);
    static glm::quat ShortestArc(const glm::vec3& from, const glm::vec3& to);

    rhi::Skeleton skeleton;
    BipedBoneMap bones;
    LocomotionSettings settings;
    bool valid = false;

    float rate = 1.0f, rateVel = 0.0f, stride = 1.0f, strideVel = 0.0f, angle = 0.0f, angleVel = 0.0f;
    float rateTarget = 1.0f, strideTarget = 1.0f, angleTarget = 0.0f;
    glm::vec3 warpedDirection{0.0f, 0.0f, 1.0f};
    float warpedSpeed = 0.0f;
    LocomotionLeg legs[2];
    float pelvisOffset = 0.0f, pelvisOffsetVel = 0.0f, lookWeight = 0.0f, lookWeightVel = 0.0f;
    Pose modelPose;

    // Outputs for inspection.
    float outRate = 1.0f, outStride = 1.0f, outAngle = 0.0f;

private:
    void SolveTwoBone(Pose& pose, int32_t a, int32_t b, int32_t c, const glm::vec3& target, const glm::quat* footRotation);
};

}  // namespace zorv::anim
