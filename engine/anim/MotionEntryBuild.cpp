// The motion database's entry build: bone samples, look-aheads and entry features.

#include <algorithm>
#include <cmath>

#include "anim/ClipLimits.h"
#include "anim/MotionDatabase.h"
#include "core/Log.h"
#include "core/ThreadScratch.h"

namespace zorv::anim {

namespace {
// Two poses, because SampleBones passes local to ReadBones, which writes its model-space result
// into model while still reading local.
struct Scratch {
    Pose local, model;
};
const rhi::Skeleton& NoBones() {
    static const rhi::Skeleton empty;
    return empty;
}
// A missing bone reads as a default Transform, so callers test the bone index themselves before
// they store a feature.
Transform BoneOf(const Pose& p, int32_t bone) {
    return bone >= 0 && static_cast<uint32_t>(bone) < p.count ? p.bones[bone] : Transform{};
}
}  // namespace

float AdvanceTime(const AnimClip& clip, float t, float dt) {
    // The negated test also catches a NaN duration. For a 1.0 s clip, t = 0.9 and dt = 0.2 give
    // 0.1 when wrapping and 1.0 when holding.
    if (!(clip.duration > 0.0f)) return 0.0f;
    if (clip.looping && !clip.rootMotion.empty()) return std::fmod(t + dt, clip.duration);
    return std::min(t + dt, clip.duration);
}

void MotionDatabase::BuildEntries(const std::vector<const AnimClip*>& list, const rhi::Skeleton& sk, int32_t leftFoot,
                                  int32_t rightFoot, int32_t hip, const glm::vec3& fwd) {
    // The skeleton is copied, so the caller's may go away afterwards; the clips are kept as bare
    // pointers and must outlive their use here.
    skeleton = std::make_shared<const rhi::Skeleton>(sk);
    forward = fwd;
    leftFootBone = leftFoot;
    rightFootBone = rightFoot;
    hipBone = hip;
    SampleEntries(list);
}

void MotionDatabase::BuildEntries(const std::vector<const AnimClip*>& list, int32_t leftFoot, int32_t rightFoot,
                                  int32_t hip) {
    // With no skeleton, ReadBones takes bone transforms straight from the pose, without the
    // local-to-model step.
    skeleton.reset();
    forward = {0.0f, 0.0f, 1.0f};
    leftFootBone = leftFoot;
    rightFootBone = rightFoot;
    hipBone = hip;
    SampleEntries(list);
}

void MotionDatabase::SampleEntries(const std::vector<const AnimClip*>& list) {
    entries.clear();
    // Must be set before the sampling loop, since ComputeEntryFeatures looks its clip up here by
    // index.
    buildClips = list;
    firstEntry.assign(list.size(), 0);
    entryCount.assign(list.size(), 0);
    // Clips past the duration limit are refused here: their entry loop would not end in useful time.
    std::vector<bool> usable(list.size(), false);
    int rootCount = 0, nonEmpty = 0;
    for (size_t j = 0; j < list.size(); ++j) {
        const AnimClip* c = list[j];
        if (!c || !(c->duration > 0.0f) || !CheckClipDuration(*c, "Motion database build")) continue;
        usable[j] = true;
        ++nonEmpty;
        if (!c->rootMotion.empty()) ++rootCount;
    }
    // True only if every usable clip has root motion. The pose queries pick their reference frame
    // from this flag, so one in-place clip switches them all to the hip frame.
    allRootMotion = nonEmpty > 0 && rootCount == nonEmpty;
    if (rootCount > 0 && rootCount < nonEmpty)
        core::Log<"Animation">(core::LogLevel::Warning,
                               "Motion database mixes {} root-motion clips with {} in-place clips; pose queries use the "
                               "in-place (hip) frame",
                               rootCount, nonEmpty - rootCount);
    for (size_t j = 0; j < list.size(); ++j) {
        // Written for refused clips too, which keeps the array parallel to the list. Such a clip
        // shares its start index with the next one, so only entryCount 0 tells that it has no
        // entries.
        firstEntry[j] = static_cast<uint32_t>(entries.size());
        if (!usable[j]) continue;
        int32_t count = 0;
        // Time 0 gets an entry however short the clip is, and later entries stay below the
        // duration: 0.1 s gives four, at 0, 0.033, 0.066 and 0.099.
        for (float t = 0.0f;; t += kMotionEntryStep) {
            entries.push_back({static_cast<uint32_t>(j), t, ComputeEntryFeatures(static_cast<uint32_t>(j), t)});
            ++count;
            if (!(t + kMotionEntryStep < list[j]->duration)) break;
        }
        entryCount[j] = count;
    }
    core::Log<"Animation">(core::LogLevel::Info, "Motion database built: {} entries from {} clips{}", entries.size(),
                           list.size(), allRootMotion ? " (root motion)" : "");
}

BoneSample MotionDatabase::ReadBones(const Pose& pose) const {
    if (skeleton) {
        Pose& model = core::ThreadScratch<Scratch>().model;
        model.count = pose.count;
        LocalToModel(pose, *skeleton, model);
        return {BoneOf(model, leftFootBone), BoneOf(model, rightFootBone), BoneOf(model, hipBone)};
    }
    return {BoneOf(pose, leftFootBone), BoneOf(pose, rightFootBone), BoneOf(pose, hipBone)};
}

BoneSample MotionDatabase::SampleBones(const AnimClip& clip, float time) const {
    Pose& p = core::ThreadScratch<Scratch>().local;
    if (skeleton) {
        SetBindPose(p, *skeleton);
    } else {
        SetIdentityPose(p);
        // No skeleton supplies a bone count here, so the maximum is used and BoneOf's range check
        // does not turn valid indices away.
        p.count = rhi::kMaxBones;
    }
    SampleClipPose(clip, time, p);
    return ReadBones(p);
}

// Expresses the bones and the character's path at t + d in the frame of time t. In-place clips get
// their path from the moving hip frame, root-motion clips from the root delta; the latter branch
// never reads f.
LookAheadSample MotionDatabase::LookAhead(const AnimClip& clip, float t, const HipFrame& f, float d) const {
    LookAheadSample s;
    const float a = AdvanceTime(clip, t, d);
    const BoneSample b = SampleBones(clip, a);
    if (clip.rootMotion.empty()) {
        s.leftFoot = ToHipFrame(f, b.leftFoot.position);
        s.rightFoot = ToHipFrame(f, b.rightFoot.position);
        s.hip = ToHipFrame(f, b.hip.position);
        const HipFrame g = ComputeHipFrame(skeleton ? *skeleton : NoBones(), hipBone, b.hip, forward);
        s.trajectory = ToHipFrame(f, {g.x, g.y, g.z});
        s.trajectory.y = 0.0f;
        s.yaw = g.yaw - f.yaw;
        // The time really covered, which shrinks at the clip end: t = 0.99 in a 1.0 s clip leaves
        // 0.01, not 0.033. Velocities divide by this.
        s.window = a - t;
        return s;
    }
    const RootDelta r = RootMotionDelta(clip, t, d);
    // Root-motion poses are relative to the root, so the future pose is turned and shifted by the
    // root's own movement to bring it back into the frame at t.
    const glm::quat q = YawRotation(r.yaw);
    s.leftFoot = q * b.leftFoot.position + r.position;
    s.rightFoot = q * b.rightFoot.position + r.position;
    s.hip = q * b.hip.position + r.position;
    s.trajectory = {r.position.x, 0.0f, r.position.z};
    s.yaw = r.yaw;
    // A looping clip wraps, so a - t could be negative (0.1 - 0.9); the full d has still elapsed.
    s.window = clip.looping ? d : std::max(0.0f, std::min(clip.duration, t + d) - t);
    return s;
}

// Returns all zeros for an unknown or null clip. Foot positions go in first because the velocity
// step reads them back through get.
MotionFeatures MotionDatabase::ComputeEntryFeatures(uint32_t j, float t) const {
    MotionFeatures m;
    if (j >= buildClips.size() || !buildClips[j]) return m;
    const AnimClip& clip = *buildClips[j];
    const bool root = !clip.rootMotion.empty();
    glm::vec3 flat(forward.x, 0.0f, forward.z);
    // A forward axis that is almost vertical has no usable ground direction and falls back to +Z.
    flat = glm::length(flat) > 1e-6f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
    const BoneSample b = SampleBones(clip, t);
    const HipFrame f = root ? HipFrame{} : ComputeHipFrame(skeleton ? *skeleton : NoBones(), hipBone, b.hip, forward);
    auto put = [&](int at, const glm::vec3& v) {
        m.v[at] = v.x;
        m.v[at + 1] = v.y;
        m.v[at + 2] = v.z;
    };
    auto get = [&](int at) { return glm::vec3(m.v[at], m.v[at + 1], m.v[at + 2]); };
    if (leftFootBone >= 0) put(0, ToHipFrame(f, b.leftFoot.position));
    if (rightFootBone >= 0) put(3, ToHipFrame(f, b.rightFoot.position));
    const glm::vec3 h = hipBone >= 0 ? ToHipFrame(f, b.hip.position) : glm::vec3(0.0f);
    const LookAheadSample s = LookAhead(clip, t, f, kMotionEntryStep);
    // At the very end of a clip that holds, the window reaches zero; velocities then stay zero
    // instead of being divided by it.
    if (s.window > 1e-5f) {
        const float w = s.window;
        if (leftFootBone >= 0) put(6, (s.leftFoot - get(0)) / w);
        if (rightFootBone >= 0) put(9, (s.rightFoot - get(3)) / w);
        // Without a hip bone the root's ground path stands in, so the vertical part is zero.
        if (hipBone >= 0) put(12, (s.hip - h) / w);
        else if (root) put(12, s.trajectory / w);
        m.v[33] = glm::length(get(12));
    }
    const float horizons[3] = {0.2f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        // Near the end of an in-place clip the horizons collapse: at t = 0.9 of 1.0 s all three
        // sample time 1.0.
        const LookAheadSample la = LookAhead(clip, t, f, horizons[i]);
        put(15 + 3 * i, la.trajectory);
        put(24 + 3 * i, YawRotation(la.yaw) * flat);
    }
    return m;
}

MotionFeatures MotionDatabase::FeatureAt(uint32_t j, float t, const TrajectoryQuery& q) const {
    MotionFeatures m;
    if (j < entryCount.size() && entryCount[j] != 0) {
        // Rounds to the nearest entry and clamps to the clip's own range, so neighbours' entries
        // are never read: t = 0.05 is 1.52 steps and picks entry 2.
        const long k = std::clamp(std::lround(t / kMotionEntryStep), 0L, static_cast<long>(entryCount[j] - 1));
        m = entries[firstEntry[j] + static_cast<size_t>(k)].features;
    }
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            m.v[15 + 3 * i + c] = q.positions[i][c];
            m.v[24 + 3 * i + c] = q.facings[i][c];
        }
    }
    return m;
}

MotionFeatures MotionDatabase::QueryFromPose(const Pose& pose, const TrajectoryQuery& q) const {
    // The clip index is one past the end on purpose: FeatureAt then starts from zeros and fills in
    // only the trajectory and facings. Velocities stay zero.
    MotionFeatures m = FeatureAt(static_cast<uint32_t>(entryCount.size()), 0.0f, q);
    const BoneSample b = ReadBones(pose);
    const HipFrame f = allRootMotion ? HipFrame{} : ComputeHipFrame(skeleton ? *skeleton : NoBones(), hipBone, b.hip, forward);
    const glm::vec3 l = ToHipFrame(f, b.leftFoot.position), r = ToHipFrame(f, b.rightFoot.position);
    for (int c = 0; c < 3; ++c) {
        if (leftFootBone >= 0) m.v[c] = l[c];
        if (rightFootBone >= 0) m.v[3 + c] = r[c];
    }
    return m;
}

MotionFeatures MotionDatabase::QueryFromPoses(const Pose& pose, const Pose& previous, float dt,
                                              const TrajectoryQuery& q) const {
    MotionFeatures m = QueryFromPose(pose, q);
    // Too small a step to divide by; the result keeps the zero velocities.
    if (!(dt > 1e-6f)) return m;
    const BoneSample now = ReadBones(pose);
    const BoneSample before = ReadBones(previous);
    // Both poses are measured in the current frame. Giving each its own hip frame would cancel the
    // hip's travel out of the velocity.
    const HipFrame f = allRootMotion ? HipFrame{} : ComputeHipFrame(skeleton ? *skeleton : NoBones(), hipBone, now.hip, forward);
    const int32_t bones[3] = {leftFootBone, rightFootBone, hipBone};
    const Transform* a[3] = {&now.leftFoot, &now.rightFoot, &now.hip};
    const Transform* p[3] = {&before.leftFoot, &before.rightFoot, &before.hip};
    for (int i = 0; i < 3; ++i) {
        if (bones[i] < 0) continue;
        const glm::vec3 v = (ToHipFrame(f, a[i]->position) - ToHipFrame(f, p[i]->position)) / dt;
        for (int c = 0; c < 3; ++c) m.v[6 + 3 * i + c] = v[c];
    }
    m.v[33] = glm::length(glm::vec3(m.v[12], m.v[13], m.v[14]));
    return m;
}

}  // namespace zorv::anim
