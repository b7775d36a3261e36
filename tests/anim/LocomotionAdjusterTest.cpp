// Locomotion adjustment: speed mapping, the velocity warp, foot placement on
// uneven ground with the pelvis drop, and the leg solve on a real mocap rig.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/HipFrame.h"
#include "anim/LocomotionAdjuster.h"
#include "tests/anim/AnimTestModels.h"

namespace zorv::anim {
namespace {

LocomotionSettings Settings() {
    // The limits matter to the warp test: 1.5 leaves room for a rate and stride of sqrt(2), about
    // 1.414, while 0.5 rad is less than the 45 degrees (0.785 rad) it asks for.
    LocomotionSettings s;
    s.minRate = 0.5f;
    s.maxRate = 1.5f;
    s.minStride = 0.5f;
    s.maxStride = 1.5f;
    s.warpHalflife = 0.1f;
    s.maxWarpAngle = 0.5f;
    s.lockHeight = 0.03f;
    s.lockSpeed = 0.2f;
    s.maxSlide = 0.3f;
    s.lockHalflife = 0.05f;
    s.pelvisHalflife = 0.05f;
    s.maxPelvisDrop = 0.3f;
    s.footAlign = 1.0f;
    s.maxLookYaw = 1.0f;
    s.maxLookPitch = 0.5f;
    s.lookHalflife = 0.1f;
    return s;
}

// Pelvis 1 m up, straight legs of 0.45 + 0.45 m, feet 0.1 m above the ground at x = +-0.1.
rhi::Skeleton Biped() {
    rhi::Skeleton sk;
    const char* names[] = {"pelvis", "thigh_l", "calf_l", "foot_l", "thigh_r", "calf_r", "foot_r"};
    const int32_t parents[] = {-1, 0, 1, 2, 0, 4, 5};
    // Positions are relative to the parent, so the feet end up at 1 - 0.45 - 0.45 = 0.1 m. Left is
    // at positive x.
    const glm::vec3 at[] = {{0, 1, 0}, {0.1f, 0, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}, {-0.1f, 0, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}};
    sk.boneCount = 7;
    for (uint32_t i = 0; i < 7; ++i) {
        sk.bones[i].SetName(names[i]);
        sk.bones[i].parent = parents[i];
        sk.bones[i].position = at[i];
    }
    return sk;
}

// Flat ground at `left` for x > 0 and `right` elsewhere.
struct SplitGround : IGroundProbe {
    float left = 0.0f, right = 0.0f;
    // A point at exactly x = 0 counts as right. The ground always reports a hit with its normal
    // straight up.
    GroundHit Probe(const glm::vec3& p) const override { return {p.x > 0.0f ? left : right, {0, 1, 0}, true}; }
};

TEST(LocomotionAdjusterTest, SpeedMapInterpolatesAndExtrapolates) {
    LocomotionAdjuster adj;
    LocomotionSettings s = Settings();
    s.speedMap = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    adj.Init(Biped(), FindBipedBones(Biped()), s);
    // Between the entries the map interpolates: 2 is halfway, so 3. Beyond them it keeps the ratio
    // of the nearest entry instead of extending the line: 0.5 * 2/1 = 1 and 6 * 4/3 = 8. Zero and
    // negative speeds pass unchanged.
    const struct {
        float in, out;
    } cases[] = {{0.5f, 1.0f}, {2.0f, 3.0f}, {6.0f, 8.0f}, {-1.0f, -1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(adj.MapSpeed(c.in), c.out, 1e-5f) << c.in;
    TrajectoryQuery q;
    q.positions[2] = {0, 0.5f, 2.0f};  // 2 m/s at the 1 s horizon maps to 3
    const TrajectoryQuery m = adj.MapTrajectorySpeeds(q);
    EXPECT_NEAR(m.positions[2].z, 3.0f, 1e-5f);
    // The whole offset is scaled by 3/2, so the height goes from 0.5 to 0.75. The speed itself is
    // taken without the height, or the factor wouldn't be exactly 1.5.
    EXPECT_NEAR(m.positions[2].y, 0.75f, 1e-5f);
    EXPECT_EQ(m.positions[0], q.positions[0]);
}

TEST(LocomotionAdjusterTest, WarpSpringsTowardsTheRequestedVelocity) {
    LocomotionAdjuster adj;
    adj.Init(Biped(), FindBipedBones(Biped()), Settings());
    ASSERT_TRUE(adj.valid);
    // Twice the data speed, 45 degrees to the side: rate and stride share sqrt(2), the turn is capped.
    for (int i = 0; i < 120; ++i) adj.Warp(1.0f / 60.0f, {1.41421356f, 0, 1.41421356f}, {0, 0, 1});
    // 120 frames are 2 s, twenty half-lives of 0.1 s, so the springs have settled. Rate times
    // stride gives the factor of 2 seen in warpedSpeed.
    EXPECT_NEAR(adj.rate, std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(adj.stride, std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(adj.angle, 0.5f, 1e-3f);
    EXPECT_NEAR(adj.warpedSpeed, 2.0f, 1e-2f);
    EXPECT_NEAR(adj.warpedDirection.x, std::sin(0.5f), 1e-3f);
    // Root motion takes just the stride and the turn: a step of 1 becomes sqrt(2) long, not 2,
    // because the rate isn't part of it. The yaw is passed through.
    const RootDelta d = adj.ApplyWarp({{0, 0, 1}, 0.25f});
    EXPECT_NEAR(d.position.x, std::sqrt(2.0f) * std::sin(0.5f), 1e-3f);
    EXPECT_NEAR(d.position.z, std::sqrt(2.0f) * std::cos(0.5f), 1e-3f);
    EXPECT_EQ(d.yaw, 0.25f);

    // Almost standing still: every target goes back to neutral. Asked to turn around: no turn.
    adj.Warp(1.0f / 60.0f, {0, 0, 0.04f}, {0, 0, 1});
    // The targets change within one call while rate, stride and angle follow on their springs.
    // That is why the last checks wait for 240 more frames.
    EXPECT_EQ(adj.rateTarget, 1.0f);
    EXPECT_EQ(adj.strideTarget, 1.0f);
    EXPECT_EQ(adj.angleTarget, 0.0f);
    adj.Warp(1.0f / 60.0f, {0.3f, 0, -2.0f}, {0, 0, 1});
    // A turn this far round is dropped, not capped at 0.5. The speed still counts: hypot(0.3, 2)
    // is about 2.02, whose root of 1.42 lies within the limit of 1.5.
    EXPECT_EQ(adj.angleTarget, 0.0f);
    EXPECT_NEAR(adj.rateTarget, std::sqrt(std::hypot(0.3f, 2.0f)), 1e-5f);
    for (int i = 0; i < 240; ++i) adj.Warp(1.0f / 60.0f, {0, 0, 0.04f}, {0, 0, 1});
    EXPECT_NEAR(adj.rate, 1.0f, 1e-3f);
    EXPECT_NEAR(adj.stride, 1.0f, 1e-3f);
    EXPECT_NEAR(adj.angle, 0.0f, 1e-3f);
}

// Ground heights under each foot and the pelvis limit, with the settled result. Foot positions are
// in model space and lie 0.1 m above their ground, as in the bind pose.
struct FootPlacementCase {
    const char* name;
    float left, right, maxDrop;
    // Negative is down. With the right ground at -0.2 the leg needs that much plus the 0.018 of
    // level ground, so -0.218. With the left ground raised, the right foot on level ground still
    // sets the drop.
    float pelvisOffset;
    glm::vec3 leftFoot, rightFoot;
};

TEST(LocomotionAdjusterTest, FeetReachTheGroundAndThePelvisDropsForTheLowerOne) {
    // The straight leg reaches 0.98 of 0.9 m, so level ground already asks for a 0.018 m drop.
    const FootPlacementCase cases[] = {
        {"raised left", 0.1f, 0.0f, 0.3f, -0.018f, {0.1f, 0.2f, 0}, {-0.1f, 0.1f, 0}},
        {"step down right", 0.0f, -0.2f, 0.3f, -0.218f, {0.1f, 0.1f, 0}, {-0.1f, -0.1f, 0}},
        // The drop is capped at 0.1 m: the right leg stretches to 0.999 of its length and no further.
        {"out of reach", 0.0f, -0.2f, 0.1f, -0.1f, {0.1f, 0.1f, 0}, {-0.1f, 0.9f - 0.999f * 0.9f, 0}},
    };
    const rhi::Skeleton sk = Biped();
    for (const FootPlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        LocomotionSettings s = Settings();
        s.maxPelvisDrop = c.maxDrop;
        LocomotionAdjuster adj;
        adj.Init(sk, FindBipedBones(sk), s);
        SplitGround ground;
        ground.left = c.left;
        ground.right = c.right;
        LocomotionInput in;
        in.dt = 1.0f / 60.0f;
        in.ground = &ground;
        Pose pose;
        // 90 frames are thirty half-lives of 0.05 s. Adjust changes the pose in place and keeps
        // its springs and foot locks in adj, so the pose is put back to bind each time; otherwise
        // one frame's correction would be added to the next.
        for (int frame = 0; frame < 90; ++frame) {
            SetBindPose(pose, sk);
            adj.Adjust(pose, in);
        }
        EXPECT_TRUE(adj.legs[0].locked);
        EXPECT_NEAR(adj.pelvisOffset, c.pelvisOffset, 1e-3f);
        // Pose bones are relative to their parents, so they are converted before being compared
        // with heights above the ground.
        Pose model;
        LocalToModel(pose, sk, model);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(model.bones[3].position[k], c.leftFoot[k], 2e-3f) << k;
            EXPECT_NEAR(model.bones[6].position[k], c.rightFoot[k], 2e-3f) << k;
        }
        // Each leg keeps its bone lengths.
        EXPECT_NEAR(glm::length(model.bones[5].position - model.bones[4].position), 0.45f, 1e-4f);
    }
}

TEST(LocomotionAdjusterTest, NothingChangesWithoutLegs) {
    rhi::Skeleton sk = Biped();
    // Renaming the right foot hides it from the bone search. One missing leg bone makes the whole
    // adjuster invalid, so the left leg stays as it is too, although its ground is raised by 0.3
    // m.
    sk.bones[6].SetName("toe");
    LocomotionAdjuster adj;
    adj.Init(sk, FindBipedBones(sk), Settings());
    EXPECT_FALSE(adj.valid);
    SplitGround ground;
    ground.left = 0.3f;
    LocomotionInput in;
    in.dt = 1.0f / 60.0f;
    in.ground = &ground;
    Pose pose, before;
    SetBindPose(pose, sk);
    before = pose;
    adj.Adjust(pose, in);
    for (uint32_t i = 0; i < sk.boneCount; ++i) EXPECT_EQ(pose.bones[i].rotation, before.bones[i].rotation);

    // A map naming a bone past the skeleton is as good as a missing bone.
    BipedBoneMap outside = FindBipedBones(Biped());
    outside.foot_r = 300;
    adj.Init(Biped(), outside, Settings());
    EXPECT_FALSE(adj.valid);
    // The index is replaced by -1, the same value as for a bone that wasn't found.
    EXPECT_EQ(adj.bones.foot_r, -1);
    adj.Adjust(pose, in);
    // Positions this time, because a pelvis drop would show there and not in the rotations.
    for (uint32_t i = 0; i < sk.boneCount; ++i) EXPECT_EQ(pose.bones[i].position, before.bones[i].position);
}

TEST(LocomotionAdjusterTest, HeadTurnsTowardsALookTargetWithinItsLimits) {
    rhi::Skeleton sk = Biped();
    sk.bones[7].SetName("head");
    sk.bones[7].parent = 0;
    // On top of the pelvis at 1 m this puts the head at 1.6 m, the height used for the look
    // target.
    sk.bones[7].position = {0, 0.6f, 0};
    sk.boneCount = 8;
    struct Flat : IGroundProbe {
        GroundHit Probe(const glm::vec3&) const override { return {0.0f, {0, 1, 0}, true}; }
    } ground;
    const struct {
        float yaw;
        float expectWeight;
        // With a limit of 1.0 rad, 0.5 is reached in full and 1.2 stops at 1.0 with the look still
        // at full weight. At 3.0 rad the target is almost behind the body, so the look fades out
        // and the head faces forward instead of staying at its limit.
        float expectYaw;
    } cases[] = {{0.5f, 1.0f, 0.5f}, {1.2f, 1.0f, 1.0f}, {3.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        LocomotionAdjuster adj;
        adj.Init(sk, FindBipedBones(sk), Settings());
        LocomotionInput in;
        in.dt = 1.0f / 60.0f;
        in.ground = &ground;
        in.lookAt = true;
        // Three metres from the head and level with it, so no pitch is asked for. Yaw runs from +z
        // towards +x, which atan2(x, z) turns back into an angle below.
        in.lookTarget = glm::vec3(0, 1.6f, 0) + 3.0f * glm::vec3(std::sin(c.yaw), 0, std::cos(c.yaw));
        Pose pose, model;
        for (int frame = 0; frame < 120; ++frame) {
            SetBindPose(pose, sk);
            adj.Adjust(pose, in);
        }
        EXPECT_NEAR(adj.lookWeight, c.expectWeight, 1e-3f);
        LocalToModel(pose, sk, model);
        const glm::vec3 facing = model.bones[7].rotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(std::atan2(facing.x, facing.z), c.expectYaw, 0.02f);
        EXPECT_NEAR(facing.y, 0.0f, 0.02f);
    }
}

// The mocap rig's left leg on ground raised by a tenth of the leg, the right over a pit it cannot reach.
TEST(LocomotionAdjusterTest, MocapLegsReachRaisedGroundAndStretchOverAPit) {
    test::ScratchDir dir;
    const rhi::ModelData model = test::LoadMocapBvh(dir);
    ASSERT_TRUE(model.hasSkeleton);
    const rhi::Skeleton& sk = model.skeleton;
    BipedBoneMap bones;
    // The map is filled by hand from this rig's own bone names, and the assertion on adj.valid
    // stops the test if a leg can't be used.
    bones.pelvis = sk.FindBone("LowerBack");
    bones.thigh_l = sk.FindBone("LeftUpLeg");
    bones.calf_l = sk.FindBone("LeftLeg");
    bones.foot_l = sk.FindBone("LeftFoot");
    bones.thigh_r = sk.FindBone("RightUpLeg");
    bones.calf_r = sk.FindBone("RightLeg");
    bones.foot_r = sk.FindBone("RightFoot");
    LocomotionSettings s = Settings();
    // With the pelvis held in place, the pit can't be met by lowering the body, so the right leg
    // has to stretch.
    s.maxPelvisDrop = 0.0f;
    LocomotionAdjuster adj;
    adj.Init(sk, bones, s);
    ASSERT_TRUE(adj.valid);

    Pose bind, bindModel;
    SetBindPose(bind, sk);
    LocalToModel(bind, sk, bindModel);
    // Thigh plus calf in the bind pose. Ground heights and most tolerances below are fractions of
    // this length, so they hold whatever unit the rig uses.
    auto legLength = [&](int32_t a, int32_t b, int32_t c) {
        return glm::length(bindModel.bones[b].position - bindModel.bones[a].position) +
               glm::length(bindModel.bones[c].position - bindModel.bones[b].position);
    };
    const float leftLength = legLength(bones.thigh_l, bones.calf_l, bones.foot_l);
    const float rightLength = legLength(bones.thigh_r, bones.calf_r, bones.foot_r);
    const glm::vec3 leftFoot = bindModel.bones[bones.foot_l].position;
    const glm::vec3 rightFoot = bindModel.bones[bones.foot_r].position;
    const float sideX = 0.5f * (leftFoot.x + rightFoot.x);
    struct Ground : IGroundProbe {
        float split = 0.0f, leftX = 0.0f, left = 0.0f, right = 0.0f;
        GroundHit Probe(const glm::vec3& p) const override {
            // Asks whether the point is on the same side of the midline as the left foot, so it
            // works whether the rig has its left at positive or negative x.
            return {(p.x > split) == (leftX > split) ? left : right, {0, 1, 0}, true};
        }
    } ground;
    ground.split = sideX;
    ground.leftX = leftFoot.x;
    ground.left = 0.1f * leftLength;
    // Three leg lengths down, far beyond what the leg can reach.
    ground.right = -3.0f * rightLength;
    LocomotionInput in;
    in.dt = 1.0f / 60.0f;
    in.ground = &ground;
    Pose pose;
    for (int frame = 0; frame < 90; ++frame) {
        SetBindPose(pose, sk);
        adj.Adjust(pose, in);
    }
    Pose out;
    LocalToModel(pose, sk, out);
    // The foot keeps its height above the ground, so it rises by as much as the ground does.
    const glm::vec3 wantLeft = leftFoot + glm::vec3(0, ground.left, 0);
    EXPECT_LT(glm::length(out.bones[bones.foot_l].position - wantLeft), 0.01f * leftLength);
    const float reach = glm::length(out.bones[bones.foot_r].position - out.bones[bones.thigh_r].position);
    // The leg stops at 0.999 of its full length, just short of straight. The last check makes sure
    // that it stretched downwards, into the pit.
    EXPECT_NEAR(reach, 0.999f * rightLength, 1e-3f * rightLength);
    EXPECT_LT(out.bones[bones.foot_r].position.y, rightFoot.y);
}

}  // namespace
}  // namespace zorv::anim
