// The clip state machine, masked pose layers and the clip layer stack.

#include <gtest/gtest.h>

#include "anim/ClipLayerStack.h"
#include "anim/ClipStateMachine.h"
#include "anim/PoseLayerStack.h"

namespace zorv::anim {
namespace {

// Bone 0's x equals the clip time times `scale` (keys at 0 and `duration`).
AnimClip TimeClip(float duration, float scale = 1.0f) {
    AnimClip c;
    c.duration = duration;
    rhi::AnimationChannel ch;
    rhi::BoneKeyframe k0, k1;
    k1.time = duration;
    k1.position.x = duration * scale;
    ch.keys = {k0, k1};
    c.channels.push_back(ch);
    return c;
}

Pose TwoBones() {
    Pose p;
    SetIdentityPose(p);
    p.count = 2;
    return p;
}

TEST(ClipStateMachineTest, TransitionsCrossfadeAndLoopingTimes) {
    const AnimClip walk = TimeClip(1.0f), run = TimeClip(1.0f, 10.0f);
    ClipStateMachine sm;
    ClipState& w = sm.AddState("walk", &walk);
    w.speed = 2.0f;
    w.transitions.push_back({"run", 0.5f, {{"speed", 0, 1.0f}}});
    sm.AddState("run", &run);
    sm.SetState("walk");
    AnimParams params;
    sm.Update(1.25f, params);  // 2.5 s of a 1 s loop, and "speed" unset reads 0
    EXPECT_NEAR(sm.CurrentTime(), 0.5f, 1e-5f);
    sm.Update(0.25f, params);  // exactly 1.0 wraps to the loop's start (whole periods are removed)
    EXPECT_NEAR(sm.CurrentTime(), 0.0f, 1e-5f);
    EXPECT_FALSE(sm.Crossfading());
    sm.Update(0.0f, params);
    params["speed"] = 2.0f;
    sm.Update(0.125f, params);  // the transition starts after this update's advance
    ASSERT_TRUE(sm.Crossfading());
    sm.Update(0.25f, params);  // halfway: walk at 0.75, run at 0.25
    Pose p = TwoBones();
    sm.Evaluate(p);
    EXPECT_NEAR(p.bones[0].position.x, 0.5f * 0.75f + 0.5f * 2.5f, 1e-4f);
    sm.Update(0.25f, params);
    EXPECT_EQ(sm.CurrentState(), "run");
    sm.SetState("nowhere");
    Pose q = TwoBones();
    q.bones[0].position.x = 7.0f;
    sm.Update(1.0f, params);
    sm.Evaluate(q);
    EXPECT_EQ(q.bones[0].position.x, 7.0f);

    // A looping state of a vanishing duration wraps without spinning.
    const AnimClip tiny = TimeClip(1e-30f);
    ClipStateMachine t;
    t.AddState("t", &tiny);
    t.SetState("t");
    t.Update(1e6f, params);
    EXPECT_LT(t.CurrentTime(), 1e-29f);
}

TEST(ClipStateMachineTest, MaskedLayersAndClipLayers) {
    BoneMask m;
    m.SetRange(250, 300, true);
    EXPECT_EQ(m.Count(), 6u);
    EXPECT_FALSE(m.Test(300));
    m.SetAll(true);
    EXPECT_EQ(m.Count(), 256u);

    Pose base = TwoBones(), over = TwoBones(), out;
    over.bones[0].position = {4, 0, 0};
    over.bones[1].position = {4, 0, 0};
    PoseLayerStack stack;
    PoseLayer layer;
    layer.pose = &over;
    layer.mask.Set(1, true);
    layer.weight = 1.5f;
    stack.AddLayer(layer);
    stack.Apply(base, out);
    EXPECT_EQ(out.bones[0].position, glm::vec3(0));
    EXPECT_EQ(out.bones[1].position, glm::vec3(4, 0, 0));
    stack.Layers()[0].weight = 0.0f;
    stack.Apply(base, out);
    EXPECT_EQ(out.bones[1].position, glm::vec3(0));

    // Clip layers: the first playable layer is the base; a looping rate-2 layer wraps.
    const AnimClip a = TimeClip(1.0f), b = TimeClip(1.0f, 4.0f);
    ClipLayerStack layers;
    Pose pose = TwoBones();
    layers.Evaluate(0.1f, pose);  // empty: unchanged
    EXPECT_EQ(pose.bones[0].position.x, 0.0f);
    const uint32_t l0 = layers.AddLayer("base", 1);
    layers.SetClip(l0, &a, true);
    layers.Evaluate(0.25f, pose);
    EXPECT_NEAR(pose.bones[0].position.x, 0.25f, 1e-5f);  // an additive first layer acts as the base
    const uint32_t l1 = layers.AddLayer("upper", 0);
    layers.SetClip(l1, &b, true);
    float weights[rhi::kMaxBones];
    rhi::Skeleton sk;
    sk.boneCount = 2;
    sk.bones[0].SetName("root");
    sk.bones[1].SetName("arm");
    sk.bones[1].parent = 0;
    BuildBranchWeights(weights, sk, "arm");
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 1.0f);
    BuildBranchWeights(weights, sk, "root");
    layers.SetBoneWeights(l1, weights);
    layers.SetWeight(l1, 0.5f);
    layers.Evaluate(0.25f, pose);  // base at 0.5 -> 0.5; upper at 0.25 -> 1.0
    EXPECT_NEAR(pose.bones[0].position.x, 0.75f, 1e-5f);

    Pose diff;
    MakeAdditivePose(over, over, diff);
    EXPECT_EQ(diff.bones[0].position, glm::vec3(0));
    EXPECT_NEAR(diff.bones[0].scale.x, 1.0f / 1.0001f, 1e-6f);
}

}  // namespace
}  // namespace zorv::anim
