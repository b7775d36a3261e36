#pragma once
// A character animated by the motion-matching controller from a motion library:
// each step writes the trajectory the game asks for, probes and runs traversal
// moves, warps playback towards the requested speed, adapts the pose to the
// ground, and keeps the character in the motion debug registry while it runs.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "anim/LocomotionAdjuster.h"
#include "anim/MotionLibrary.h"
#include "anim/MotionMatchingController.h"
#include "anim/TraversalRuntime.h"

namespace zorv::game {

// A motion library document and the files it names are read whole up to this size.
inline constexpr uint64_t kMaxMotionLibraryFileBytes = 64ull << 20;
// Clip changes logged per run; the rest are only counted.
inline constexpr uint32_t kLoggedClipChanges = 16;

struct MotionMatchedCharacter {
    std::string name;
    std::unique_ptr<anim::MotionLibrary> library;  // the controller and the registry point into it
    anim::MotionMatchingController controller;
    anim::LocomotionAdjuster locomotion;
    anim::TraversalState traversal;
    anim::Pose pose;
    int32_t registryId = 0;
    uint32_t probes = 0, moves = 0, clipChanges = 0;
    uint32_t lastClip = UINT32_MAX;
    // Yaw from the game's facing (+Z) to the library's forward axis: a mirrored
    // glTF character faces -Z in model space.
    float forwardYaw = 0.0f;
    uint32_t warpedSteps = 0;  // of the running traversal move
    float warpedBy = 0.0f;     // metres the warp moved the root away from the clip's own motion
};

struct MotionStepInput {
    float dt = 0.0f;
    glm::vec3 feet{0.0f};               // world
    float yaw = 0.0f;                   // world facing, +Z at 0
    glm::vec3 requestedVelocity{0.0f};  // world
    anim::TraversalRayCast rayCast;     // empty: no traversal this step
    const anim::IGroundProbe* ground = nullptr;
};

struct MotionStepResult {
    anim::RootDelta delta;  // this step's root motion, warped while a traversal move runs
    bool traversing = false;
};

// Same bones, names and parents in the same order: a pose of one skins the other.
bool SameBones(const rhi::Skeleton& a, const rhi::Skeleton& b);

// The desired trajectory in the character frame for a constant requested velocity.
anim::TrajectoryQuery PredictTrajectory(const glm::vec3& localVelocity);

// Loads the library and starts on it. False with the cause; nothing registered.
bool StartMotionMatchedCharacter(MotionMatchedCharacter& character, const std::string& documentPath,
                                 const std::string& name, std::string& error);
// Starts the controller, the adjuster and the traversal state on a built
// library (`source` names it in the log) and registers the character.
void StartMotionMatchedCharacter(MotionMatchedCharacter& character, std::unique_ptr<anim::MotionLibrary> library,
                                 const std::string& name, const std::string& source);
MotionStepResult StepMotionMatchedCharacter(MotionMatchedCharacter& character, const MotionStepInput& input);
// Unregisters; logs what the registry entry showed at the end.
void StopMotionMatchedCharacter(MotionMatchedCharacter& character);

}  // namespace zorv::game
