// Root-motion extraction and mirroring on the rigged Assimp model and on a small walking rig.

#include <gtest/gtest.h>

#include <limits>

#include "anim/ClipMirror.h"
#include "anim/HipFrame.h"
#include "anim/RootMotion.h"
#include "tests/anim/AnimTestModels.h"

namespace zorv::anim {
namespace {

// Checks root-motion extraction and clip mirroring, first on hand-built four-bone and nine-bone
// skeletons with numbers that can be worked out by hand, then on loaded model files. The
// extraction tests rewrite a clip in place and compare the stored root keys, or the keys
// recombined with the in-place hip, against the motion that was authored. The mirroring tests
// build a bone partner map once per skeleton, pass it to every mirroring call on that skeleton,
// and compare sampled poses. Comparisons on real models use tolerances that grow with the distance
// from the origin.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// pelvis (root, 1 up) -> spine; foot_l and foot_r under the pelvis at x = -+0.2.
rhi::Skeleton SmallRig() {
    // Positions are relative to the parent, so the feet at -1 under a pelvis at 1 rest at model
    // height 0. The inverse bind matrices come last because they depend on the finished hierarchy.
    rhi::Skeleton sk;
    sk.boneCount = 4;
    const char* names[] = {"pelvis", "spine_01", "foot_l", "foot_r"};
    const int32_t parents[] = {-1, 0, 0, 0};
    const glm::vec3 at[] = {{0, 1, 0}, {0, 0.5f, 0}, {0.2f, -1, 0}, {-0.2f, -1, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        sk.bones[i].SetName(names[i]);
        sk.bones[i].parent = parents[i];
        sk.bones[i].position = at[i];
    }
    ComputeInverseBindMatrices(sk);
    return sk;
}

TEST(ClipProcessingTest, RootMotionOfAStraightWalkOverALoop) {
    const rhi::Skeleton sk = SmallRig();
    AnimClip walk;
    walk.name = "walk";
    walk.duration = 1.0f;
    rhi::AnimationChannel hip;
    hip.boneIndex = 0;
    // The hip travels from z = 0 to z = 1 in one second at constant height and without turning, so
    // the expected root z at any key equals its time.
    hip.keys = {{0.0f, {0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {1.0f, {0, 1, 1}, {1, 0, 0, 0}, {1, 1, 1}}};
    walk.channels.push_back(hip);
    RootMotionSettings s;
    s.hipBone = 0;
    ASSERT_TRUE(ExtractRootMotion(walk, sk, s));
    // One second gives 60 intervals plus the key at the far end, 61 in all.
    ASSERT_EQ(walk.rootMotion.size(), 61u);
    EXPECT_EQ(walk.rootMotion.front().translation, glm::vec3(0));
    for (const RootMotionKey& k : walk.rootMotion) {
        EXPECT_NEAR(k.translation.x, 0.0f, 1e-5f);
        EXPECT_NEAR(k.translation.z, k.time, 1e-4f);
        EXPECT_NEAR(k.yaw, 0.0f, 1e-6f);
    }
    // The hip stays in place; one loop moves the root one unit forward, two loops two.
    for (const rhi::BoneKeyframe& k : walk.channels[0].keys) EXPECT_NEAR(k.position.z, 0.0f, 1e-4f);
    ExpectNear(RootMotionDelta(walk, 0.0f, 1.0f).position, {0, 0, 1}, 1e-4f);
    // The third argument is a span, not an end time: starting at 0.5 and advancing 2.0 s passes
    // the loop end twice and covers 2 units, where a range from 0.5 to 2.0 would give 1.5.
    ExpectNear(RootMotionDelta(walk, 0.5f, 2.0f).position, {0, 0, 2}, 1e-3f);

    test::CapturedLog log;
    AnimClip empty;
    empty.name = "empty";
    EXPECT_FALSE(ExtractRootMotion(empty, sk, s));
    // The rig has bones 0 to 3, so 4 is the first index out of range. It shares one message with
    // the empty clip, hence the count of 2.
    s.hipBone = 4;
    EXPECT_FALSE(ExtractRootMotion(walk, sk, s));
    EXPECT_EQ(log.Count("has no valid hip bone or is empty"), 2u);
    AnimClip endless = walk;
    endless.duration = std::numeric_limits<float>::infinity();
    // The valid hip is restored so that the infinite duration is the only reason left to refuse.
    // The copy keeps the name "walk", which the log text then shows.
    s.hipBone = 0;
    EXPECT_FALSE(ExtractRootMotion(endless, sk, s));
    EXPECT_TRUE(log.Contains("clip 'walk' refused"));
    // A billion seconds at 60 per second would need 6e10 samples; the result is a single time
    // instead of a huge allocation.
    EXPECT_EQ(BuildSampleTimes(1e9f, 60.0f).size(), 1u);
    EXPECT_EQ(BuildSampleTimes(0.5f, 60.0f).size(), 31u);
    // The last sample must equal the duration exactly, so the clip's end pose is sampled and not a
    // rounded neighbour.
    EXPECT_EQ(BuildSampleTimes(0.5f, 60.0f).back(), 0.5f);
}

// The hip (and with it both feet) steps up 0.5 between 0.4 and 0.6 s: the root follows the
// planted feet, flat before and after, linear across the step.
TEST(ClipProcessingTest, VerticalRootMotionFollowsThePlantedFeet) {
    const rhi::Skeleton sk = SmallRig();
    AnimClip step;
    step.name = "step";
    step.duration = 1.0f;
    rhi::AnimationChannel hip;
    hip.boneIndex = 0;
    hip.keys = {{0.0f, {0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {0.4f, {0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1}},
                {0.6f, {0, 1.5f, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {1.0f, {0, 1.5f, 0}, {1, 0, 0, 0}, {1, 1, 1}}};
    step.channels.push_back(hip);
    RootMotionSettings s;
    s.hipBone = 0;
    // Smoothing would blend heights across the corners at 0.4 and 0.6 s, and the flat parts could
    // no longer be compared so tightly.
    s.smoothing = 0.0f;
    // Both feet hang one unit under the hip, so their height goes from 0 to 0.5 with it. The -1
    // entry names no bone and must not make extraction fail.
    s.footBones = {2, 3, -1};
    ASSERT_TRUE(ExtractRootMotion(step, sk, s));
    EXPECT_EQ(step.rootMotion.front().translation.y, 0.0f);
    EXPECT_NEAR(SampleRootMotion(step.rootMotion, 0.2f).translation.y, 0.0f, 1e-4f);
    // 0.5 s is the middle of the ramp, so half of 0.5 is expected. The ramp climbs 2.5 units per
    // second, about 0.042 per sixtieth of a second, so the tolerance allows roughly one sample of
    // shift.
    EXPECT_NEAR(SampleRootMotion(step.rootMotion, 0.5f).translation.y, 0.25f, 0.05f);
    EXPECT_NEAR(step.rootMotion.back().translation.y, 0.5f, 1e-4f);
}

TEST(ClipProcessingTest, RealClipRootMotionReproducesTheAuthoredHip) {
    ZORV_REQUIRE_TEST_MODELS();
    test::ScratchDir dir;
    const rhi::ModelData rig = test::LoadRiggedFbx(dir);
    ASSERT_TRUE(rig.loaded && !rig.clips.empty());
    // Extraction changes the clip it is given, so the untouched source is kept as the reference.
    const AnimClip source = rig.clips[0];
    // The first animated bone stands in for the hip.
    int32_t hip = -1;
    for (uint32_t i = 0; i < rig.skeleton.boneCount && hip < 0; ++i)
        if (HasTrack(source, i)) hip = static_cast<int32_t>(i);
    ASSERT_GE(hip, 0);
    AnimClip clip = source;
    RootMotionSettings s;
    s.hipBone = hip;
    ASSERT_TRUE(ExtractRootMotion(clip, rig.skeleton, s));
    static Pose local, before, after;
    SampleModelPose(source, rig.skeleton, 0.0f, local, before);
    // This reads the pose sampled just above at time 0; every key is relative to this frame, so it
    // must be taken before the loop overwrites the pose.
    const HipFrame first = ComputeHipFrame(rig.skeleton, hip, before.bones[hip], s.forward);
    for (size_t i = 0; i < clip.rootMotion.size(); i += 7) {
        const RootMotionKey& k = clip.rootMotion[i];
        SampleModelPose(source, rig.skeleton, k.time, local, before);
        SampleModelPose(clip, rig.skeleton, k.time, local, after);
        // The frame of key i: the first frame moved by the key.
        HipFrame f = first;
        // Key translations are expressed in the first frame's axes, so they are rotated into model
        // space before being added to its origin.
        const glm::vec3 at = glm::vec3(first.x, first.y, first.z) + first.Rotation() * k.translation;
        f.x = at.x;
        f.y = at.y;
        f.z = at.z;
        f.yaw = first.yaw + k.yaw;
        // Putting the in-place hip back under the moved frame must give the source hip: what
        // extraction takes out of the hip has to be in the root key.
        const Transform placed = ComposeTransforms(f.ToTransform(), after.bones[hip]);
        const float size = 1e-3f * (1.0f + glm::length(before.bones[hip].position));
        ExpectNear(placed.position, before.bones[hip].position, size, "key " + std::to_string(i));
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product of 0.999 still allows about 5 degrees of difference.
        EXPECT_NEAR(std::fabs(glm::dot(placed.rotation, glm::normalize(before.bones[hip].rotation))), 1.0f, 1e-3f);
    }
}

TEST(ClipProcessingTest, MirroredClipIsTheMirrorOfItsSource) {
    ZORV_REQUIRE_TEST_MODELS();
    test::ScratchDir dir;
    for (const bool mocap : {false, true}) {
    SCOPED_TRACE(mocap ? "bvh" : "fbx");
    const rhi::ModelData rig = mocap ? test::LoadMocapBvh(dir) : test::LoadRiggedFbx(dir);
    ASSERT_TRUE(rig.loaded && !rig.clips.empty());
    const rhi::Skeleton& sk = rig.skeleton;
    const std::vector<int32_t> map = BuildMirrorMap(sk);
    if (mocap) EXPECT_EQ(CountMirrorPairs(map), 9u);  // Left*/Right* joints; LHipJoint/RHipJoint follow no rule
    // The map must be its own inverse: a partner points back, and an unpaired bone points to
    // itself. Mirroring twice could not restore the source otherwise.
    for (size_t i = 0; i < map.size(); ++i) ASSERT_EQ(map[static_cast<size_t>(map[i])], static_cast<int32_t>(i));
    AnimClip source = rig.clips[0];
    source.tags = {"left", "jump"};
    const AnimClip mirror = MakeMirroredClip(source, sk, map, 60.0f);
    EXPECT_EQ(mirror.name, source.name + "_mirror");
    EXPECT_EQ(mirror.duration, source.duration);
    EXPECT_EQ(mirror.tags, (std::vector<std::string>{"right", "jump"}));
    const AnimClip back = MakeMirroredClip(mirror, sk, map, 60.0f);

    // Bones whose whole parent chain is animated follow their partner's motion mirrored across x = 0,
    // and mirroring twice gives the source back.
    std::vector<bool> full(sk.boneCount, false);
    for (uint32_t i = 0; i < sk.boneCount; ++i) {
        const int32_t p = sk.bones[i].parent;
        // This relies on parents being stored before their children. A bone whose parent comes
        // later would read false here and be skipped.
        full[i] = HasTrack(mirror, i) && (p < 0 || full[static_cast<size_t>(p)]);
    }
    size_t checked = 0;
    static Pose local, a, b, c;
    for (const float t : {0.0f, 0.37f * source.duration, source.duration}) {
        SampleModelPose(source, sk, t, local, a);
        SampleModelPose(mirror, sk, t, local, b);
        SampleModelPose(back, sk, t, local, c);
        for (uint32_t i = 0; i < sk.boneCount; ++i) {
            // The source bone is compared with its partner in the mirrored clip, but with itself
            // in the clip mirrored twice.
            const uint32_t l = static_cast<uint32_t>(MirrorBoneIndex(map, i));
            if (!full[i] || !full[l]) continue;
            const float tol = 1e-3f * (1.0f + glm::length(a.bones[i].position));
            ExpectNear(b.bones[l].position, MirrorPositionX(a.bones[i].position), tol, sk.bones[i].name);
            ExpectNear(c.bones[i].position, a.bones[i].position, tol, sk.bones[i].name);
            ++checked;
        }
    }
    // A qualifying bone adds 3, one for each sampled time, so this demands at least two such bones
    // and keeps the loop from passing without comparing anything.
    EXPECT_GT(checked, 3u);
    }
}

TEST(ClipProcessingTest, MirrorNamesPairOnlyReciprocally) {
    rhi::Skeleton sk;
    const char* names[] = {"hand_l", "hand_r", "spine", "l_arm", "r_arm", "LeftFoot", "RightFoot", "arm_L", "arm_r"};
    sk.boneCount = 9;
    for (uint32_t i = 0; i < 9; ++i) sk.bones[i].SetName(names[i]);
    const std::vector<int32_t> map = BuildMirrorMap(sk);
    // The first seven entries hold three pairs and the unpaired spine. "arm_L" and "arm_r" differ
    // in the case of the side letter, so neither finds its counterpart and both map to themselves.
    EXPECT_EQ(map, (std::vector<int32_t>{1, 0, 2, 4, 3, 6, 5, 7, 8}));
    EXPECT_EQ(CountMirrorPairs(map), 3u);
    // The name matches a suffix rule and a prefix rule; each is applied alone, and the suffix
    // result comes first.
    EXPECT_EQ(MirrorNameCandidates("Left_l"), (std::vector<std::string>{"Left_r", "Right_l"}));
    std::string out;
    // A name that is nothing but the suffix is not replaced, since no stem would remain.
    EXPECT_FALSE(ReplaceSuffix("_l", "_l", "_r", out));

    AnimClip clip;
    clip.name = "Walk";
    clip.duration = 0.0f;
    clip.rootMotion = {{0.5f, {1, 0, 2}, 0.3f}};
    clip.channels.push_back({0, {{}}});
    const AnimClip m = MakeMirroredClip(clip, sk, map, 60.0f);
    ASSERT_EQ(m.channels.size(), 2u);  // hand_l and its partner
    EXPECT_EQ(m.channels[1].boneIndex, 1u);
    // The source channel has one key and the clip lasts 0 s, yet the mirrored channel has two.
    EXPECT_EQ(m.channels[0].keys.size(), 2u);
    // Reflection across x = 0 flips only the x component, so (1, 0, 2) becomes (-1, 0, 2), and it
    // reverses the direction of a turn, so the yaw changes sign.
    EXPECT_EQ(m.rootMotion[0].translation, glm::vec3(-1, 0, 2));
    EXPECT_FLOAT_EQ(m.rootMotion[0].yaw, -0.3f);
}

}  // namespace
}  // namespace zorv::anim
