#pragma once
// Root-motion extraction: a clip travelling through space becomes an in-place
// clip plus planar root-motion keys taken from its smoothed hip frame.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

struct RootMotionSettings {
    int32_t hipBone = -1;
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float sampleRate = 60.0f;
    bool extractYaw = true;
    float smoothing = 0.25f;
    // Non-empty: the root also follows the planted feet vertically.
    std::vector<int32_t> footBones;
    float contactSpeed = 0.6f;
};

// False (clip unchanged, one warning) for an invalid hip or an empty or unusable clip.
bool ExtractRootMotion(AnimClip& clip, const rhi::Skeleton& skeleton, const RootMotionSettings& settings);

}  // namespace zorv::anim
