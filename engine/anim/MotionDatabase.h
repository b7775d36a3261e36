#pragma once
// The searchable index behind motion matching: one entry per 0.033 s of every
// clip, a 27-dimension normalised feature row per entry, and two levels of
// bounding boxes (64 and 16 entries) that prune the nearest-neighbour search.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "anim/HipFrame.h"
#include "anim/Pose.h"

namespace zorv::anim {

inline constexpr float kMotionEntryStep = 0.033f;
inline constexpr uint32_t kFeatureDims = 27;
inline constexpr uint32_t kFeatureGroups = 7;

// 0-5 feet, 6-14 foot and hip velocities, 15-23 trajectory, 24-32 facing, 33 hip speed.
struct MotionFeatures {
    float v[34] = {};
};
struct FeatureVector {
    float v[kFeatureDims] = {};
};
struct FeatureWeights {
    float footPosition = 1.0f;
    float footVelocity = 0.5f;
    float hipVelocity = 1.0f;
    float trajectory = 2.0f;
    float facing = 1.5f;
};
// Desired positions at +0.2, +0.5 and +1.0 s, then facings, in the character frame.
struct TrajectoryQuery {
    glm::vec3 positions[3] = {};
    glm::vec3 facings[3] = {glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)};
};
struct ClipFilter {
    std::vector<std::string> anyOf;
    std::vector<std::string> noneOf;
    bool Pass(const AnimClip& clip) const;
    bool IsEmpty() const { return anyOf.empty() && noneOf.empty(); }
};
struct MotionEntry {
    uint32_t clip = 0;
    float time = 0.0f;
    MotionFeatures features;
};
struct MotionSearchResult {
    int32_t index = -1;
    float cost = 3.4028235e38f;
    uint32_t evaluated = 0;
    bool Found() const { return index != -1; }
};
struct BoneSample {
    Transform leftFoot, rightFoot, hip;
};
struct LookAheadSample {
    glm::vec3 leftFoot{0.0f}, rightFoot{0.0f}, hip{0.0f}, trajectory{0.0f};
    float yaw = 0.0f;
    float window = 0.0f;
};

const char* FeatureGroupName(uint32_t group);
// Time dt after t: wraps only looping root-motion clips, else holds at the end.
float AdvanceTime(const AnimClip& clip, float t, float dt);

class MotionDatabase {
public:
    void Build(const std::vector<const AnimClip*>& clips, const rhi::Skeleton& skeleton, int32_t leftFoot,
               int32_t rightFoot, int32_t hip, const glm::vec3& forward, const FeatureWeights& weights, float endMargin);
    void SetWeights(const FeatureWeights& weights);

    // Entry build: features of every 0.033 s of every clip.
    void BuildEntries(const std::vector<const AnimClip*>& clips, const rhi::Skeleton& skeleton, int32_t leftFoot,
                      int32_t rightFoot, int32_t hip, const glm::vec3& forward);
    void BuildEntries(const std::vector<const AnimClip*>& clips, int32_t leftFoot, int32_t rightFoot, int32_t hip);
    MotionFeatures ComputeEntryFeatures(uint32_t clip, float time) const;
    BoneSample SampleBones(const AnimClip& clip, float time) const;
    BoneSample ReadBones(const Pose& pose) const;
    LookAheadSample LookAhead(const AnimClip& clip, float time, const HipFrame& frame, float d) const;
    // The stored entry nearest (clip, time) with the trajectory replaced by the query's.
    MotionFeatures FeatureAt(uint32_t clip, float time, const TrajectoryQuery& query) const;
    MotionFeatures QueryFromPose(const Pose& pose, const TrajectoryQuery& query) const;
    MotionFeatures QueryFromPoses(const Pose& pose, const Pose& previous, float dt, const TrajectoryQuery& query) const;

    int32_t FindEntry(uint32_t clip, float time) const;
    uint32_t FirstEntry(uint32_t clip) const;
    FeatureVector Normalise(const MotionFeatures& features) const;
    std::vector<uint8_t> ClipMask(const ClipFilter& filter) const;
    MotionSearchResult Search(const FeatureVector& query, const ClipFilter& filter, int32_t currentClip, float ignoreFrom,
                              float ignoreTo, float threshold) const;
    // Every entry with the full distance, no boxes: the reference the pruned search must agree with.
    MotionSearchResult SearchLinear(const FeatureVector& query, const ClipFilter& filter, int32_t currentClip,
                                    float ignoreFrom, float ignoreTo, float threshold) const;
    float Distance(const FeatureVector& query, uint32_t entry) const;
    std::array<float, kFeatureGroups> GroupCosts(const FeatureVector& query, uint32_t entry) const;

    size_t ClipCount() const { return clips.size(); }
    const float* NormalisedRow(uint32_t entry) const { return &normalised[static_cast<size_t>(entry) * kFeatureDims]; }

    std::vector<MotionEntry> entries;
    std::vector<const AnimClip*> buildClips;
    std::vector<uint32_t> firstEntry;
    std::vector<int32_t> entryCount;
    std::shared_ptr<const rhi::Skeleton> skeleton;
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool allRootMotion = false;
    int32_t leftFootBone = -1, rightFootBone = -1, hipBone = -1;
    std::vector<const AnimClip*> clips;
    FeatureWeights weights;
    std::vector<float> raw;
    std::vector<float> normalised;
    std::vector<uint8_t> searchable;
    float mean[kFeatureDims] = {}, stddev[kFeatureDims] = {}, scale[kFeatureDims] = {};
    std::vector<float> smallMin, smallMax, largeMin, largeMax;

private:
    void SampleEntries(const std::vector<const AnimClip*>& clips);
    void Normalize();
    bool Candidate(uint32_t k, const std::vector<uint8_t>& mask, int32_t currentClip, float from, float to) const;
};

}  // namespace zorv::anim
