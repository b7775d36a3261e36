#pragma once
// Traversal moves at run time: probe the obstacle ahead with ray casts, start
// the best-fitting traversal clip on a motion-matching controller, and warp its
// root motion each frame so the character crosses the real obstacle.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "anim/MotionMatchingController.h"
#include "anim/Pose.h"
#include "anim/TraversalAnalysis.h"

namespace zorv::anim {

struct TraversalProbeSettings {
    float probeDistance = 0.0f;
    float stepOverMaxHeight = 0.0f;
    float jumpOverMaxHeight = 0.0f;
    float maxOverDepth = 0.0f;
    float climbMinHeight = 0.0f;
    float climbMaxHeight = 0.0f;
    float dropMinDepth = 0.0f;
    float dropMaxDepth = 0.0f;
    float maxLandingDelta = 0.0f;
};

struct RayHit {
    bool hit = false;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

// (origin, unit direction, maximum distance).
using TraversalRayCast = std::function<RayHit(const glm::vec3&, const glm::vec3&, float)>;

struct TraversalObstacle {
    TraversalKind kind = TraversalKind::None;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    float landing = 0.0f;
};

// Smooth 0-1-0 window over (start, end) with ramps of at most `ramp`.
float TraversalWindow(float t, float start, float end, float ramp);

TraversalObstacle ProbeTraversalObstacle(const TraversalRayCast& rayCast, const glm::vec3& position, float yaw,
                                         const TraversalProbeSettings& settings);

struct TraversalState {
    std::vector<TraversalClip> clips;
    bool active = false;
    TraversalClip clip;
    TraversalObstacle obstacle;
    float keyTime = 0.0f;
    glm::vec3 targetPosition{0.0f};
    float targetYaw = 0.0f;
    float verticalScale = 1.0f;
    float extraLift = 0.0f;
    float prevTime = 0.0f;
    float locomotionWeight = 1.0f;

    bool Select(const TraversalObstacle& obstacle, MotionMatchingController& controller, const glm::vec3& position,
                float speed);
    RootDelta WarpRootMotion(const RootDelta& delta, float dt, MotionMatchingController& controller,
                             const glm::vec3& position, float yaw);
};

}  // namespace zorv::anim
