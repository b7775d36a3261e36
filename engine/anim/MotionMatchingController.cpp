#include "anim/MotionMatchingController.h"

#include <algorithm>
#include <cmath>

#include "anim/MotionLibrary.h"
#include "core/ThreadScratch.h"

namespace zorv::anim {

namespace {
constexpr float kFar = 3.4028235e38f;
glm::quat InverseQ(const glm::quat& q) { return glm::conjugate(q) / glm::dot(q, q); }
}  // namespace

const AnimClip* MotionMatchingController::Clip(uint32_t index) const {
    return database && index < database->clips.size() ? database->clips[index] : nullptr;
}

bool MotionMatchingController::AtEnd() const {
    const AnimClip* c = Clip(currentClip);
    return c && !c->looping && currentTime >= c->duration - 1e-4f;
}

void MotionMatchingController::Init(const MotionDatabase* db, const rhi::Skeleton& sk, uint32_t startEntry) {
    database = db;
    skeleton = sk;
    stats = MotionMatchingStats{};
    root = RootDelta{};
    for (uint32_t i = 0; i < rhi::kMaxBones; ++i) posOffset[i] = posOffsetVel[i] = rotOffset[i] = rotOffsetVel[i] = glm::vec3(0);
    hasPreviousPose = false;
    recordBreakdown = false;
    forceSearch = true;
    searchTimer = 0.0f;
    lastFrameTime = 0.0f;
    currentClip = 0;
    currentTime = 0.0f;
    if (db && !db->entries.empty()) {
        const MotionEntry& e = db->entries[std::min<size_t>(startEntry, db->entries.size() - 1)];
        currentClip = e.clip;
        currentTime = e.time;
    }
}

void MotionMatchingController::InitFromLibrary(const MotionLibrary& library) {
    const MotionDatabase& db = library.database;
    uint32_t start = 0;
    for (size_t i = 0; i < db.clips.size(); ++i) {
        const AnimClip* c = db.clips[i];
        if (!c || std::find(c->tags.begin(), c->tags.end(), "idle") == c->tags.end() || !library.settings.filter.Pass(*c))
            continue;
        const int32_t e = db.FindEntry(static_cast<uint32_t>(i), std::min(0.5f * c->duration, 1.0f));
        start = e < 0 ? 0u : static_cast<uint32_t>(e);
        break;
    }
    searchInterval = library.settings.searchInterval;
    transitionHalflife = library.settings.transitionHalflife;
    ignoreAround = library.settings.ignoreAround;
    switchCostRatio = library.settings.switchCostRatio;
    filter = library.settings.filter;
    Init(&db, library.skeleton, start);
}

void MotionMatchingController::SampleClipPose(uint32_t clip, float time, Pose& pose) const {
    SetBindPose(pose, skeleton);
    if (const AnimClip* c = Clip(clip)) anim::SampleClipPose(*c, time, pose);
}

MotionFeatures MotionMatchingController::CurrentFeatures() const {
    if (!database || database->entries.empty()) return {};
    const int32_t e = database->FindEntry(currentClip, currentTime);
    return e < 0 ? MotionFeatures{} : database->entries[static_cast<size_t>(e)].features;
}

std::string MotionMatchingController::CurrentClipName() const {
    const AnimClip* c = Clip(currentClip);
    return c ? c->name : std::string();
}

glm::vec3 MotionMatchingController::RootVelocity() const {
    const AnimClip* c = Clip(currentClip);
    if (!database || database->entries.empty() || !c || c->rootMotion.empty()) return glm::vec3(0.0f);
    const float w = 1.0f / 15.0f;
    const float start = !c->looping && c->duration < currentTime + w ? std::max(0.0f, c->duration - w) : currentTime;
    return RootMotionDelta(*c, start, w).position / w;
}

void MotionMatchingController::Update(float dt, Pose& out) {
    if (!database || database->entries.empty()) {
        out.count = 0;
        return;
    }
    const bool atEnd = AtEnd();
    dt = std::max(dt, 0.0f);
    searchTimer -= dt;
    if (matchingEnabled && (atEnd || forceSearch || searchTimer <= 0.0f)) {
        Search();
        searchTimer = searchInterval;
        forceSearch = false;
    }
    if (const AnimClip* c = Clip(currentClip)) {
        const float step = dt * playbackRate;
        root = ComposeRoot(root, RootMotionDelta(*c, currentTime, step));
        currentTime += step;
        if (c->duration > 0.0f && currentTime >= c->duration)
            currentTime = c->looping ? std::fmod(currentTime, c->duration) : c->duration;
    }
    struct Scratch {
        Pose pose;
    };
    Pose& sampled = core::ThreadScratch<Scratch>().pose;
    SampleClipPose(currentClip, currentTime, sampled);
    out = sampled;
    float largest = 0.0f;
    for (uint32_t i = 0; i < sampled.count && i < rhi::kMaxBones; ++i) {
        DecaySpringDamper(posOffset[i], posOffsetVel[i], transitionHalflife, dt);
        DecaySpringDamper(rotOffset[i], rotOffsetVel[i], transitionHalflife, dt);
        out.bones[i].position = sampled.bones[i].position + posOffset[i];
        const glm::quat r = ScaledAngleAxisToQuat(rotOffset[i]) * sampled.bones[i].rotation;
        const float len = glm::length(r);
        out.bones[i].rotation = len > 0.0f ? r / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        largest = std::max({largest, glm::length(posOffset[i]), glm::length(rotOffset[i])});
    }
    stats.currentClip = currentClip;
    stats.currentTime = currentTime;
    stats.blending = largest > 0.001f;
    stats.currentEntry = database->FindEntry(currentClip, currentTime);
    previousPose = hasPreviousPose ? currentPose : out;
    currentPose = out;
    hasPreviousPose = true;
    if (dt > 0.0f) lastFrameTime = dt;
}

void MotionMatchingController::Search() {
    if (!database) return;
    ++stats.searches;
    const bool atEnd = AtEnd();
    MotionFeatures f = CurrentFeatures();
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            f.v[15 + 3 * i + c] = trajectory.positions[i][c];
            f.v[24 + 3 * i + c] = trajectory.facings[i][c];
        }
    }
    const FeatureVector q = database->Normalise(f);
    const int32_t e = database->FindEntry(currentClip, currentTime);
    const AnimClip* clip = Clip(currentClip);
    const float currentCost = (atEnd || e < 0 || (clip && !filter.Pass(*clip))) ? kFar
                                                                                : database->Distance(q, static_cast<uint32_t>(e));
    const float threshold = currentCost == kFar ? kFar : currentCost * switchCostRatio;
    const MotionSearchResult r = database->Search(q, filter, static_cast<int32_t>(currentClip), currentTime - ignoreAround,
                                                  currentTime + ignoreAround, threshold);
    stats.evaluated = r.evaluated;
    stats.currentCost = currentCost;
    stats.bestCost = r.Found() ? r.cost : currentCost;
    if (recordBreakdown) {
        int32_t candidate = r.index;
        if (!r.Found())
            candidate = database->Search(q, filter, static_cast<int32_t>(currentClip), currentTime - ignoreAround,
                                         currentTime + ignoreAround, kFar)
                            .index;
        stats.candidateEntry = candidate;
        if (e >= 0) stats.currentGroupCosts = database->GroupCosts(q, static_cast<uint32_t>(e));
        if (candidate >= 0) stats.candidateGroupCosts = database->GroupCosts(q, static_cast<uint32_t>(candidate));
        stats.breakdownValid = e >= 0 && candidate >= 0;
    }
    if (r.Found()) {
        ++stats.switches;
        const MotionEntry& best = database->entries[static_cast<size_t>(r.index)];
        TransitionTo(best.clip, best.time);
    }
}

void MotionMatchingController::TransitionTo(uint32_t clip, float time) {
    if (hasPreviousPose) {
        struct Scratch {
            Pose a, b;
        };
        auto& [a, b] = core::ThreadScratch<Scratch>();
        SampleClipPose(clip, time, a);
        SampleClipPose(clip, std::max(time - lastFrameTime, 0.0f), b);
        const uint32_t n = std::min({a.count, currentPose.count, rhi::kMaxBones});
        const float k = 1.0f / std::max(1e-4f, lastFrameTime);
        for (uint32_t i = 0; i < n; ++i) {
            const Transform& c = currentPose.bones[i];
            const Transform& p = previousPose.bones[i];
            posOffset[i] = c.position - a.bones[i].position;
            posOffsetVel[i] = (c.position - p.position) * k - (a.bones[i].position - b.bones[i].position) * k;
            rotOffset[i] = QuatToScaledAngleAxis(c.rotation * InverseQ(a.bones[i].rotation));
            rotOffsetVel[i] = QuatToScaledAngleAxis(c.rotation * InverseQ(p.rotation)) * k -
                              QuatToScaledAngleAxis(a.bones[i].rotation * InverseQ(b.bones[i].rotation)) * k;
        }
    }
    currentClip = clip;
    currentTime = time;
}

void MotionMatchingController::ForceClip(uint32_t clip, float time) {
    if (!database || database->entries.empty() || !Clip(clip)) return;
    ++stats.switches;
    matchingEnabled = false;
    forceSearch = false;
    TransitionTo(clip, time);
}

}  // namespace zorv::anim
