/*
 * Turns one step's input into a character velocity and a camera pose, keeping nothing between
 * calls itself. The velocity functions return a changed copy of the current velocity, while
 * StepFollowCamera updates the caller's state, which must be passed in again on the next step.
 * Movement and camera share one yaw convention: yaw 0 faces +Z and a growing yaw turns towards +X,
 * so walking forward goes where the camera looks.
 */
#include "game/pellmoor/PlayerMotion.h"

#include <algorithm>
#include <cmath>

namespace zorv::game {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLookScale = 0.0035f;
constexpr float kMinPitch = -0.4f;
constexpr float kMaxPitch = 1.2f;
constexpr float kMinDistance = 2.5f;
constexpr float kMaxDistance = 14.0f;
constexpr float kIdleThreshold = 0.8f;

}  // namespace

glm::vec3 WalkDirection(float forward, float right, float yaw) {
    const float s = std::sin(yaw), c = std::cos(yaw);
    glm::vec3 d{right * c + forward * s, 0.0f, -right * s + forward * c};
    const float length = glm::length(d);
    if (length > 0.001f) d /= length;
    return d;
}

glm::vec3 OnFootVelocity(const glm::vec3& current, const OnFootInput& input, float yaw, bool grounded,
                         const OnFootTuning& tuning, float dt, bool& jumped) {
    jumped = false;
    const glm::vec3 d = WalkDirection(input.forward, input.right, yaw);
    const float speed = tuning.walkSpeed * (input.sprint ? tuning.sprintFactor : 1.0f);
    glm::vec3 v = current;
    // The horizontal part is replaced, not accelerated, so releasing the stick stops the character
    // at once and steering works in the air too.
    v.x = d.x * speed;
    v.z = d.z * speed;
    if (!grounded) {
        v.y += tuning.gravity * dt;
    } else {
        // Removes downward speed on the ground but keeps upward speed, so a jump survives a step
        // in which the character still counts as grounded.
        v.y = std::max(v.y, 0.0f);
        if (input.jumpPressed) {
            v.y = tuning.jumpSpeed;
            jumped = true;
        }
    }
    return v;
}

glm::vec3 StunnedVelocity(const glm::vec3& current, bool grounded, float gravity, float dt) {
    glm::vec3 v = current;
    if (!grounded) v.y += gravity * dt;
    else v.y = std::max(v.y, 0.0f);
    v.x *= 0.96f;
    v.z *= 0.96f;
    return v;
}

float WrapAngle(float radians) {
    // Non-finite input would never leave the loops.
    if (!std::isfinite(radians)) return 0.0f;
    // The remainder lies within one turn of zero, so the loops run at most once: 3.5 pi becomes
    // 1.5 pi, then -0.5 pi.
    radians = std::fmod(radians, 2.0f * kPi);
    while (radians > kPi) radians -= 2.0f * kPi;
    while (radians < -kPi) radians += 2.0f * kPi;
    return radians;
}

FollowCameraPose StepFollowCamera(FollowCameraState& state, const FollowCameraInput& input, float dt) {
    const float k = input.sensitivity * kLookScale;
    state.yaw += k * input.mouseDx;
    state.pitch = std::clamp(state.pitch + k * input.mouseDy * (input.invertY ? -1.0f : 1.0f), kMinPitch, kMaxPitch);
    if (std::fabs(input.mouseDx) + std::fabs(input.mouseDy) > 0.5f) state.idleTime = 0.0f;
    else state.idleTime += dt;
    state.distance = std::clamp(state.distance - 0.6f * input.wheel, kMinDistance, kMaxDistance);

    if (input.inCar && state.idleTime > kIdleThreshold) {
        const glm::vec3 carForward = input.followedRotation * glm::vec3(0.0f, 0.0f, 1.0f);
        const float target = std::atan2(carForward.x, carForward.z);
        const float delta = WrapAngle(target - state.yaw);
        // The swing fades in after the idle threshold, reaching full strength about 0.67 s later.
        // At full strength a step of 0.02 s closes 5% of the remaining angle.
        state.yaw += delta * std::clamp(2.5f * dt, 0.0f, 1.0f) *
                     std::clamp((state.idleTime - kIdleThreshold) * 1.5f, 0.0f, 1.0f);
    }

    const glm::vec3 target = input.followedPosition + glm::vec3(0.0f, input.inCar ? 1.4f : 1.6f, 0.0f);
    // The first step snaps to the target, as easing would sweep the camera in from the origin.
    if (!state.pivotValid) {
        state.pivot = target;
        state.pivotValid = true;
    } else {
        state.pivot += (target - state.pivot) * std::clamp(9.0f * dt, 0.0f, 1.0f);
    }

    FollowCameraPose pose;
    // Pitch is applied first and yaw about the world's up axis second, which keeps the horizon
    // level. Positive pitch looks down, so the camera sits above the pivot.
    pose.rotation = glm::angleAxis(state.yaw, glm::vec3(0.0f, 1.0f, 0.0f)) *
                    glm::angleAxis(state.pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    pose.forward = pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    pose.pivot = state.pivot;
    pose.position = state.pivot - pose.forward * state.distance;
    if (state.shake > 0.0f) {
        // Squaring makes the shake die away softly: 1.0 gives 0.45, 0.5 gives about 0.11. The
        // offset goes into the pose alone, so it does not build up in the state.
        const float amplitude = state.shake * state.shake * 0.45f;
        state.shake = std::max(state.shake - 2.2f * dt, 0.0f);
        const double t = input.elapsed;
        pose.position += amplitude * glm::vec3(static_cast<float>(std::sin(87.0 * t)),
                                               static_cast<float>(std::sin(61.0 * t + 1.3)),
                                               static_cast<float>(std::sin(53.0 * t + 2.1)));
    }
    return pose;
}

}  // namespace zorv::game
