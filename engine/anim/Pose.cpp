#include "anim/Pose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::anim {

void SetIdentityPose(Pose& pose) {
    for (Transform& t : pose.bones) t = Transform{};
    pose.count = 0;
}

size_t FindKeyIndex(const std::vector<rhi::BoneKeyframe>& keys, float t) {
    if (keys.size() < 2) return 0;
    size_t lo = 0, hi = keys.size() - 1;
    if (keys[hi].time <= t) return hi;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= t) lo = mid;
        else hi = mid;
    }
    return lo;
}

glm::quat SlerpShortest(const glm::quat& a, const glm::quat& bIn, float f) {
    glm::quat b = bIn;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0.0f) {
        b = glm::quat(-b.w, -b.x, -b.y, -b.z);
        d = -d;
    }
    if (d > 0.9999999f)
        return glm::quat(a.w + (b.w - a.w) * f, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - f) * theta) / s, wb = std::sin(f * theta) / s;
    return glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

void SampleClipPose(const rhi::AnimationClip& clip, float time, Pose& pose) {
    for (const rhi::AnimationChannel& ch : clip.channels) {
        if (ch.keys.empty() || ch.boneIndex >= pose.count || ch.boneIndex >= rhi::kMaxBones) continue;
        Transform& out = pose.bones[ch.boneIndex];
        auto copyKey = [&](const rhi::BoneKeyframe& k) {
            out.position = k.position;
            out.rotation = k.rotation;
            out.scale = k.scale;
        };
        if (ch.keys.size() == 1) {
            copyKey(ch.keys[0]);
            continue;
        }
        const float t = std::clamp(time, ch.keys.front().time, ch.keys.back().time);
        const size_t i = FindKeyIndex(ch.keys, t);
        if (i + 1 >= ch.keys.size()) {
            copyKey(ch.keys[i]);
            continue;
        }
        const rhi::BoneKeyframe& a = ch.keys[i];
        const rhi::BoneKeyframe& b = ch.keys[i + 1];
        const float span = b.time - a.time;
        const float f = span > 0.0f ? (t - a.time) / span : 0.0f;
        out.position = a.position + (b.position - a.position) * f;
        out.scale = a.scale + (b.scale - a.scale) * f;
        out.rotation = SlerpShortest(a.rotation, b.rotation, f);
    }
}

void BlendPoses(Pose& a, const Pose& b, float w) {
    w = std::clamp(w, 0.0f, 1.0f);
    const uint32_t n = std::min({a.count, b.count, rhi::kMaxBones});
    for (uint32_t i = 0; i < n; ++i) {
        a.bones[i].position += (b.bones[i].position - a.bones[i].position) * w;
        a.bones[i].scale += (b.bones[i].scale - a.bones[i].scale) * w;
        a.bones[i].rotation = SlerpShortest(a.bones[i].rotation, b.bones[i].rotation, w);
    }
}

void AddPose(Pose& base, const Pose& additive, float w) {
    const uint32_t n = std::min({base.count, additive.count, rhi::kMaxBones});
    for (uint32_t i = 0; i < n; ++i) {
        Transform& t = base.bones[i];
        t.position += w * additive.bones[i].position;
        t.rotation = SlerpShortest(t.rotation, t.rotation * additive.bones[i].rotation, w);
        t.scale = t.scale * (w * additive.bones[i].scale + glm::vec3(1.0f - w));
    }
}

void ComputeSkinningMatrices(const Pose& pose, const rhi::Skeleton& skeleton, glm::mat4* out) {
    thread_local glm::mat4 model[rhi::kMaxBones];
    const uint32_t n = std::min({pose.count, skeleton.boneCount, rhi::kMaxBones});
    for (uint32_t i = 0; i < n; ++i) {
        const Transform& t = pose.bones[i];
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation) *
                                glm::scale(glm::mat4(1.0f), t.scale);
        const int32_t parent = skeleton.bones[i].parent;
        model[i] = (parent < 0 || parent >= static_cast<int32_t>(i)) ? local : model[parent] * local;
        out[i] = model[i] * skeleton.inverseBindMatrices[i];
    }
}

int32_t FindBone(const rhi::Skeleton& skeleton, std::string_view name) { return skeleton.FindBone(name); }

}  // namespace zorv::anim
