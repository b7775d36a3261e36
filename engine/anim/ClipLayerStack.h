#pragma once
// Several clips played at once: the first playable layer is the base, later
// layers blend over it (optionally per bone) or add onto it. Also the additive
// pose helpers and per-bone weight masks.

#include <cstdint>
#include <string>
#include <vector>

#include "anim/Pose.h"

namespace zorv::anim {

enum class ClipLayerMode : uint8_t { Blend = 0, Additive = 1 };

struct ClipLayer {
    std::string name;
    uint8_t mode = 0;
    float weight = 1.0f;
    float boneWeights[rhi::kMaxBones] = {};
    bool useBoneWeights = false;
    const AnimClip* clip = nullptr;
    float time = 0.0f;
    float rate = 1.0f;
    bool loop = true;
};

class ClipLayerStack {
public:
    uint32_t AddLayer(const std::string& name, uint8_t mode);
    // Setters ignore an index past the layer count.
    void SetClip(uint32_t index, const AnimClip* clip, bool loop);
    void SetBoneWeights(uint32_t index, const float weights[rhi::kMaxBones]);
    void SetWeight(uint32_t index, float weight);
    void Evaluate(float dt, Pose& pose);

    const std::vector<ClipLayer>& Layers() const { return m_layers; }

private:
    std::vector<ClipLayer> m_layers;
};

// 1 on the named bone and its descendants, 0 elsewhere (all 0 when the bone is missing).
void BuildBranchWeights(float weights[rhi::kMaxBones], const rhi::Skeleton& skeleton, const std::string& boneName);
void FillBoneWeights(float weights[rhi::kMaxBones], float value);
void SetBoneWeight(float weights[rhi::kMaxBones], uint32_t index, float value);
// out = pose relative to reference (rotation difference on the left of the reference).
void MakeAdditivePose(const Pose& pose, const Pose& reference, Pose& out);
// AddPose with a per-bone factor; bones below 0.001 are skipped and scales are kept.
void AddPoseMasked(Pose& base, const Pose& additive, const float weights[rhi::kMaxBones], float weight);

}  // namespace zorv::anim
