#pragma once
// A self-contained brute-force motion matcher: weighted unnormalised feature
// costs over every entry, root motion and pose crossfades.

#include <cstdint>

#include "anim/MotionDatabase.h"

namespace zorv::anim {

class SimpleMotionMatcher {
public:
    // Weights in the order foot position, foot velocity, hip velocity, trajectory, facing.
    static float Cost(const MotionFeatures& a, const MotionFeatures& b, const float weights[5]);
    // First entry whose cost is strictly below every earlier one; -1 without entries.
    int32_t FindBest(const MotionFeatures& query, const float weights[5]) const;
    void Search();
    void Update(float dt, Pose& out);

    MotionDatabase db;  // only its entry part is used
    TrajectoryQuery query;
    float weights[5] = {1.0f, 0.5f, 1.0f, 2.0f, 1.5f};
    float searchInterval = 0.1f;
    float searchTimer = 0.0f;
    bool forceSearch = false;
    uint32_t currentClip = 0;
    float currentTime = 0.0f;
    uint32_t boneCount = 0;
    const rhi::Skeleton* skeleton = nullptr;
    RootDelta rootMotion;
    float blendDuration = 0.2f;
    float blendElapsed = 0.0f;
    float blendWeight = 1.0f;
    bool blending = false;
    Pose fromPose;
    Pose lastPose;
    bool playing = false;
};

}  // namespace zorv::anim
