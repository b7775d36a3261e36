#include "anim/Pose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "core/ThreadScratch.h"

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

Transform BlendTransform(const Transform& a, const Transform& b, float w) {
    Transform t;
    t.position = a.position + (b.position - a.position) * w;
    t.scale = a.scale + (b.scale - a.scale) * w;
    t.rotation = SlerpShortest(a.rotation, b.rotation, w);
    return t;
}

void SetBindPose(Pose& pose, const rhi::Skeleton& skeleton) {
    const uint32_t n = std::min(skeleton.boneCount, rhi::kMaxBones);
    for (uint32_t i = 0; i < n; ++i) {
        pose.bones[i].position = skeleton.bones[i].position;
        pose.bones[i].rotation = skeleton.bones[i].rotation;
        pose.bones[i].scale = skeleton.bones[i].scale;
    }
    pose.count = n;
}

Transform ComposeTransforms(const Transform& parent, const Transform& child) {
    Transform t;
    t.position = parent.position + parent.rotation * (parent.scale * child.position);
    const glm::quat r = parent.rotation * child.rotation;
    const float len = glm::length(r);
    t.rotation = len > 0.0f ? r / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.scale = parent.scale * child.scale;
    return t;
}

Transform InverseTransform(const Transform& t) {
    Transform inv;
    inv.rotation = glm::conjugate(t.rotation) / glm::dot(t.rotation, t.rotation);
    inv.scale = 1.0f / t.scale;
    inv.position = inv.scale * (inv.rotation * -t.position);
    return inv;
}

glm::vec3 TransformPoint(const Transform& t, const glm::vec3& p) { return t.position + t.rotation * (t.scale * p); }

void LocalToModel(const Pose& local, const rhi::Skeleton& skeleton, Pose& model) {
    const uint32_t n = std::min({local.count, skeleton.boneCount, rhi::kMaxBones});
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t parent = skeleton.bones[i].parent;
        model.bones[i] = (parent < 0 || parent >= static_cast<int32_t>(i))
                             ? local.bones[i]
                             : ComposeTransforms(model.bones[parent], local.bones[i]);
    }
}

void ComputeInverseBindMatrices(rhi::Skeleton& skeleton) {
    struct Scratch {
        glm::mat4 global[rhi::kMaxBones];
    };
    glm::mat4* global = core::ThreadScratch<Scratch>().global;
    const uint32_t n = std::min(skeleton.boneCount, rhi::kMaxBones);
    for (uint32_t i = 0; i < n; ++i) {
        const rhi::Bone& b = skeleton.bones[i];
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), b.position) * glm::mat4_cast(b.rotation) *
                                glm::scale(glm::mat4(1.0f), b.scale);
        global[i] = (b.parent < 0 || b.parent >= static_cast<int32_t>(i)) ? local : global[b.parent] * local;
    }
    for (uint32_t i = 0; i < n; ++i) skeleton.inverseBindMatrices[i] = glm::inverse(global[i]);
}

uint32_t CurveValues::Set(uint32_t id, float value) {
    for (uint32_t i = 0; i < count; ++i) {
        if (ids[i] == id) {
            values[i] = value;
            return i;
        }
    }
    if (count >= kMax) return kMax;
    ids[count] = id;
    values[count] = value;
    return count++;
}

RootMotionKey SampleRootMotion(const std::vector<RootMotionKey>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    size_t lo = 0, hi = keys.size() - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= t) lo = mid;
        else hi = mid;
    }
    const RootMotionKey& a = keys[lo];
    const RootMotionKey& b = keys[hi];
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 0.0f;
    RootMotionKey r;
    r.time = t;
    r.translation = a.translation + (b.translation - a.translation) * f;
    r.yaw = a.yaw + (b.yaw - a.yaw) * f;
    return r;
}

namespace {
glm::vec3 RotateYaw(const glm::vec3& v, float yaw) {
    const float c = std::cos(yaw), s = std::sin(yaw);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
}  // namespace

RootDelta RootMotionBetween(const std::vector<RootMotionKey>& keys, float t0, float t1) {
    if (keys.empty()) return {};
    const RootMotionKey s0 = SampleRootMotion(keys, t0);
    const RootMotionKey s1 = SampleRootMotion(keys, t1);
    return {RotateYaw(s1.translation - s0.translation, -s0.yaw), s1.yaw - s0.yaw};
}

RootDelta ComposeRoot(const RootDelta& a, const RootDelta& b) {
    return {a.position + RotateYaw(b.position, a.yaw), a.yaw + b.yaw};
}

RootDelta RootMotionDelta(const AnimClip& clip, float start, float dt) {
    const float d = clip.duration;
    if (clip.rootMotion.empty() || !(d > 0.0f) || !(dt > 0.0f)) return {};
    if (!clip.looping)
        return RootMotionBetween(clip.rootMotion, std::clamp(start, 0.0f, d), std::clamp(start + dt, 0.0f, d));
    float t = std::fmod(start, d);
    if (t < 0.0f) t += d;
    RootDelta acc;
    for (int step = 0; step < 100000 && dt > 0.0f; ++step) {
        const float s = std::min(d - t, dt);
        if (s > 0.0f) acc = ComposeRoot(acc, RootMotionBetween(clip.rootMotion, t, t + s));
        t = (t + s >= d - 1e-6f) ? 0.0f : t + s;
        dt -= s;
    }
    return acc;
}

float CurvePointTime(const rhi::AnimationCurvePoint& p) {
    float f;
    std::memcpy(&f, &p.a, sizeof f);
    return f;
}
float CurvePointValue(const rhi::AnimationCurvePoint& p) {
    float f;
    std::memcpy(&f, &p.b, sizeof f);
    return f;
}

float EvaluateCurve(const rhi::AnimationCurve& curve, float t) {
    const auto& pts = curve.points;
    if (pts.empty()) return 0.0f;
    if (pts.size() == 1) return CurvePointValue(pts[0]);
    t = std::clamp(t, CurvePointTime(pts.front()), CurvePointTime(pts.back()));
    size_t lo = 0, hi = pts.size() - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (CurvePointTime(pts[mid]) <= t) lo = mid;
        else hi = mid;
    }
    const float t0 = CurvePointTime(pts[lo]), t1 = CurvePointTime(pts[hi]);
    const float v0 = CurvePointValue(pts[lo]), v1 = CurvePointValue(pts[hi]);
    const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
    return v0 + (v1 - v0) * f;
}

void EvaluateCurves(const AnimClip& clip, float t, CurveValues& out) {
    out.Clear();
    for (const rhi::AnimationCurve& c : clip.curves)
        if (!c.points.empty()) out.Set(c.id, EvaluateCurve(c, t));
}

glm::vec3 QuatToScaledAngleAxis(const glm::quat& qIn) {
    glm::quat q = qIn;
    if (q.w < 0.0f) q = glm::quat(-q.w, -q.x, -q.y, -q.z);
    const glm::vec3 v(q.x, q.y, q.z);
    const float l = glm::length(v);
    if (l < 1e-8f) return 2.0f * v;
    return v / l * (2.0f * std::atan2(l, q.w));
}

glm::quat ScaledAngleAxisToQuat(const glm::vec3& v) {
    const float l = glm::length(v);
    if (l < 1e-8f) return glm::normalize(glm::quat(1.0f, 0.5f * v.x, 0.5f * v.y, 0.5f * v.z));
    const glm::vec3 a = v / l * std::sin(l * 0.5f);
    return glm::quat(std::cos(l * 0.5f), a.x, a.y, a.z);
}

void DecaySpringDamper(glm::vec3& x, glm::vec3& v, float halflife, float dt) {
    const float y = HalflifeToDamping(halflife) * 0.5f;
    const glm::vec3 j = v + x * y;
    const float e = std::exp(-y * dt);
    x = e * (x + j * dt);
    v = e * (v - j * y * dt);
}

void ComputeSkinningMatrices(const Pose& pose, const rhi::Skeleton& skeleton, glm::mat4* out) {
    struct Scratch {
        glm::mat4 model[rhi::kMaxBones];
    };
    glm::mat4* model = core::ThreadScratch<Scratch>().model;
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
