/*
 * Drives one character by motion matching: starting hands a library to the controller, the
 * adjuster and the debug registry, and each step turns a requested velocity into a pose and a root
 * delta. Two frames are in play, the game's with +Z ahead and the library's with its own forward
 * axis, and forwardYaw converts between them on the way in and out. Within a step, control runs
 * from the trajectory query through the traversal probe and the playback rate to the controller's
 * update, then to the root warp and the fit of the legs to the ground. Stopping unregisters the
 * character before its library is freed.
 */
#include "game/pellmoor/MotionMatchedCharacter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "anim/HipFrame.h"
#include "anim/MotionDebugRegistry.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// A city character: steps over kerbs and low walls, jumps fences, climbs ledges up to
// its own height and drops from them; obstacles are looked for 2 m ahead.
constexpr anim::TraversalProbeSettings kProbe{2.0f, 0.5f, 1.1f, 0.6f, 0.6f, 2.0f, 0.6f, 3.0f, 0.2f};

// Only the speed map comes from the library; the limits and half-lives are the same for each
// character started here.
anim::LocomotionSettings LocomotionFor(const anim::MotionLibrary& library) {
    anim::LocomotionSettings s;
    s.speedMap = library.settings.speedMap;
    s.minRate = 0.75f;
    s.maxRate = 1.35f;
    s.minStride = 0.8f;
    s.maxStride = 1.3f;
    s.warpHalflife = 0.15f;
    s.maxWarpAngle = 0.6f;
    s.lockHeight = 0.04f;
    s.lockSpeed = 0.35f;
    s.maxSlide = 0.25f;
    s.lockHalflife = 0.08f;
    s.pelvisHalflife = 0.12f;
    s.maxPelvisDrop = 0.35f;
    s.footAlign = 0.8f;
    s.maxLookYaw = 1.2f;
    s.maxLookPitch = 0.6f;
    s.lookHalflife = 0.2f;
    return s;
}

// A file that can't be read comes back as an empty string, so the loader can't tell it from an
// empty file.
std::string ReadLibraryText(const std::string& path) {
    // Through the content view: the project's folder or its pak, wherever the program started.
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kMaxMotionLibraryFileBytes);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The displacement that took the accumulated root from `before` to `after`, in the frame of `before`.
anim::RootDelta RootStep(const anim::RootDelta& before, const anim::RootDelta& after) {
    // Turning back by the earlier yaw makes the step independent of where the root was heading:
    // with `before` turned a quarter towards +X, a move of 1 m along +X comes out as 1 m along +Z.
    return {anim::YawRotation(-before.yaw) * (after.position - before.position), after.yaw - before.yaw};
}

}  // namespace

bool SameBones(const rhi::Skeleton& a, const rhi::Skeleton& b) {
    // The counts are equal past the first test, so bounding one of them keeps the loop below
    // kMaxBones for both.
    if (a.boneCount != b.boneCount || a.boneCount > rhi::kMaxBones) return false;
    for (uint32_t i = 0; i < a.boneCount; ++i)
        if (a.bones[i].parent != b.bones[i].parent || a.bones[i].Name() != b.bones[i].Name()) return false;
    return true;
}

// Vertical speed is dropped. A request of 2 m/s straight ahead puts the three points 0.4, 1 and 2
// m along +Z, all facing +Z.
anim::TrajectoryQuery PredictTrajectory(const glm::vec3& localVelocity) {
    const glm::vec3 v{localVelocity.x, 0.0f, localVelocity.z};
    const float speed = glm::length(v);
    anim::TrajectoryQuery q;
    const float horizons[3] = {0.2f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        q.positions[i] = v * horizons[i];
        // Standing still keeps facing ahead rather than turning to a noise direction.
        q.facings[i] = speed > 0.1f ? v / speed : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    return q;
}

bool StartMotionMatchedCharacter(MotionMatchedCharacter& c, const std::string& documentPath, const std::string& name,
                                 std::string& error) {
    // Loading goes into a separate library, so a failure leaves a character that is already
    // running as it was.
    auto library = std::make_unique<anim::MotionLibrary>();
    if (!anim::LoadMotionLibrary(documentPath, ReadLibraryText, *library, error)) return false;
    StartMotionMatchedCharacter(c, std::move(library), name, documentPath);
    return true;
}

// The library must not be null, as it is read straight after being taken over.
void StartMotionMatchedCharacter(MotionMatchedCharacter& c, std::unique_ptr<anim::MotionLibrary> library,
                                 const std::string& name, const std::string& source) {
    // Ends an earlier run first: its registry entry and controller still point into the library
    // that is about to be replaced.
    StopMotionMatchedCharacter(c);
    c.name = name;
    c.library = std::move(library);
    const anim::MotionLibrary& lib = *c.library;
    c.controller.InitFromLibrary(lib);
    c.controller.SetPlaybackRate(1.0f);
    c.controller.ResumeMatching();
    c.locomotion.Init(lib.skeleton, lib.biped, LocomotionFor(lib));
    c.traversal = anim::TraversalState{};
    c.traversal.clips = lib.traversalClips;
    anim::SetBindPose(c.pose, lib.skeleton);
    c.probes = c.moves = c.clipChanges = 0;
    // No clip is expected to have this index, so the first step counts and logs the starting clip
    // as a change.
    c.lastClip = UINT32_MAX;
    const glm::vec3 forward = lib.settings.forward;
    // A forward axis of (0, 0, -1) gives a yaw of pi. One with no horizontal part has no heading
    // and is taken as +Z.
    c.forwardYaw = forward.x * forward.x + forward.z * forward.z > 1e-8f ? std::atan2(forward.x, forward.z) : 0.0f;
    c.warpedSteps = 0;
    c.warpedBy = 0.0f;

    anim::MotionDebugEntry entry;
    entry.name = name;
    // The entry holds plain pointers into the character, which must therefore stay at the same
    // address until it is stopped.
    entry.library = c.library.get();
    entry.controller = &c.controller;
    entry.locomotion = &c.locomotion;
    entry.traversal = &c.traversal;
    c.registryId = anim::MotionDebugRegistry::Instance().Register(std::move(entry));

    Log<"Animation">(LogLevel::Info,
                     "{}: motion matching from {} ({} clips, {} entries, {} traversal clips), starting on '{}'", name,
                     source, lib.clips.size(), lib.database.entries.size(), lib.traversalClips.size(),
                     c.controller.CurrentClipName());
    Log<"Animation">(LogLevel::Info, "{}: locomotion adjustment {}", name,
                     c.locomotion.valid ? "plants both legs" : "warps speed only (no pelvis/thigh/calf/foot bones)");
    Log<"Animation">(LogLevel::Info, "Motion debug registry: '{}' registered as id {} ({} running)", name,
                     c.registryId, anim::MotionDebugRegistry::Instance().Entries().size());
}

MotionStepResult StepMotionMatchedCharacter(MotionMatchedCharacter& c, const MotionStepInput& in) {
    MotionStepResult result;
    if (!c.library) return result;
    const float dt = std::max(in.dt, 0.0f);
    // The controller, the adjuster and the warp work in the library's model frame;
    // the game's facing and its root deltas have +Z ahead.
    const float modelYaw = in.yaw - c.forwardYaw;
    const glm::vec3 flat(in.requestedVelocity.x, 0.0f, in.requestedVelocity.z);
    // One horizontal velocity in two frames: `local` feeds the prediction and the traversal
    // choice, `modelLocal` is what the warp sets against the controller's root velocity.
    const glm::vec3 local = anim::YawRotation(-in.yaw) * flat;
    const glm::vec3 modelLocal = anim::YawRotation(-modelYaw) * flat;
    const float speed = glm::length(local);
    anim::TrajectoryQuery query = PredictTrajectory(local);
    // The prediction falls back to facing +Z at rest, which is ahead only in the game's frame.
    // Turning the result afterwards makes that the library's own forward.
    for (int i = 0; i < 3; ++i) {
        query.positions[i] = anim::YawRotation(c.forwardYaw) * query.positions[i];
        query.facings[i] = anim::YawRotation(c.forwardYaw) * query.facings[i];
    }
    c.controller.trajectory = c.locomotion.MapTrajectorySpeeds(query);

    // No probing while a move runs, so a second obstacle can't replace the one being crossed.
    if (!c.traversal.active && in.rayCast) {
        ++c.probes;
        const anim::TraversalObstacle obstacle = anim::ProbeTraversalObstacle(in.rayCast, in.feet, in.yaw, kProbe);
        if (obstacle.kind != anim::TraversalKind::None && c.traversal.Select(obstacle, c.controller, in.feet, speed)) {
            ++c.moves;
            // Facing into the obstacle, as the model's yaw.
            c.traversal.targetYaw -= c.forwardYaw;
            c.warpedSteps = 0;
            c.warpedBy = 0.0f;
        }
    }
    // A traversal clip plays at its own rate; locomotion follows the requested speed.
    if (!c.traversal.active) {
        c.locomotion.Warp(dt, modelLocal, c.controller.RootVelocity());
        c.controller.SetPlaybackRate(c.locomotion.outRate);
    }

    // The controller accumulates its root over time, so this step's motion is the difference
    // across the update.
    const anim::RootDelta before = c.controller.root;
    c.controller.Update(dt, c.pose);
    anim::RootDelta delta = RootStep(before, c.controller.root);
    if (c.traversal.active) {
        const anim::RootDelta clipOwn = delta;
        // The name is taken before the warp, which can end the move; the log line below should
        // name the clip that was playing.
        const std::string clip = c.controller.CurrentClipName();
        delta = c.traversal.WarpRootMotion(delta, dt, c.controller, in.feet, modelYaw);
        // Also true on the step in which the move ends, since that step's delta was still warped.
        result.traversing = true;
        ++c.warpedSteps;
        // Adds up the length of each correction, so opposite corrections don't cancel out.
        c.warpedBy += glm::length(delta.position - clipOwn.position);
        if (!c.traversal.active) {
            // The delta has not been applied to the feet yet, so the end point has to include it.
            const glm::vec3 end = in.feet + anim::YawRotation(modelYaw) * delta.position;
            Log<"Animation">(LogLevel::Info,
                             "{}: traversal with '{}' ended after {} warped steps at ({:.2f}, {:.2f}, {:.2f}), root "
                             "warped {:.2f} m; matching resumes",
                             c.name, clip, c.warpedSteps, end.x, end.y, end.z, c.warpedBy);
        }
    }
    // Only the position is turned back to the game's frame; a change of yaw about the vertical is
    // the same in both.
    result.delta = {anim::YawRotation(-c.forwardYaw) * delta.position, delta.yaw};

    anim::LocomotionInput adjust;
    adjust.dt = dt;
    adjust.position = in.feet;
    adjust.yaw = modelYaw;
    adjust.ground = in.ground;
    adjust.legWeight = c.traversal.locomotionWeight;
    // Comes after the update because it reworks the pose written there, and after the warp so that
    // the leg weight is this step's.
    c.locomotion.Adjust(c.pose, adjust);

    if (c.controller.currentClip != c.lastClip) {
        c.lastClip = c.controller.currentClip;
        ++c.clipChanges;
        // Changes 1 to 16 are logged in full, the 17th writes the closing note, and later ones
        // only raise the count.
        if (c.clipChanges <= kLoggedClipChanges) {
            const anim::MotionMatchingStats& s = c.controller.stats;
            Log<"Animation">(LogLevel::Info, "{}: plays '{}' from {:.2f} s (search {}, {} switches, {} entries costed)",
                             c.name, c.controller.CurrentClipName(), c.controller.currentTime, s.searches, s.switches,
                             s.evaluated);
        } else if (c.clipChanges == kLoggedClipChanges + 1) {
            Log<"Animation">(LogLevel::Info, "{}: further clip changes are counted, not logged", c.name);
        }
    }
    return result;
}

// Without a library there is nothing to undo, so a second call, or one on a character that never
// started, does nothing.
void StopMotionMatchedCharacter(MotionMatchedCharacter& c) {
    if (!c.library) return;
    anim::MotionDebugRegistry& registry = anim::MotionDebugRegistry::Instance();
    // Report what the editor's live view reads through the entry, not the game's own copies.
    if (const anim::MotionDebugEntry* entry = registry.Find(c.registryId); entry && entry->controller) {
        const anim::MotionMatchingStats& s = entry->controller->stats;
        const anim::LocomotionAdjuster* loco = entry->locomotion;
        Log<"Animation">(LogLevel::Info,
                         "Motion debug registry: '{}' (id {}) on '{}': {} searches, {} switches, {} clip changes, "
                         "rate {:.2f}, stride {:.2f}, {} traversal probes, {} moves{}",
                         entry->name, entry->id, entry->controller->CurrentClipName(), s.searches, s.switches,
                         c.clipChanges, loco ? loco->outRate : 1.0f, loco ? loco->outStride : 1.0f, c.probes, c.moves,
                         s.breakdownValid ? ", cost breakdown recorded" : "");
    }
    // Must come before the library is released, while the entry's pointers still lead to live
    // objects.
    registry.Unregister(c.registryId);
    Log<"Animation">(LogLevel::Info, "Motion debug registry: '{}' unregistered ({} running)", c.name,
                     registry.Entries().size());
    c.registryId = 0;
    c.controller.database = nullptr;  // it pointed into the library
    c.library.reset();
}

}  // namespace zorv::game
