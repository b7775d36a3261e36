/*
 * Measures tagged traversal clips: when the body leaves the ground, crosses the obstacle and
 * lands, and how high and far away that obstacle is. Each clip is sampled 60 times a second into
 * parallel arrays of time, root path and foot lift. The clip's kind then selects how the key
 * moments are found in those arrays. Clips without usable root motion, enough height change or a
 * run-up are left out, so the result can be shorter than the database and each record carries its
 * clip index.
 */
#include "anim/TraversalAnalysis.h"

#include <algorithm>
#include <cmath>

#include "anim/ClipLimits.h"
#include "anim/HipFrame.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/ThreadScratch.h"

namespace zorv::anim {

namespace {
bool HasTag(const AnimClip& c, const char* tag) { return std::find(c.tags.begin(), c.tags.end(), tag) != c.tags.end(); }
}  // namespace

// The first match wins, so a clip tagged both "step_over" and "climb_up" counts as a step over.
TraversalKind TraversalKindOfClip(const AnimClip& clip) {
    if (HasTag(clip, "step_over")) return TraversalKind::StepOver;
    if (HasTag(clip, "jump_over")) return TraversalKind::JumpOver;
    if (HasTag(clip, "climb_up")) return TraversalKind::ClimbUp;
    if (HasTag(clip, "drop_down")) return TraversalKind::DropDown;
    return TraversalKind::None;
}

const char* TraversalKindName(TraversalKind kind) {
    switch (kind) {
        case TraversalKind::StepOver: return "step_over";
        case TraversalKind::JumpOver: return "jump_over";
        case TraversalKind::ClimbUp: return "climb_up";
        case TraversalKind::DropDown: return "drop_down";
        default: return "";
    }
}

// The ball bones are optional; a side without one is measured by its foot alone.
bool HasLegs(const BipedBoneMap& b) {
    return b.pelvis >= 0 && b.thigh_l >= 0 && b.calf_l >= 0 && b.foot_l >= 0 && b.thigh_r >= 0 && b.calf_r >= 0 &&
           b.foot_r >= 0;
}

std::vector<TraversalClip> AnalyzeTraversalClips(const MotionDatabase& db, const rhi::Skeleton& sk, const BipedBoneMap& bones) {
    std::vector<TraversalClip> result;
    if (!HasLegs(bones)) return result;
    const int32_t sideBones[2][2] = {{bones.foot_l, bones.ball_l}, {bones.foot_r, bones.ball_r}};
    // Bind-pose heights, subtracted later so that a foot and a ball resting at different heights
    // both read 0 on the ground.
    float rest[2][2] = {};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 2; ++k)
            if (sideBones[s][k] >= 0) rest[s][k] = ComputeBindModelTransform(sk, sideBones[s][k]).position.y;
    struct Scratch {
        Pose local, model;
    };
    auto& [local, model] = core::ThreadScratch<Scratch>();
    for (size_t ci = 0; ci < db.clips.size(); ++ci) {
        const AnimClip* clip = db.clips[ci];
        if (!clip || !HasTag(*clip, "traversal") || clip->rootMotion.empty()) continue;
        const TraversalKind kind = TraversalKindOfClip(*clip);
        if (kind == TraversalKind::None) continue;
        // The sample series would not end for unbounded durations; such clips are refused.
        if (!CheckClipDuration(*clip, "Traversal clip analysis")) continue;
        std::vector<float> T, Y, F[2];
        std::vector<glm::vec3> P, Q[2];
        // The small margin keeps a last sample that rounding pushed just past the end, and the
        // clamp pulls it back. A duration between steps ends early: 1.01 s gives its last sample
        // at 1.0.
        for (float t = 0.0f; t <= clip->duration + 0.0001f; t += 1.0f / 60.0f) {
            const float st = std::min(t, clip->duration);
            SampleModelPose(*clip, sk, st, local, model);
            const RootMotionKey r = SampleRootMotion(clip->rootMotion, st);
            // The sampled pose lacks the clip's travel, so the root key is applied to place the
            // feet along the path.
            Transform root;
            root.position = r.translation;
            root.rotation = YawRotation(r.yaw);
            T.push_back(st);
            Y.push_back(r.translation.y);
            P.push_back(r.translation);
            for (int s = 0; s < 2; ++s) {
                float best = 1e9f;
                glm::vec3 at(0.0f);
                for (int k = 0; k < 2; ++k) {
                    const int32_t b = sideBones[s][k];
                    if (b < 0 || static_cast<uint32_t>(b) >= model.count) continue;
                    const glm::vec3 w = TransformPoint(root, model.bones[b].position);
                    // The lower of foot and ball counts, so a side is lifted only once both are
                    // off the ground.
                    const float lift = w.y - rest[s][k];
                    if (lift < best) {
                        best = lift;
                        at = w;
                    }
                }
                F[s].push_back(best);
                Q[s].push_back(at);
            }
        }
        const size_t n = T.size();
        if (n < 4) continue;
        // Clearance of one side above the root's own height, so a root that rises does not pass
        // for a lifted foot.
        auto C = [&](int s, size_t i) { return F[s][i] - Y[i]; };
        TraversalClip rec;
        rec.clipIndex = static_cast<uint32_t>(ci);
        rec.kind = kind;
        size_t p = 0;
        if (kind == TraversalKind::StepOver) {
            int lead = 0;
            // The highest clearance of either foot marks the crossing and makes that foot the
            // leading one.
            float best = -3.4e38f;
            for (size_t i = 0; i < n; ++i)
                for (int s = 0; s < 2; ++s)
                    if (C(s, i) > best) {
                        best = C(s, i);
                        lead = s;
                        p = i;
                    }
            const int trail = 1 - lead;
            size_t q = p;
            // The trailing foot's peak is sought from the crossing to 0.8 s after it, so a later,
            // unrelated stride is not picked up.
            for (size_t i = p; i < n && T[i] <= T[p] + 0.8f; ++i)
                if (C(trail, i) > C(trail, q)) q = i;
            rec.cross = T[p];
            // The obstacle must fit under both feet, so the smaller peak counts, less a fifth:
            // peaks of 0.5 and 0.4 give 0.32. The result is never below 0.1.
            rec.height = std::max(0.1f, 0.8f * std::min(C(lead, p), C(trail, q)));
            // Takeoff is found by walking back until the leading foot is within 6 cm of the
            // ground, and landing by walking on until the trailing foot is.
            size_t k = p;
            while (k > 0 && C(lead, k) > 0.06f) --k;
            rec.takeoff = T[k];
            size_t m = q;
            while (m + 1 < n && C(trail, m) > 0.06f) ++m;
            rec.land = T[m];
        } else if (kind == TraversalKind::JumpOver) {
            // The lower foot decides, so the peak is the moment when both feet are well clear.
            auto both = [&](size_t i) { return std::min(C(0, i), C(1, i)); };
            for (size_t i = 1; i < n; ++i)
                if (both(i) > both(p)) p = i;
            rec.cross = T[p];
            // A lower foot peaking at 0.45 gives a height of 0.40.
            rec.height = std::max(0.1f, both(p) - 0.05f);
            size_t k = p;
            while (k > 0 && both(k) > 0.06f) --k;
            rec.takeoff = T[k];
            size_t m = p;
            while (m + 1 < n && both(m) > 0.06f) ++m;
            rec.land = T[m];
        } else if (kind == TraversalKind::ClimbUp) {
            // The root must end at least 10 cm higher; the negated test also drops NaN.
            if (!(Y[n - 1] >= 0.1f)) continue;
            // For a rise of 1 m, the crossing is the first sample at 0.9 m or above, and takeoff
            // is found by going back from there to 0.1 m or below.
            rec.height = Y[n - 1];
            while (p + 1 < n && !(Y[p] >= 0.9f * rec.height)) ++p;
            rec.cross = rec.land = T[p];
            size_t k = p;
            while (k > 0 && Y[k] > 0.1f * rec.height) --k;
            rec.takeoff = T[k];
        } else {
            // Heights are negative here, which reverses the comparisons. For a drop of 1 m,
            // takeoff is the first sample at -0.1 or below and landing the first after it at -0.9
            // or below.
            if (!(Y[n - 1] <= -0.1f)) continue;
            rec.height = -Y[n - 1];
            while (p + 1 < n && !(Y[p] <= 0.1f * Y[n - 1])) ++p;
            rec.takeoff = rec.cross = T[p];
            size_t m = p;
            while (m + 1 < n && !(Y[m] <= 0.9f * Y[n - 1])) ++m;
            rec.land = T[m];
        }
        glm::vec3 d = P[p] - P[0];
        d.y = 0.0f;
        // Distances are measured along the horizontal line from the start to the crossing. Under 1
        // mm of travel has no usable direction, so +Z is used rather than normalizing a near-zero
        // vector.
        const glm::vec3 dir = glm::length(d) > 0.001f ? glm::normalize(d) : glm::vec3(0, 0, 1);
        auto forward = [&](glm::vec3 v) {
            v.y = 0.0f;
            return glm::dot(dir, v);
        };
        if (kind == TraversalKind::StepOver || kind == TraversalKind::JumpOver) {
            // The obstacle lies under the root at the crossing, which makes crossOffset 0 for
            // these two kinds.
            rec.obstacleDistance = forward(P[p] - P[0]);
        } else {
            // The edge is placed from the higher foot at the crossing: 0.15 m before it for a
            // climb, 0.12 m beyond it for a drop.
            const int side = F[0][p] > F[1][p] ? 0 : 1;
            rec.obstacleDistance = forward(Q[side][p] - P[0]) + (kind == TraversalKind::ClimbUp ? -0.15f : 0.12f);
        }
        rec.crossOffset = forward(P[p] - P[0]) - rec.obstacleDistance;
        // Takeoff is itself a sampled time, so this stops at its own sample.
        size_t j = 0;
        while (j + 1 < n && T[j] < rec.takeoff) ++j;
        // Average speed over the run-up; covering 1.5 m before a takeoff at 0.5 s gives 3 m/s.
        // Very early takeoffs get 0, which avoids a division by almost nothing and fails the test
        // below.
        rec.approachSpeed = rec.takeoff > 0.05f ? forward(P[j] - P[0]) / rec.takeoff : 0.0f;
        // Keeps up to 0.35 s of recovery after landing, but not past the end of the clip.
        rec.end = std::min(rec.land + 0.35f, clip->duration);
        const char* name = TraversalKindName(kind);
        if (rec.takeoff < 0.1f || rec.approachSpeed < 0.3f) {
            core::Log<"Animation">(core::LogLevel::Info,
                                   "Traversal clip '{}': no clear run-up before the {} - not used",
                                   core::LoggedName(clip->name), core::LoggedName(name));
            continue;
        }
        core::Log<"Animation">(core::LogLevel::Info,
                               "Traversal clip '{}': {} height {:.2f} m, takeoff {:.2f} cross {:.2f} land {:.2f} s, "
                               "obstacle at {:.2f} m, approach {:.2f} m/s",
                               core::LoggedName(clip->name), core::LoggedName(name), rec.height, rec.takeoff, rec.cross,
                               rec.land, rec.obstacleDistance, rec.approachSpeed);
        result.push_back(rec);
    }
    return result;
}

}  // namespace zorv::anim
