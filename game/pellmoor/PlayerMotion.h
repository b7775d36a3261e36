#pragma once
// The player's on-foot movement and the chase camera as plain maths: the game
// feeds in this step's input and the character's state, and writes the result
// back to the physics character and the camera record.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zorv::game {

struct OnFootTuning {
    float walkSpeed = 6.0f;
    float jumpSpeed = 6.0f;
    float gravity = -19.6f;
    float sprintFactor = 1.8f;
};

struct OnFootInput {
    float forward = 0.0f;  // "MoveForward"
    float right = 0.0f;    // "MoveRight"
    bool sprint = false;
    bool jumpPressed = false;  // the frame the action went down, not while held
};

// Ground-plane direction of the stick turned by the camera yaw; any input beyond
// the dead zone is normalised, so diagonals and half deflections walk at full speed.
glm::vec3 WalkDirection(float forward, float right, float yaw);

// The velocity to set on the character this step. jumped tells the caller to play the jump sound.
glm::vec3 OnFootVelocity(const glm::vec3& current, const OnFootInput& input, float yaw, bool grounded,
                         const OnFootTuning& tuning, float dt, bool& jumped);

// While stunned there is no control: gravity in the air, no sinking on the ground, a horizontal slide to a stop.
glm::vec3 StunnedVelocity(const glm::vec3& current, bool grounded, float gravity, float dt);

// Wraps an angle difference into [-pi, pi].
float WrapAngle(float radians);

struct FollowCameraState {
    float yaw = 0.0f;
    float pitch = 0.25f;
    float distance = 6.0f;
    float idleTime = 0.0f;
    glm::vec3 pivot{0.0f};
    bool pivotValid = false;
    float shake = 0.0f;
};

struct FollowCameraInput {
    float mouseDx = 0.0f;
    float mouseDy = 0.0f;
    float wheel = 0.0f;
    float sensitivity = 1.0f;
    bool invertY = false;
    bool inCar = false;
    glm::vec3 followedPosition{0.0f};
    glm::quat followedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    double elapsed = 0.0;  // play time, drives the shake pattern
};

struct FollowCameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 pivot{0.0f};    // published for aiming
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

// One camera step: look, idle swing behind a car, smoothed pivot, boom and shake.
FollowCameraPose StepFollowCamera(FollowCameraState& state, const FollowCameraInput& input, float dt);

}  // namespace zorv::game
