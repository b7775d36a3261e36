#pragma once
// Animates one character from a motion database: periodic searches, switches
// when a candidate beats continuing, root motion, and inertial blending that
// hides every switch behind decaying per-bone offsets.

#include <array>
#include <cstdint>
#include <string>

#include "anim/MotionDatabase.h"

namespace zorv::anim {

class MotionLibrary;

struct MotionMatchingStats {
    uint32_t currentClip = 0;
    float currentTime = 0.0f;
    int32_t currentEntry = -1;
    float currentCost = 0.0f;
    float bestCost = 0.0f;
    uint32_t evaluated = 0;
    uint32_t searches = 0;
    uint32_t switches = 0;
    bool blending = false;
    int32_t candidateEntry = -1;
    std::array<float, kFeatureGroups> currentGroupCosts{};
    std::array<float, kFeatureGroups> candidateGroupCosts{};
    bool breakdownValid = false;
};

class MotionMatchingController {
public:
    void Init(const MotionDatabase* database, const rhi::Skeleton& skeleton, uint32_t startEntry);
    // Starts on the first "idle" clip passing the library's filter, with the library's controller settings.
    void InitFromLibrary(const MotionLibrary& library);
    void SetFilter(const ClipFilter& f) { filter = f; }
    void Update(float dt, Pose& out);
    void Search();
    void TransitionTo(uint32_t clip, float time);
    // Plays a chosen clip without searches until ResumeMatching.
    void ForceClip(uint32_t clip, float time);
    void ResumeMatching() {
        matchingEnabled = true;
        forceSearch = true;
    }
    void SetPlaybackRate(float rate) { playbackRate = rate > 0.0f ? rate : 1.0f; }
    void SampleClipPose(uint32_t clip, float time, Pose& pose) const;
    MotionFeatures CurrentFeatures() const;
    std::string CurrentClipName() const;
    glm::vec3 RootVelocity() const;

    const MotionDatabase* database = nullptr;
    rhi::Skeleton skeleton;
    float searchInterval = 0.1f, transitionHalflife = 0.1f, ignoreAround = 0.25f, switchCostRatio = 0.9f;
    TrajectoryQuery trajectory;
    ClipFilter filter;
    uint32_t currentClip = 0;
    float currentTime = 0.0f;
    float searchTimer = 0.0f;
    bool forceSearch = false;
    float lastFrameTime = 0.0f;
    float playbackRate = 1.0f;
    bool matchingEnabled = true;
    bool recordBreakdown = false;
    RootDelta root;
    Pose currentPose, previousPose;
    glm::vec3 posOffset[rhi::kMaxBones] = {}, posOffsetVel[rhi::kMaxBones] = {};
    glm::vec3 rotOffset[rhi::kMaxBones] = {}, rotOffsetVel[rhi::kMaxBones] = {};
    bool hasPreviousPose = false;
    MotionMatchingStats stats;

private:
    const AnimClip* Clip(uint32_t index) const;
    bool AtEnd() const;
};

}  // namespace zorv::anim
