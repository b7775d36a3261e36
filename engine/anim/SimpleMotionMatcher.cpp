/*
 * Plays the clip entry whose features lie closest to the current query, searching again at
 * intervals or when a clip ends. Update runs any due search first, then advances root motion and
 * time, samples the clip and crossfades from the pose shown before the switch. The output is saved
 * each time, because the next switch fades from it.
 */
#include "anim/SimpleMotionMatcher.h"

#include <algorithm>
#include <cmath>

#include "core/ThreadScratch.h"

namespace zorv::anim {

namespace {
float Dist3(const MotionFeatures& a, const MotionFeatures& b, int at) {
    return glm::length(glm::vec3(a.v[at], a.v[at + 1], a.v[at + 2]) - glm::vec3(b.v[at], b.v[at + 1], b.v[at + 2]));
}
}  // namespace

// Each group of three floats adds its Euclidean distance, not its square; a foot position 0.3 away
// with weight 1 adds 0.3.
float SimpleMotionMatcher::Cost(const MotionFeatures& a, const MotionFeatures& b, const float w[5]) {
    return w[0] * (Dist3(a, b, 0) + Dist3(a, b, 3)) + w[1] * (Dist3(a, b, 6) + Dist3(a, b, 9)) + w[2] * Dist3(a, b, 12) +
           w[3] * (Dist3(a, b, 15) + Dist3(a, b, 18) + Dist3(a, b, 21)) +
           w[4] * (Dist3(a, b, 24) + Dist3(a, b, 27) + Dist3(a, b, 30));
}

int32_t SimpleMotionMatcher::FindBest(const MotionFeatures& q, const float w[5]) const {
    if (db.entries.empty()) return -1;
    float best = 3.4028235e38f;
    int32_t index = 0;
    for (size_t i = 0; i < db.entries.size(); ++i) {
        const float c = Cost(q, db.entries[i].features, w);
        if (c < best) {
            best = c;
            index = static_cast<int32_t>(i);
        }
    }
    return index;
}

void SimpleMotionMatcher::Search() {
    // With nothing playing, the index passed is one past the end of entryCount, so it names no
    // clip there.
    const MotionFeatures q = db.FeatureAt(playing ? currentClip : static_cast<uint32_t>(db.entryCount.size()),
                                          playing ? currentTime : 0.0f, query);
    const int32_t best = FindBest(q, weights);
    if (best < 0) return;
    const MotionEntry& e = db.entries[static_cast<size_t>(best)];
    if (playing) {
        const AnimClip* c = currentClip < db.buildClips.size() ? db.buildClips[currentClip] : nullptr;
        // Update stops a one-shot clip exactly at its duration; the tolerance absorbs float error.
        const bool ended = c && !c->looping && currentTime >= c->duration - 1e-4f;
        // A better entry in the running clip does not cause a jump, unless that clip has ended and
        // must be restarted.
        if (e.clip == currentClip && !ended) return;
        // The last output may itself be half blended, so a switch during a fade continues from
        // what was on screen.
        fromPose = lastPose;
        blending = true;
        blendElapsed = 0.0f;
    }
    currentClip = e.clip;
    currentTime = e.time;
    playing = true;
}

void SimpleMotionMatcher::Update(float dt, Pose& out) {
    if (db.entries.empty()) {
        out.count = 0;
        return;
    }
    searchTimer -= dt;
    if (forceSearch || searchTimer <= 0.0f) {
        Search();
        searchTimer = searchInterval;
        // Cleared before the clip advances, because reaching the end below sets it again for the
        // next update.
        forceSearch = false;
    }
    struct Scratch {
        Pose pose;
    };
    Pose& pose = core::ThreadScratch<Scratch>().pose;
    // Sampling writes tracked bones only, so the rest need defined values first.
    SetIdentityPose(pose);
    if (skeleton) SetBindPose(pose, *skeleton);
    else pose.count = std::min(boneCount, rhi::kMaxBones);
    const AnimClip* c = currentClip < db.buildClips.size() ? db.buildClips[currentClip] : nullptr;
    if (c) {
        // Must run before the time moves, as the displacement starts at the old time. The loop
        // wrap is handled inside the call.
        rootMotion = ComposeRoot(rootMotion, RootMotionDelta(*c, currentTime, dt));
        currentTime += dt;
        const float d = c->duration;
        if (d > 0.0f && currentTime >= d) {
            if (c->looping) {
                // In a 2 s loop, 1.95 plus a step of 0.1 continues at 0.05.
                currentTime = std::fmod(currentTime, d);
            } else {
                currentTime = d;
                forceSearch = true;
            }
        }
        SampleClipPose(*c, currentTime, pose);
    } else {
        currentTime += dt;
    }
    if (blending) {
        blendElapsed += dt;
        blendWeight = blendDuration > 1e-6f ? std::clamp(blendElapsed / blendDuration, 0.0f, 1.0f) : 1.0f;
        out = fromPose;
        // The bone count comes from the new pose, since the old one may have been taken with
        // another count.
        out.count = pose.count;
        BlendPoses(out, pose, blendWeight);
        if (blendWeight >= 1.0f) blending = false;
    } else {
        blendWeight = 1.0f;
        out = pose;
    }
    lastPose = out;
}

}  // namespace zorv::anim
