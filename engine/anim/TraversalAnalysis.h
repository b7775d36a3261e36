#pragma once
// Traversal clips (tagged "traversal") measured once when a motion library is
// built: takeoff, cross and land times, obstacle height and distance, approach speed.

#include <cstdint>
#include <vector>

#include "anim/ClipLibrary.h"
#include "anim/MotionDatabase.h"

namespace zorv::anim {

enum class TraversalKind : uint8_t { None = 0, StepOver = 1, JumpOver = 2, ClimbUp = 3, DropDown = 4 };

struct TraversalClip {
    uint32_t clipIndex = 0;
    TraversalKind kind = TraversalKind::None;
    float takeoff = 0.0f;
    float cross = 0.0f;
    float land = 0.0f;
    float end = 0.0f;
    float obstacleDistance = 0.0f;
    float crossOffset = 0.0f;
    float height = 0.0f;
    float approachSpeed = 0.0f;
};

TraversalKind TraversalKindOfClip(const AnimClip& clip);
const char* TraversalKindName(TraversalKind kind);
// Pelvis, thighs, calves and feet all found.
bool HasLegs(const BipedBoneMap& bones);
std::vector<TraversalClip> AnalyzeTraversalClips(const MotionDatabase& database, const rhi::Skeleton& skeleton,
                                                 const BipedBoneMap& bones);

}  // namespace zorv::anim
