// The pose kernel against hand-computed values on a real rig and on small clips.

#include <gtest/gtest.h>

#include <cstring>

#include "anim/MorphTargets.h"
#include "anim/Pose.h"
#include "tests/anim/AnimTestModels.h"

namespace zorv::anim {
namespace {

// A curve point as the model file stores it: the bit patterns of its time and value.
rhi::AnimationCurvePoint MakeCurvePoint(float time, float value) {
    rhi::AnimationCurvePoint p;
    std::memcpy(&p.a, &time, sizeof time);
    std::memcpy(&p.b, &value, sizeof value);
    return p;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(PoseRuntimeTest, SamplingAndBlendingARealClipMatchHandComputedPoses) {
    ZORV_REQUIRE_TEST_MODELS();
    test::ScratchDir dir;
    const rhi::ModelData rig = test::LoadRiggedFbx(dir);
    ASSERT_TRUE(rig.loaded && !rig.clips.empty());
    const AnimClip& clip = rig.clips[0];
    // A track with at least three keys: sample between keys 1 and 2 at 25 %.
    const rhi::AnimationChannel* ch = nullptr;
    for (const auto& c : clip.channels)
        if (c.keys.size() >= 3 && c.keys[2].time > c.keys[1].time) ch = &c;
    ASSERT_NE(ch, nullptr);
    const rhi::BoneKeyframe& k1 = ch->keys[1];
    const rhi::BoneKeyframe& k2 = ch->keys[2];
    const float t = k1.time + 0.25f * (k2.time - k1.time);

    Pose bind;
    SetBindPose(bind, rig.skeleton);
    ASSERT_EQ(bind.count, rig.skeleton.boneCount);
    Pose a = bind;
    SampleClipPose(clip, t, a);
    const Transform& s = a.bones[ch->boneIndex];
    ExpectNear(s.position, k1.position + 0.25f * (k2.position - k1.position), 1e-3f);
    ExpectNear(s.scale, k1.scale + 0.25f * (k2.scale - k1.scale), 1e-5f);
    const glm::quat r = glm::slerp(k1.rotation, glm::dot(k1.rotation, k2.rotation) < 0 ? -k2.rotation : k2.rotation, 0.25f);
    EXPECT_NEAR(std::fabs(glm::dot(s.rotation, r)), 1.0f, 1e-5f);
    // Before the first key and after the last: the end keys exactly.
    Pose edge = bind;
    SampleClipPose(clip, -5.0f, edge);
    EXPECT_EQ(edge.bones[ch->boneIndex].position, ch->keys.front().position);
    SampleClipPose(clip, clip.duration + 5.0f, edge);
    EXPECT_EQ(edge.bones[ch->boneIndex].position, ch->keys.back().position);

    // Blending the sampled pose with the bind pose by 0.4 moves each position 40 % of the way.
    Pose blended = a;
    BlendPoses(blended, bind, 0.4f);
    for (uint32_t i = 0; i < bind.count; ++i)
        ExpectNear(blended.bones[i].position, a.bones[i].position + 0.4f * (bind.bones[i].position - a.bones[i].position),
                   1e-3f);

    // With inverse binds rebuilt from the bind transforms, the bind pose skins to identity and
    // the model-space pose agrees with the skinning chain.
    rhi::Skeleton sk = rig.skeleton;
    ComputeInverseBindMatrices(sk);
    static glm::mat4 skin[rhi::kMaxBones];
    ComputeSkinningMatrices(bind, sk, skin);
    for (uint32_t i = 0; i < bind.count; ++i)
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) ASSERT_NEAR(skin[i][c][rr], c == rr ? 1.0f : 0.0f, 1e-3f) << i;
    Pose model;
    LocalToModel(a, sk, model);
    ComputeSkinningMatrices(a, sk, skin);
    for (uint32_t i = 0; i < a.count; ++i) {
        const glm::vec3 viaMatrices(skin[i] * glm::inverse(sk.inverseBindMatrices[i])[3]);
        ExpectNear(model.bones[i].position, viaMatrices, 1e-2f);
    }
}

TEST(PoseRuntimeTest, TransformAlgebraAndInverseBindOfOneBone) {
    Transform t;
    t.position = {1, 2, 3};
    t.rotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 1, 0)));
    t.scale = {2, 2, 2};
    const glm::vec3 p(0.5f, -1, 4);
    ExpectNear(TransformPoint(InverseTransform(t), TransformPoint(t, p)), p, 1e-4f);
    ExpectNear(TransformPoint(ComposeTransforms(t, t), p), TransformPoint(t, TransformPoint(t, p)), 1e-4f);

    rhi::Skeleton sk;
    sk.boneCount = 1;
    sk.bones[0].position = {0, 1, 0};
    ComputeInverseBindMatrices(sk);
    ExpectNear(glm::vec3(sk.inverseBindMatrices[0][3]), {0, -1, 0}, 1e-6f);
    sk.boneCount = 3;
    sk.bones[0].SetName("pelvis");
    sk.bones[1].SetName("spine_01");
    sk.bones[2].SetName("pelvis");
    EXPECT_EQ(FindBone(sk, "pelvis"), 0);
    EXPECT_EQ(FindBone(sk, "Pelvis"), -1);
    EXPECT_EQ(FindBone(sk, "spine"), -1);
}

TEST(PoseRuntimeTest, RootMotionOverALoopComposesTheWrappedPieces) {
    AnimClip clip;
    clip.duration = 1.0f;
    clip.looping = true;
    // Walks 2 m along +Z and turns a quarter over the loop.
    clip.rootMotion = {{0.0f, {0, 0, 0}, 0.0f}, {1.0f, {0, 0, 2}, 1.5707964f}};
    const RootDelta whole = RootMotionDelta(clip, 0.9f, 0.3f);
    const RootDelta expected =
        ComposeRoot(RootMotionBetween(clip.rootMotion, 0.9f, 1.0f), RootMotionBetween(clip.rootMotion, 0.0f, 0.2f));
    ExpectNear(whole.position, expected.position, 1e-5f);
    EXPECT_NEAR(whole.yaw, 0.3f * 1.5707964f, 1e-5f);
    // A full loop gives the clip's whole displacement; two loops compose it twice.
    const RootDelta one = RootMotionDelta(clip, 0.0f, 1.0f);
    ExpectNear(one.position, {0, 0, 2}, 1e-5f);
    const RootDelta two = RootMotionDelta(clip, 0.0f, 2.0f);
    ExpectNear(two.position, ComposeRoot(one, one).position, 1e-4f);
    clip.looping = false;
    ExpectNear(RootMotionDelta(clip, 0.5f, 5.0f).position, RootMotionBetween(clip.rootMotion, 0.5f, 1.0f).position, 1e-6f);
    clip.rootMotion.clear();
    EXPECT_EQ(RootMotionDelta(clip, 0.0f, 1.0f).position, glm::vec3(0));
}

TEST(PoseRuntimeTest, CurvesSpringsAndRotationVectors) {
    rhi::AnimationCurve c;
    c.id = 7;
    EXPECT_EQ(EvaluateCurve(c, 1.0f), 0.0f);
    c.points = {MakeCurvePoint(0.0f, 1.0f), MakeCurvePoint(2.0f, 3.0f)};
    EXPECT_FLOAT_EQ(EvaluateCurve(c, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(EvaluateCurve(c, 9.0f), 3.0f);
    CurveValues v;
    EXPECT_EQ(v.Set(3, 1.0f), 0u);
    EXPECT_EQ(v.Set(3, 2.0f), 0u);
    EXPECT_EQ(v.values[0], 2.0f);
    for (uint32_t id = 10; id < 25; ++id) v.Set(id, 0.0f);
    EXPECT_EQ(v.count, 16u);
    EXPECT_EQ(v.Set(99, 1.0f), 16u);

    glm::vec3 x(1, 0, 0), vel(0);
    DecaySpringDamper(x, vel, 0.2f, 0.0f);
    EXPECT_EQ(x, glm::vec3(1, 0, 0));
    EXPECT_EQ(QuatToScaledAngleAxis(glm::quat(1, 0, 0, 0)), glm::vec3(0));
    const glm::quat q = glm::angleAxis(1.2f, glm::vec3(0, 1, 0));
    ExpectNear(QuatToScaledAngleAxis(q), QuatToScaledAngleAxis(-q), 1e-6f);
    ExpectNear(QuatToScaledAngleAxis(q), {0, 1.2f, 0}, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(ScaledAngleAxisToQuat({0, 1.2f, 0}), q)), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace zorv::anim

namespace zorv::anim {
namespace {

// Clip curves drive the weights: a short target moves only its first vertices.
TEST(MorphTargetsTest, CurveWeightsMoveTheTargetsVertices) {
    const std::vector<MorphTarget> targets = {{"smile", {{0, 1, 0}}}, {"blink", {{1, 0, 0}, {1, 0, 0}}}};
    EXPECT_EQ(FindMorphTarget(targets, "blink"), 1);
    EXPECT_EQ(FindMorphTarget(targets, "Blink"), -1);
    AnimClip clip;
    rhi::AnimationCurve c;
    c.id = 1;
    c.points = {MakeCurvePoint(0.0f, 0.0f), MakeCurvePoint(1.0f, 2.0f)};
    clip.curves.push_back(c);
    rhi::AnimationCurve far;
    far.id = 9;  // no such target: ignored
    far.points = {MakeCurvePoint(0.0f, 5.0f)};
    clip.curves.push_back(far);
    CurveValues w;
    EvaluateCurves(clip, 0.25f, w);
    ASSERT_EQ(w.count, 2u);
    const glm::vec3 base[3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};
    glm::vec3 out[3];
    ApplyMorphTargets(base, 3, targets, w, out);
    EXPECT_EQ(out[0], glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(out[1], glm::vec3(0.5f, 0, 1));
    EXPECT_EQ(out[2], base[2]);
    w.Clear();
    w.Set(0, 0.0f);
    ApplyMorphTargets(base, 3, targets, w, out);
    EXPECT_EQ(out[0], base[0]);
}

}  // namespace
}  // namespace zorv::anim
