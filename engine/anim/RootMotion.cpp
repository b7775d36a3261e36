/*
 * Splits a clip's travel into root-motion keys and leaves the body animating in place. The clip is
 * sampled at regular times, a hip frame is taken from each sample, and feet, if given, replace its
 * vertical part. The frames are then smoothed, and the smoothed path is removed from the hip and
 * stored as the root track. All sampling reads the original channels, so they must not be
 * rewritten before the last sample is taken.
 */
#include "anim/RootMotion.h"

#include <algorithm>
#include <cmath>

#include "anim/ClipLimits.h"
#include "anim/HipFrame.h"
#include "core/Log.h"
#include "core/ThreadScratch.h"

namespace zorv::anim {

bool ExtractRootMotion(AnimClip& clip, const rhi::Skeleton& skeleton, const RootMotionSettings& s) {
    const int32_t hip = s.hipBone;
    // Writing the duration test as a negation also refuses NaN.
    if (hip < 0 || static_cast<uint32_t>(hip) >= skeleton.boneCount || !(clip.duration > 0.0f)) {
        core::Log<"Animation">(core::LogLevel::Warning, "ExtractRootMotion: '{}' has no valid hip bone or is empty", clip.name);
        return false;
    }
    if (!CheckClipDuration(clip, "ExtractRootMotion")) return false;
    struct Scratch {
        Pose local, model;
    };
    auto& [local, model] = core::ThreadScratch<Scratch>();
    const std::vector<float> times = BuildSampleTimes(clip.duration, s.sampleRate);
    const size_t n = times.size();
    // This rate turns sample counts into seconds for foot speed and the smoothing window; settings
    // of 1 or less count as 60.
    const float r = s.sampleRate > 1.0f ? s.sampleRate : 60.0f;
    std::vector<Transform> hipModel(n);
    std::vector<HipFrame> raw(n);
    for (size_t i = 0; i < n; ++i) {
        SampleModelPose(clip, skeleton, times[i], local, model);
        hipModel[i] = model.bones[hip];
        raw[i] = ComputeHipFrame(skeleton, hip, hipModel[i], s.forward);
        if (!s.extractYaw) raw[i].yaw = 0.0f;
        // Yaw is unwrapped so that neighbours differ by at most half a turn. After 3.1, a raw -3.1
        // becomes about 3.18; without this, smoothing would average the two to 0 and face the
        // wrong way.
        if (i > 0) {
            while (raw[i].yaw - raw[i - 1].yaw > 3.1415927f) raw[i].yaw -= 6.2831855f;
            while (raw[i].yaw - raw[i - 1].yaw < -3.1415927f) raw[i].yaw += 6.2831855f;
        }
    }
    if (!s.footBones.empty()) {
        std::vector<float> footBind(s.footBones.size());
        for (size_t j = 0; j < s.footBones.size(); ++j) footBind[j] = ComputeBindModelTransform(skeleton, s.footBones[j]).position.y;
        std::vector<glm::vec3> lowest(n);
        std::vector<float> height(n);
        for (size_t i = 0; i < n; ++i) {
            SampleModelPose(clip, skeleton, times[i], local, model);
            float best = 1e9f;
            for (size_t j = 0; j < s.footBones.size(); ++j) {
                const int32_t f = s.footBones[j];
                if (f < 0 || static_cast<uint32_t>(f) >= model.count) continue;
                // Height is measured against the bind pose, so bones that rest at different
                // heights compare fairly and a standing foot reads about 0.
                const float h = model.bones[f].position.y - footBind[j];
                if (h < best) {
                    best = h;
                    lowest[i] = model.bones[f].position;
                }
            }
            // No listed foot was usable, so the sentinel 1e9 is replaced before it can reach the
            // root height.
            if (!(best < 1e8f)) {
                best = 0.0f;
                lowest[i] = glm::vec3(0.0f);
            }
            height[i] = best;
        }
        std::vector<bool> planted(n);
        for (size_t i = 0; i < n; ++i) {
            // Speed spans both neighbours, or just one at either end. A single sample gives dt 0
            // and counts as standing still.
            const size_t prev = i == 0 ? i : i - 1, next = i + 1 < n ? i + 1 : i;
            const float dt = static_cast<float>(next - prev) / r;
            const float speed = dt > 0.0f ? glm::length(lowest[next] - lowest[prev]) / dt : 0.0f;
            planted[i] = speed < s.contactSpeed;
        }
        // Root height follows the feet only while they are planted; gaps are interpolated. With
        // plants at samples 2 (0.0) and 6 (0.4), sample 4 gets 0.2. Samples before the first plant
        // or after the last hold that plant's height, and a clip with no plants stays at 0.
        std::vector<float> v(n, 0.0f);
        long last = -1;
        for (size_t j = 0; j < n; ++j) {
            if (!planted[j]) continue;
            v[j] = height[j];
            if (last < 0) {
                for (size_t k = 0; k < j; ++k) v[k] = height[j];
            } else {
                const size_t h = static_cast<size_t>(last);
                for (size_t k = h + 1; k < j; ++k)
                    v[k] = v[h] + (v[j] - v[h]) * static_cast<float>(k - h) / static_cast<float>(j - h);
            }
            last = static_cast<long>(j);
        }
        if (last >= 0)
            for (size_t k = static_cast<size_t>(last) + 1; k < n; ++k) v[k] = v[static_cast<size_t>(last)];
        for (size_t i = 0; i < n; ++i) raw[i].y = v[i] - v[0];
    }
    // Half the window in samples: 0.25 s at 60 per second gives 7.5, rounded to 8, so a full
    // window averages 17 samples.
    const long half = std::lround(std::max(0.0f, s.smoothing) * 0.5f * r);
    std::vector<HipFrame> smooth(n);
    for (size_t i = 0; i < n; ++i) {
        // The window shrinks equally on both sides near the ends. Sample 3 reaches at most 3 each
        // way, and the first and last samples keep their raw values, so the path's end points are
        // not pulled inward.
        const long w = std::min({half, static_cast<long>(i), static_cast<long>(n - 1 - i)});
        HipFrame acc{};
        for (long k = -w; k <= w; ++k) {
            const HipFrame& f = raw[static_cast<size_t>(static_cast<long>(i) + k)];
            acc.x += f.x;
            acc.y += f.y;
            acc.z += f.z;
            acc.yaw += f.yaw;
        }
        const float c = static_cast<float>(2 * w + 1);
        smooth[i] = {acc.x / c, acc.y / c, acc.z / c, acc.yaw / c};
    }
    const int32_t parent = skeleton.bones[hip].parent;
    // The hip's ancestors are pinned to their bind transforms below, so the new hip keys must be
    // relative to the parent's bind transform, not its animated one.
    const Transform p = parent >= 0 ? InverseTransform(ComputeBindModelTransform(skeleton, parent)) : Transform{};
    std::vector<rhi::BoneKeyframe> hipKeys(n);
    for (size_t i = 0; i < n; ++i) {
        // Removing the smoothed frame leaves only the hip's motion around it; composing that frame
        // with this result gives the original model-space hip again.
        const Transform hipRel = ComposeTransforms(InverseTransform(smooth[i].ToTransform()), hipModel[i]);
        const Transform hl = ComposeTransforms(p, hipRel);
        hipKeys[i] = {times[i], hl.position, hl.rotation, hl.scale};
    }
    std::vector<int32_t> ancestors;
    // The size limit ends the walk even if the parent links form a loop.
    for (int32_t a = parent; a >= 0 && ancestors.size() < rhi::kMaxBones; a = skeleton.bones[a].parent) {
        ancestors.push_back(a);
        if (static_cast<uint32_t>(skeleton.bones[a].parent) >= skeleton.boneCount) break;
    }
    bool hadHip = false;
    for (rhi::AnimationChannel& ch : clip.channels) {
        if (ch.boneIndex == static_cast<uint32_t>(hip)) {
            ch.keys = hipKeys;
            hadHip = true;
        } else if (ch.boneIndex < skeleton.boneCount &&
                   std::find(ancestors.begin(), ancestors.end(), static_cast<int32_t>(ch.boneIndex)) != ancestors.end()) {
            const rhi::Bone& b = skeleton.bones[ch.boneIndex];
            // The hip keys already contain the ancestors' motion, so leaving these channels
            // animated would apply it twice.
            ch.keys = {{0.0f, b.position, b.rotation, b.scale}};
        }
    }
    // A clip that moved the hip only through its ancestors has no hip channel, and needs one to
    // keep that motion.
    if (!hadHip) clip.channels.push_back({static_cast<uint32_t>(hip), hipKeys});
    clip.rootMotion.clear();
    const HipFrame& first = smooth[0];
    for (size_t i = 0; i < n; ++i) {
        // Keys are relative to the first smoothed frame, so the track starts at zero displacement
        // and zero yaw whatever the clip's starting place and heading.
        const glm::vec3 d = ToHipFrame(first, {smooth[i].x, smooth[i].y, smooth[i].z});
        clip.rootMotion.push_back({times[i], {d.x, smooth[i].y - first.y, d.z}, smooth[i].yaw - first.yaw});
    }
    return true;
}

}  // namespace zorv::anim
