// Animation benchmarks: a crowd of blueprint-driven characters against the
// 60 Hz frame budget, and the box-pruned motion-database search against the
// brute-force matcher over the same entries.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>

#include "anim/AnimBlueprint.h"
#include "anim/AnimBlueprintInstance.h"
#include "anim/MotionDatabase.h"
#include "anim/SimpleMotionMatcher.h"

namespace {

using namespace zorv;
using namespace zorv::anim;

// Builds a synthetic 64-bone skeleton and sine-wave clips, then times three workloads on them: 100
// full blueprint instances, the bare sample, blend and skin calls for as many characters, and two
// searches over one motion database. Setup stays outside the timed spans, which are summed by hand
// and reported as counters per iteration. The crowd and the database inputs are wired up by
// pointer, so the skeleton, clips and blueprint are declared first and outlive their users.
constexpr uint32_t kBones = 64;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// A spine of 16 bones with four limbs of 12 hanging off it.
rhi::Skeleton MakeSkeleton() {
    rhi::Skeleton sk;
    sk.boneCount = kBones;
    for (uint32_t i = 0; i < kBones; ++i) {
        const bool limbStart = i >= 16 && (i - 16) % 12 == 0;
        // Limbs start at bones 16, 28, 40 and 52 and hang off spine bones 4, 7, 10 and 13: for 28,
        // 4 + 12 / 12 * 3 = 7. A parent's index is always lower than its child's.
        sk.bones[i].parent = i == 0 ? -1 : (limbStart ? static_cast<int32_t>(4 + (i - 16) / 12 * 3) : static_cast<int32_t>(i - 1));
        sk.bones[i].position = i < 16 ? glm::vec3(0, 0.1f, 0) : glm::vec3(0.08f, -0.05f, 0);
    }
    ComputeInverseBindMatrices(sk);
    return sk;
}

AnimClip MakeClip(const std::string& name, float duration, float phase) {
    AnimClip c;
    c.name = name;
    c.duration = duration;
    for (uint32_t b = 0; b < kBones; ++b) {
        rhi::AnimationChannel ch;
        ch.boneIndex = b;
        // 31 keys, so the last one lands on the full duration. The sine has then run one whole
        // period and the last rotation matches the first, which lets the clip loop without a jump.
        for (int k = 0; k <= 30; ++k) {
            const float t = duration * static_cast<float>(k) / 30.0f;
            rhi::BoneKeyframe key;
            key.time = t;
            key.position = b < 16 ? glm::vec3(0, 0.1f, 0) : glm::vec3(0.08f, -0.05f, 0);
            key.rotation = glm::angleAxis(0.3f * std::sin(6.2831853f * t / duration + phase + 0.1f * b), glm::vec3(1, 0, 0));
            ch.keys.push_back(key);
        }
        c.channels.push_back(std::move(ch));
    }
    return c;
}

// Idle and walk blended by Speed, a layered upper-body clip over them, two-bone IK after.
void BM_AnimCrowd100Characters(benchmark::State& state) {
    const rhi::Skeleton sk = MakeSkeleton();
    std::unordered_map<std::string, AnimClip> clips{{"idle", MakeClip("idle", 2.0f, 0.0f)},
                                                    {"walk", MakeClip("walk", 1.0f, 1.0f)},
                                                    {"wave", MakeClip("wave", 1.5f, 2.0f)}};
    AnimBlueprint bp;
    bp.params = {{"Speed", 0, 0.0f, false, 0}, {"Wave", 0, 0.5f, false, 0}};
    // Nodes name their inputs by id: 5 takes 3 and 4, and 3 takes 1 and 2. The state below starts
    // from node 5.
    bp.btNodes = {{1, 0, "idle", 1.0f, true, "", {}},
                  {2, 0, "walk", 1.0f, true, "", {}},
                  {3, 1, "", 1.0f, true, "Speed", {{1, 0.0f}, {2, 2.0f}}},
                  {4, 0, "wave", 1.0f, true, "", {}},
                  {5, 4, "", 1.0f, true, "Wave", {{3, 0}, {4, 0}}}};
    bp.states = {{"Locomotion", 5, {}}};
    bp.entryState = "Locomotion";
    Pose bind;
    SetBindPose(bind, sk);
    std::vector<std::unique_ptr<AnimBlueprintInstance>> crowd;
    for (int i = 0; i < 100; ++i) {
        auto inst = std::make_unique<AnimBlueprintInstance>();
        // Hands out pointers into the map, which stay valid as long as the map lives and its
        // entries are not erased; an unknown name gives null.
        inst->clipResolver = [&clips](const std::string& n) -> const AnimClip* {
            auto it = clips.find(n);
            return it == clips.end() ? nullptr : &it->second;
        };
        inst->boneCount = kBones;
        inst->SetBindPose(bind);
        inst->SetBlueprint(&bp);
        // Speeds run from 0 to 1.98, inside the 0 to 2 span of node 3's inputs, so the characters
        // differ; character 50 sits midway at 1.0.
        inst->params.floats["Speed"] = 0.02f * static_cast<float>(i);
        PoseOp ik;
        ik.kind = static_cast<uint8_t>(PoseOpKind::TwoBoneIK);
        ik.upperBone = 16;
        ik.middleBone = 17;
        ik.target = glm::vec3(0.1f, 0.3f, 0.05f);
        ik.pole = glm::vec3(0, 0.3f, 1);
        AddPoseOp(inst->postProcessOps, ik);
        inst->postProcessSkeleton = &sk;
        crowd.push_back(std::move(inst));
    }
    Pose pose;
    static glm::mat4 skin[rhi::kMaxBones];
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& c : crowd) {
            c->Update(1.0f / 60.0f, pose);
            ComputeSkinningMatrices(pose, sk, skin);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(skin[kBones - 1]);
    }
    const double ms = seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["budget_share"] = ms / kFrameBudgetMs;
    state.counters["budget_ms"] = kFrameBudgetMs;
}
BENCHMARK(BM_AnimCrowd100Characters)->Unit(benchmark::kMillisecond);

// The bare pose kernel for the same crowd (two samples, a blend, skinning): the floor the blueprints stand on.
void BM_AnimCrowdBudgetShare(benchmark::State& state) {
    const rhi::Skeleton sk = MakeSkeleton();
    const AnimClip a = MakeClip("a", 1.0f, 0.0f), b = MakeClip("b", 1.0f, 1.0f);
    Pose bind, pa, pb;
    SetBindPose(bind, sk);
    static glm::mat4 skin[rhi::kMaxBones];
    double seconds = 0.0;
    float t = 0.0f;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) {
            // Both poses restart from the bind pose, since the blend leaves its result in pa and
            // the next character would otherwise sample on top of it.
            pa = bind;
            pb = bind;
            SampleClipPose(a, t, pa);
            SampleClipPose(b, t, pb);
            BlendPoses(pa, pb, 0.5f);
            ComputeSkinningMatrices(pa, sk, skin);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Both clips last 1 s, so one wrapped time serves them both.
        t = std::fmod(t + 1.0f / 60.0f, 1.0f);
        benchmark::DoNotOptimize(skin[0]);
    }
    const double ms = seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["kernel_frame_ms"] = ms;
    state.counters["budget_share"] = ms / kFrameBudgetMs;
}
BENCHMARK(BM_AnimCrowdBudgetShare)->Unit(benchmark::kMillisecond);

// Database of many short clips; queries near random entries. ratio = pruned search / brute force.
void BM_AnimMotionSearchVsBruteForce(benchmark::State& state) {
    const rhi::Skeleton sk = MakeSkeleton();
    std::vector<AnimClip> clips;
    for (int i = 0; i < 40; ++i) clips.push_back(MakeClip("c" + std::to_string(i), 3.0f, 0.37f * static_cast<float>(i)));
    std::vector<const AnimClip*> list;
    // Pointers are taken only once the vector is full, as growing it would move the clips and
    // leave them dangling.
    for (const AnimClip& c : clips) list.push_back(&c);
    MotionDatabase db;
    // Bones 27 and 39 are the tips of the first two limbs, and 0 is the root.
    db.Build(list, sk, 27, 39, 0, {0, 0, 1}, FeatureWeights{}, 0.25f);
    SimpleMotionMatcher brute;
    brute.db = db;
    std::mt19937 rng(3);
    std::vector<uint32_t> picks(256);
    // Needs a database with at least one entry, or the remainder divides by zero. The fixed seed
    // repeats the same picks on each run.
    for (uint32_t& p : picks) p = static_cast<uint32_t>(rng() % db.entries.size());
    double ours = 0.0, baseline = 0.0;
    size_t q = 0;
    for (auto _ : state) {
        const uint32_t k = picks[q++ % picks.size()];
        const MotionFeatures f = db.entries[k].features;
        const auto t0 = std::chrono::steady_clock::now();
        // Normalising the query falls inside the timed span, so its cost counts towards the pruned
        // search.
        const MotionSearchResult r = db.Search(db.Normalise(f), {}, -1, 0, 0, 3.4028235e38f);
        const auto t1 = std::chrono::steady_clock::now();
        const int32_t b = brute.FindBest(f, brute.weights);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(r.index);
        benchmark::DoNotOptimize(b);
        ours += std::chrono::duration<double>(t1 - t0).count();
        baseline += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(db.entries.size());
    state.counters["search_us"] = ours * 1e6 / n;
    state.counters["brute_force_us"] = baseline * 1e6 / n;
    // Below 1 the pruned search is faster: 2 us against 10 us gives 0.2.
    state.counters["ratio"] = baseline > 0 ? ours / baseline : 0;
}
// The library's own time covers both searches together, so the counters are what tell them apart.
BENCHMARK(BM_AnimMotionSearchVsBruteForce);

}  // namespace
