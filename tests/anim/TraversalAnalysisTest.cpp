// Traversal clips measured from their root motion and feet.

#include <gtest/gtest.h>

#include "anim/TraversalAnalysis.h"
#include "tests/core/CapturedLog.h"

namespace zorv::anim {
namespace {

// The bones use offsets from their parents, and each parent comes before its children. Both feet
// end 0.1 m above the root's ground: 1 for the pelvis, less two leg segments of 0.45.
rhi::Skeleton Biped() {
    rhi::Skeleton sk;
    const char* names[] = {"pelvis", "thigh_l", "calf_l", "foot_l", "thigh_r", "calf_r", "foot_r"};
    const int32_t parents[] = {-1, 0, 1, 2, 0, 4, 5};
    const glm::vec3 at[] = {{0, 1, 0}, {0.1f, 0, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}, {-0.1f, 0, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}};
    sk.boneCount = 7;
    for (uint32_t i = 0; i < 7; ++i) {
        sk.bones[i].SetName(names[i]);
        sk.bones[i].parent = parents[i];
        sk.bones[i].position = at[i];
    }
    return sk;
}

// Runs 1 m in 0.5 s (or arrives at once), then rises `rise` over the next 0.5 s while moving 0.5 m.
AnimClip Climb(const char* name, float rise, bool runUp) {
    AnimClip c;
    c.name = name;
    c.duration = 1.0f;
    c.tags = {"traversal", "climb_up"};
    // Without a run-up the first key already stands at z = 1, so the root does not move until 0.5
    // s and there is no approach to measure.
    c.rootMotion = {{0.0f, {0, 0, runUp ? 0.0f : 1.0f}, 0.0f}, {0.5f, {0, 0, 1}, 0.0f}, {1.0f, {0, rise, 1.5f}, 0.0f}};
    return c;
}

TEST(TraversalAnalysisTest, ClimbsAreMeasuredAndMovesWithoutARunUpLeftOut) {
    const rhi::Skeleton sk = Biped();
    const BipedBoneMap bones = FindBipedBones(sk);
    ASSERT_TRUE(HasLegs(bones));
    AnimClip climb = Climb("climb", 1.0f, true), standing = Climb("standing", 1.0f, false), low = Climb("low", 0.05f, true);
    AnimClip both = climb;
    both.tags = {"traversal", "step_over", "drop_down"};
    // With two move tags on one clip, step_over is chosen over drop_down.
    EXPECT_EQ(TraversalKindOfClip(both), TraversalKind::StepOver);
    MotionDatabase db;
    // The null entry must be passed over, and clipIndex refers to positions in this list.
    db.clips = {&climb, &standing, &low, nullptr};
    test::CapturedLog log;
    const std::vector<TraversalClip> out = AnalyzeTraversalClips(db, sk, bones);
    ASSERT_EQ(out.size(), 1u);
    const TraversalClip& t = out[0];
    EXPECT_EQ(t.clipIndex, 0u);
    EXPECT_EQ(t.kind, TraversalKind::ClimbUp);
    EXPECT_NEAR(t.height, 1.0f, 1e-4f);
    // The rise starts at 0.5 s and runs at 2 m/s, so 0.55 s is where the root is 0.1 m up and 0.95
    // s where it is 0.9 m up, a tenth from either end of the climb.
    EXPECT_NEAR(t.takeoff, 0.55f, 0.02f);
    EXPECT_NEAR(t.cross, 0.95f, 0.02f);
    EXPECT_EQ(t.land, t.cross);
    EXPECT_NEAR(t.end, 1.0f, 1e-6f);
    // By takeoff the root has covered 1 m plus 0.05 m, which over 0.55 s gives about 1.9 m/s.
    EXPECT_NEAR(t.approachSpeed, 1.05f / t.takeoff, 0.1f);
    // The right foot (no higher than the left) stands 0 m aside, at the root: 0.15 m short of it.
    EXPECT_NEAR(t.obstacleDistance, (t.cross - 0.5f) + 1.0f - 0.15f, 0.05f);
    EXPECT_TRUE(log.Contains("Traversal clip 'climb': climb_up height 1.00 m"));
    EXPECT_TRUE(log.Contains("Traversal clip 'standing': no clear run-up before the climb_up - not used"));
    // A rise of 0.05 m is left out without a message, unlike the standing clip, which is named
    // with its reason.
    EXPECT_FALSE(log.Contains("'low'"));

    BipedBoneMap noCalf = bones;
    // One missing calf is enough to give an empty result, even for the clip that was measured
    // above.
    noCalf.calf_r = -1;
    EXPECT_TRUE(AnalyzeTraversalClips(db, sk, noCalf).empty());
}

}  // namespace
}  // namespace zorv::anim
