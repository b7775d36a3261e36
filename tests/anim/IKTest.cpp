// FABRIK and two-bone IK on a limb of a real rig: reachable targets are reached,
// unreachable ones stretch the limb straight toward them.

#include <gtest/gtest.h>

#include "anim/ChainIK.h"
#include "anim/TwoBoneIK.h"
#include "tests/anim/AnimTestModels.h"

namespace zorv::anim {
namespace {

// A skinned model with the pose being solved, the three joints of one limb and its two segment
// lengths. It is copied for each solve, so each one starts from the bind pose.
struct Limb {
    rhi::ModelData rig;
    Pose pose;
    uint32_t joints[3] = {};
    float len[2] = {};

    // Rebuilds the joint frames from the current pose on each call and takes the translation
    // column, so it gives the bone's position after a solver has changed the rotations.
    glm::vec3 At(uint32_t bone) const {
        JointFrames f;
        ComputeJointFrames(pose, rig.skeleton, glm::mat4(1.0f), f);
        return glm::vec3(f.world[bone][3]);
    }
};

bool Prepare(const test::ScratchDir& dir, Limb& limb) {
    limb.rig = test::LoadRiggedFbx(dir);
    if (!limb.rig.loaded) return false;
    // The pose has to be set before measuring, since the limb is chosen and its lengths are taken
    // from these positions. False means that no model was loaded or no limb was found.
    SetBindPose(limb.pose, limb.rig.skeleton);
    glm::vec3 at[rhi::kMaxBones];
    for (uint32_t i = 0; i < limb.pose.count; ++i) at[i] = limb.At(i);
    if (!test::FindLimb(limb.rig.skeleton, at, limb.joints)) return false;
    limb.len[0] = glm::length(at[limb.joints[1]] - at[limb.joints[0]]);
    limb.len[1] = glm::length(at[limb.joints[2]] - at[limb.joints[1]]);
    return true;
}

TEST(IKTest, ChainAndTwoBoneSolversReachOrStretch) {
    ZORV_REQUIRE_TEST_MODELS();
    test::ScratchDir dir;
    Limb base;
    ASSERT_TRUE(Prepare(dir, base));
    const glm::vec3 root = base.At(base.joints[0]);
    const glm::vec3 tip = base.At(base.joints[2]);
    const float total = base.len[0] + base.len[1];
    const float tolerance = 0.01f * total;
    // Reachable: the tip swung sideways, at 80 % of the full reach.
    const glm::vec3 side = glm::normalize(glm::cross(tip - root, glm::vec3(0.3f, 1, 0.2f)));
    // side is a unit vector at right angles to the limb, so the sum points 45 degrees away from
    // it.
    const glm::vec3 reachable = root + 0.8f * total * glm::normalize(glm::normalize(tip - root) + side);
    // Three limb lengths away, which no pose can reach.
    const glm::vec3 far = root + 3.0f * total * glm::normalize(side);

    for (const bool twoBone : {false, true}) {
        for (const glm::vec3& target : {reachable, far}) {
            Limb l = base;
            // The two-bone solver gets just the upper two joints, while the chain solver gets all
            // three, with up to 32 iterations and a tolerance of 1 % of the limb's length.
            if (twoBone) SolveTwoBoneIK(l.pose, l.rig.skeleton, l.joints[0], l.joints[1], target, target + side, glm::mat4(1.0f));
            else SolveChainIK(l.pose, l.rig.skeleton, l.joints, 3, target, glm::mat4(1.0f), 32, tolerance);
            const glm::vec3 a = l.At(l.joints[0]), b = l.At(l.joints[1]), c = l.At(l.joints[2]);
            SCOPED_TRACE(twoBone ? "two-bone" : "chain");
            // Segment lengths and the root never move.
            EXPECT_NEAR(glm::length(a - root), 0.0f, 1e-3f * total);
            EXPECT_NEAR(glm::length(b - a), l.len[0], 1e-3f * total);
            EXPECT_NEAR(glm::length(c - b), l.len[1], 1e-3f * total);
            if (target == reachable) {
                EXPECT_LT(glm::length(c - target), tolerance);
            } else {
                // Straight toward the target at full length.
                const glm::vec3 dir = glm::normalize(target - a);
                // A dot product of 0.999 allows about 2.6 degrees of deviation for each segment.
                EXPECT_GT(glm::dot(glm::normalize(b - a), dir), 0.999f);
                EXPECT_GT(glm::dot(glm::normalize(c - b), dir), 0.999f);
            }
        }
    }

    // Invalid chains leave the pose alone.
    Limb l = base;
    // The second index is one past the last bone. The other call passes a single joint, which has
    // no segment to turn.
    const uint32_t bad[2] = {l.joints[0], l.pose.count};
    SolveChainIK(l.pose, l.rig.skeleton, bad, 2, far, glm::mat4(1.0f), 8, 0.01f);
    SolveChainIK(l.pose, l.rig.skeleton, l.joints, 1, far, glm::mat4(1.0f), 8, 0.01f);
    for (uint32_t i = 0; i < l.pose.count; ++i) EXPECT_EQ(l.pose.bones[i].rotation, base.pose.bones[i].rotation);
}

TEST(IKTest, AimAndRotationBetweenEdgeCases) {
    // Opposite directions have a zero cross product and so give no axis. The result must still be
    // a half turn, here about y: w is 0 and y is 1 or -1, as both signs mean the same rotation.
    const glm::quat half = RotationBetween({0, 0, 1}, {0, 0, -1});
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(half.y), 1.0f, 1e-6f);
    rhi::Skeleton sk;
    sk.boneCount = 1;
    Pose p;
    SetBindPose(p, sk);
    const glm::vec3 target(1, 0, 0);
    Pose half1 = p;
    // From +z to +x is 90 degrees, so a weight of 0.5 turns the bone 45 degrees, to the diagonal
    // of x and z. Weight 1 below turns it all the way.
    SolveAimIK(half1, sk, 0, target, glm::mat4(1.0f), 0.5f);
    const glm::vec3 z = half1.bones[0].rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(z, glm::normalize(glm::vec3(1, 0, 1))), 1.0f, 1e-5f);
    SolveAimIK(p, sk, 0, target, glm::mat4(1.0f), 1.0f);
    EXPECT_NEAR(glm::dot(p.bones[0].rotation * glm::vec3(0, 0, 1), target), 1.0f, 1e-5f);
    // The five points lie on one line, so they define no plane to bend in. The solver must still
    // report success and leave the lower bone unturned, which is w at 1 or -1.
    const TwoBoneSolution s = SolveTwoBoneAnalytic({0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2.5f, 0}, {0, 3, 0});
    EXPECT_TRUE(s.solved);
    EXPECT_NEAR(std::fabs(s.lower.w), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace zorv::anim
