// The motion database on the rigged Assimp model: entries on the 0.033 s grid,
// the pruned search agreeing with the linear one and picking the nearest entry.

#include <gtest/gtest.h>

#include <random>

#include "anim/ClipMirror.h"
#include "anim/MotionDatabase.h"
#include "anim/SimpleMotionMatcher.h"
#include "tests/anim/AnimTestModels.h"

namespace zorv::anim {
namespace {

// Build gives the database pointers into clips, so the two live side by side and clips must not be
// resized afterwards.
struct RigDatabase {
    rhi::ModelData rig;
    std::vector<AnimClip> clips;
    MotionDatabase db;
    int32_t feet[2] = {-1, -1};
    int32_t hip = -1;

    // False means the model or its clips did not load. A bone that is not found is no failure
    // here: the test checks the three indices itself.
    bool Build(const test::ScratchDir& dir) {
        rig = test::LoadMocapBvh(dir);
        if (!rig.loaded || rig.clips.empty()) return false;
        const rhi::Skeleton& sk = rig.skeleton;
        feet[0] = FindBone(sk, "LeftFoot");
        feet[1] = FindBone(sk, "RightFoot");
        hip = FindBone(sk, "LowerBack");  // the importer keeps no "Hips" bone
        clips = rig.clips;
        clips.push_back(MakeMirroredClip(rig.clips[0], sk, BuildMirrorMap(sk), 60.0f));
        // Index 1 is the mirrored copy only while the take holds a single clip; the "from 2 clips"
        // log check relies on the same count.
        clips[1].tags = {"mirror"};
        std::vector<const AnimClip*> list;
        // Addresses are taken after the last push_back, because growing the vector may move its
        // elements and leave earlier pointers dangling.
        for (const AnimClip& c : clips) list.push_back(&c);
        db.Build(list, sk, feet[0], feet[1], hip, {0, 0, 1}, FeatureWeights{}, 0.25f);
        return true;
    }
};

TEST(MotionDatabaseTest, SearchPicksTheNearestEntryAndAgreesWithTheLinearScan) {
    ZORV_REQUIRE_TEST_MODELS();
    test::ScratchDir dir;
    test::CapturedLog log;
    RigDatabase r;
    ASSERT_TRUE(r.Build(dir));
    std::string names;
    for (uint32_t i = 0; i < r.rig.skeleton.boneCount; ++i) names += std::string(r.rig.skeleton.bones[i].Name()) + " ";
    ASSERT_TRUE(r.feet[0] >= 0 && r.feet[1] >= 0 && r.hip >= 0) << names;
    const MotionDatabase& db = r.db;
    ASSERT_GT(db.entries.size(), 64u);
    EXPECT_EQ(db.entryCount[0] + db.entryCount[1], static_cast<int32_t>(db.entries.size()));
    EXPECT_TRUE(log.Contains("Motion database built: " + std::to_string(db.entries.size()) + " entries from 2 clips"));

    // An entry's own row finds that entry at cost 0, unless an earlier entry holds the same row.
    for (uint32_t k = 0; k < db.entries.size(); k += 37) {
        // Search passes over such an entry, so its own row need not come back at cost 0.
        if (!db.searchable[k]) continue;
        FeatureVector q;
        std::copy(db.NormalisedRow(k), db.NormalisedRow(k) + kFeatureDims, q.v);
        // The last argument is the cost bound, here the largest finite float so that it rules out
        // no real match. Clip -1 means no clip is ignored.
        const MotionSearchResult s = db.Search(q, {}, -1, 0, 0, 3.4028235e38f);
        ASSERT_TRUE(s.Found());
        EXPECT_EQ(s.cost, 0.0f);
        EXPECT_LE(s.index, static_cast<int32_t>(k));
        EXPECT_EQ(db.Distance(q, static_cast<uint32_t>(s.index)), 0.0f);
    }
    // Perturbed queries: the pruned search returns the linear scan's entry and cost, touching fewer entries.
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 0.5f);
    uint32_t prunedTotal = 0, linearTotal = 0;
    for (int i = 0; i < 50; ++i) {
        FeatureVector q;
        const uint32_t k = static_cast<uint32_t>(rng() % db.entries.size());
        for (uint32_t d = 0; d < kFeatureDims; ++d) q.v[d] = db.NormalisedRow(k)[d] + noise(rng);
        const MotionSearchResult a = db.Search(q, {}, -1, 0, 0, 3.4028235e38f);
        const MotionSearchResult b = db.SearchLinear(q, {}, -1, 0, 0, 3.4028235e38f);
        ASSERT_EQ(a.index, b.index) << i;
        // The tolerance grows with the cost, since the two scans may round their sums differently:
        // a cost of 100 allows a gap of about 0.0101.
        EXPECT_NEAR(a.cost, b.cost, 1e-4f * (1.0f + b.cost));
        prunedTotal += a.evaluated;
        linearTotal += b.evaluated;
    }
    // Compared as totals over the 50 queries, so a single query where pruning saves nothing does
    // not fail the test.
    EXPECT_LT(prunedTotal, linearTotal);

    // The filter and the ignore window steer the search into the other clip.
    FeatureVector q;
    const uint32_t k0 = db.FirstEntry(0) + 3;
    std::copy(db.NormalisedRow(k0), db.NormalisedRow(k0) + kFeatureDims, q.v);
    ClipFilter onlyMirror;
    onlyMirror.anyOf = {"mirror"};
    EXPECT_EQ(db.entries[static_cast<size_t>(db.Search(q, onlyMirror, -1, 0, 0, 3.4e38f).index)].clip, 1u);
    // The window covers the whole of clip 0, so the query's own row is excluded and the best match
    // must come from clip 1.
    EXPECT_EQ(db.entries[static_cast<size_t>(db.Search(q, {}, 0, -1.0f, 1e9f, 3.4e38f).index)].clip, 1u);
    EXPECT_FALSE(db.Search(q, {}, -1, 0, 0, 0.0f).Found());  // the threshold is a strict bound
    EXPECT_EQ(db.FindEntry(0, -5.0f), static_cast<int32_t>(db.FirstEntry(0)));
    // Times outside the clip clamp to its first or last entry, while a clip index that does not
    // exist gives -1.
    EXPECT_EQ(db.FindEntry(0, 1e6f), static_cast<int32_t>(db.FirstEntry(0)) + db.entryCount[0] - 1);
    EXPECT_EQ(db.FindEntry(9, 0.0f), -1);
    EXPECT_STREQ(FeatureGroupName(6), "trajectory facing");
    EXPECT_STREQ(FeatureGroupName(7), "");

    // The brute-force matcher picks the same nearest entry for an entry's own features.
    SimpleMotionMatcher m;
    m.db = db;
    const MotionFeatures f = db.entries[k0].features;
    const int32_t best = m.FindBest(f, m.weights);
    ASSERT_GE(best, 0);
    // An earlier entry may hold the same features, so the test compares the cost and an upper
    // limit on the index, not the index itself.
    EXPECT_EQ(SimpleMotionMatcher::Cost(f, db.entries[static_cast<size_t>(best)].features, m.weights), 0.0f);
    EXPECT_LE(best, static_cast<int32_t>(k0));
}

TEST(MotionDatabaseTest, EntryGridSearchableEndsAndAMatcherThatPlays) {
    rhi::Skeleton sk;
    sk.boneCount = 3;
    sk.bones[0].SetName("pelvis");
    sk.bones[1].parent = 0;
    sk.bones[2].parent = 0;
    AnimClip loop;
    loop.name = "loop";
    loop.duration = 1.0f;
    rhi::AnimationChannel ch;
    ch.boneIndex = 1;
    // Bone 1 moves from z = 0 to z = 1 in one second, so its z equals the clip time; the playback
    // check below depends on that.
    ch.keys = {{0.0f, {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {1.0f, {0, 0, 1}, {1, 0, 0, 0}, {1, 1, 1}}};
    loop.channels.push_back(ch);
    AnimClip once = loop;
    once.name = "once";
    once.looping = false;
    AnimClip shortClip = loop;
    shortClip.duration = 0.05f;
    MotionDatabase db;
    db.Build({&loop, &once, &shortClip, nullptr}, sk, 1, 2, 0, {0, 0, 1}, FeatureWeights{}, 0.25f);
    // Entries start at time 0 and step by 0.033 s: 1.0 s holds 30 full steps, so 31 entries, and
    // 0.05 s holds one step, so 2. A null clip keeps its index with 0 entries.
    EXPECT_EQ(db.entryCount, (std::vector<int32_t>{31, 31, 2, 0}));
    for (int32_t i = 0; i < 31; ++i) {
        EXPECT_EQ(db.searchable[static_cast<size_t>(i)], 1);
        // Only the clip that does not loop loses its last 0.25 s: entry 22 at 0.726 s can still be
        // found, entry 23 at 0.759 s cannot.
        EXPECT_EQ(db.searchable[static_cast<size_t>(31 + i)], db.entries[static_cast<size_t>(31 + i)].time > 0.75f ? 0 : 1);
    }
    // Zero weights: every row is 0 and the first candidate wins at cost 0.
    db.SetWeights({0, 0, 0, 0, 0});
    const MotionSearchResult s = db.Search(FeatureVector{}, {}, -1, 0, 0, 3.4028235e38f);
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.cost, 0.0f);

    SimpleMotionMatcher m;
    m.db.BuildEntries({&loop}, sk, 1, 2, 0, {0, 0, 1});
    m.skeleton = &sk;
    // Without a blend the output is the sampled clip alone, so bone 1's z can be compared with
    // currentTime.
    m.blendDuration = 0.0f;
    Pose out;
    m.Update(0.1f, out);
    EXPECT_TRUE(m.playing);
    EXPECT_EQ(out.count, 3u);
    EXPECT_NEAR(out.bones[1].position.z, m.currentTime, 1e-4f);
    SimpleMotionMatcher empty;
    // With no entries and no skeleton, Update empties the pose, which still held 3 bones from the
    // matcher above.
    empty.Update(0.1f, out);
    EXPECT_EQ(out.count, 0u);
}

}  // namespace
}  // namespace zorv::anim
