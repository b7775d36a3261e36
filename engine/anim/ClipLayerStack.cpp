/*
 * Plays a list of clip layers together and folds them, in the order they were added, into one
 * pose. Evaluate advances each playable layer's clock, samples its clip into a scratch pose, and
 * then copies, blends or adds that onto the result, so a layer acts on what the earlier ones
 * produced. The free functions build per-bone masks for such layers and compute or apply additive
 * poses.
 */
#include "anim/ClipLayerStack.h"

#include <algorithm>
#include <cmath>

#include "core/ThreadScratch.h"

namespace zorv::anim {

uint32_t ClipLayerStack::AddLayer(const std::string& name, uint8_t mode) {
    ClipLayer layer;
    layer.name = name;
    layer.mode = mode;
    m_layers.push_back(std::move(layer));
    // Layers are never removed or reordered, so the returned index stays valid.
    return static_cast<uint32_t>(m_layers.size() - 1);
}

void ClipLayerStack::SetClip(uint32_t index, const AnimClip* clip, bool loop) {
    if (index >= m_layers.size()) return;
    // The clip is borrowed and must outlive its use by the layer. Setting it rewinds the layer but
    // keeps its weight and bone mask.
    m_layers[index].clip = clip;
    m_layers[index].loop = loop;
    m_layers[index].time = 0.0f;
}

void ClipLayerStack::SetBoneWeights(uint32_t index, const float weights[rhi::kMaxBones]) {
    if (index >= m_layers.size()) return;
    // Reads kMaxBones floats whatever the skeleton's size, so the caller's array must be that
    // long.
    std::copy(weights, weights + rhi::kMaxBones, m_layers[index].boneWeights);
    m_layers[index].useBoneWeights = true;
}

void ClipLayerStack::SetWeight(uint32_t index, float weight) {
    if (index < m_layers.size()) m_layers[index].weight = weight;
}

void ClipLayerStack::Evaluate(float dt, Pose& pose) {
    struct Scratch {
        Pose pose;
    };
    Pose& scratch = core::ThreadScratch<Scratch>().pose;
    bool first = true;
    for (ClipLayer& layer : m_layers) {
        // A skipped layer's clock stands still, so it resumes where it stopped once its weight
        // returns.
        if (!layer.clip || layer.weight < 0.001f) continue;
        layer.time += dt * layer.rate;
        const float d = layer.clip->duration;
        // Durations past the clip limit would make this loop run for ages; fmod is exact for them.
        if (layer.loop && d > 0.0f && layer.time >= d) {
            // With d = 2, a time of 5 is reduced by subtraction to 3 and then 1, while 131 is past
            // the limit of 128 and goes straight to 1 through fmod.
            if (layer.time >= d * 64.0f) layer.time = std::fmod(layer.time, d);
            while (layer.time >= d) layer.time -= d;
        }
        // The scratch pose is shared by the layers, so it is reset to keep one layer's bones from
        // showing through in the next.
        SetIdentityPose(scratch);
        scratch.count = pose.count;
        SampleClipPose(*layer.clip, layer.time, scratch);
        // The base layer replaces the pose outright, whatever its mode and weight: a lone layer at
        // 0.3 still shows in full. When no layer is playable, the caller's pose stays as it was.
        if (first) {
            pose = scratch;
            first = false;
            continue;
        }
        switch (static_cast<ClipLayerMode>(layer.mode)) {
            case ClipLayerMode::Blend:
                if (layer.useBoneWeights) {
                    for (uint32_t i = 0; i < pose.count && i < rhi::kMaxBones; ++i) {
                        const float e = layer.boneWeights[i] * layer.weight;
                        // Written as a negated comparison so that a NaN weight is skipped too. A
                        // mask of 0.5 on a layer at 0.5 gives e = 0.25, a quarter of the way to
                        // this layer; scale keeps the value below.
                        if (!(e > 0.001f)) continue;
                        pose.bones[i].position += (scratch.bones[i].position - pose.bones[i].position) * e;
                        pose.bones[i].rotation = SlerpShortest(pose.bones[i].rotation, scratch.bones[i].rotation, e);
                    }
                } else {
                    BlendPoses(pose, scratch, layer.weight);
                }
                break;
            case ClipLayerMode::Additive:
                if (layer.useBoneWeights) AddPoseMasked(pose, scratch, layer.boneWeights, layer.weight);
                else AddPose(pose, scratch, layer.weight);
                break;
            // The mode is a raw byte, so an unknown value can arrive; the layer's clock has moved
            // but the pose is left alone.
            default:
                break;
        }
    }
}

void BuildBranchWeights(float weights[rhi::kMaxBones], const rhi::Skeleton& skeleton, const std::string& boneName) {
    FillBoneWeights(weights, 0.0f);
    const int32_t root = FindBone(skeleton, boneName);
    if (root < 0) return;
    weights[root] = 1.0f;
    const uint32_t n = std::min(skeleton.boneCount, rhi::kMaxBones);
    // Starting after the root is enough, since the walk accepts only parents with a lower index
    // than their child.
    for (uint32_t i = static_cast<uint32_t>(root) + 1; i < n; ++i) {
        // Walk up the parents; an index not below its child ends the walk (no loops).
        int32_t p = skeleton.bones[i].parent;
        int32_t child = static_cast<int32_t>(i);
        // With root 2, bone 7 under 4 and 4 under 2, the walk goes 4, then 2, and bone 7 gets
        // weight 1.
        while (p >= 0 && p < child) {
            if (p == root) {
                weights[i] = 1.0f;
                break;
            }
            child = p;
            p = skeleton.bones[p].parent;
        }
    }
}

void FillBoneWeights(float weights[rhi::kMaxBones], float value) { std::fill(weights, weights + rhi::kMaxBones, value); }

void SetBoneWeight(float weights[rhi::kMaxBones], uint32_t index, float value) {
    if (index < rhi::kMaxBones) weights[index] = value;
}

void MakeAdditivePose(const Pose& pose, const Pose& reference, Pose& out) {
    out.count = pose.count;
    for (uint32_t i = 0; i < pose.count && i < rhi::kMaxBones; ++i) {
        const Transform& p = pose.bones[i];
        const Transform& r = reference.bones[i];
        out.bones[i].position = p.position - r.position;
        out.bones[i].rotation = p.rotation * (glm::conjugate(r.rotation) / glm::dot(r.rotation, r.rotation));
        // The small offset keeps a zero reference scale from dividing by zero, at the price of
        // ratios very slightly below the exact value.
        out.bones[i].scale = p.scale / (r.scale + glm::vec3(1e-4f));
    }
}

void AddPoseMasked(Pose& base, const Pose& additive, const float weights[rhi::kMaxBones], float weight) {
    const uint32_t n = std::min({base.count, additive.count, rhi::kMaxBones});
    for (uint32_t i = 0; i < n; ++i) {
        const float e = weight * weights[i];
        if (!(e >= 0.001f)) continue;
        Transform& t = base.bones[i];
        t.position += e * additive.bones[i].position;
        // The full additive turn is applied first and then approached by e, so e = 0.5 gives half
        // of it.
        t.rotation = SlerpShortest(t.rotation, t.rotation * additive.bones[i].rotation, e);
    }
}

}  // namespace zorv::anim
