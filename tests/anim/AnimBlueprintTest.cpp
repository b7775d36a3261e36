// Blueprint documents, the blueprint runtime's state machine and blend nodes,
// and the pose kernel they stand on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/AnimBlueprintInstance.h"
#include "anim/Pose.h"

namespace zorv::anim {
namespace {

using nlohmann::json;

// Bone 0's x position equals the clip time (keys at 0 and `duration`).
rhi::AnimationClip TimeClip(float duration, float scale = 1.0f) {
    rhi::AnimationClip c;
    c.duration = duration;
    rhi::AnimationChannel ch;
    rhi::BoneKeyframe k0, k1;
    k1.time = duration;
    k1.position.x = duration * scale;
    ch.keys = {k0, k1};
    c.channels.push_back(ch);
    return c;
}

struct Rig {
    AnimBlueprint bp;
    AnimBlueprintInstance inst;
    std::unordered_map<std::string, rhi::AnimationClip> clips;
    Pose pose;

    void Bind() {
        inst.clipResolver = [this](const std::string& name) -> const rhi::AnimationClip* {
            auto it = clips.find(name);
            return it == clips.end() ? nullptr : &it->second;
        };
        inst.boneCount = 2;
        Pose bind;
        SetIdentityPose(bind);
        bind.count = 2;
        inst.SetBindPose(bind);
        inst.SetBlueprint(&bp);
    }
    float Step(float dt) {
        inst.Update(dt, pose);
        return pose.bones[0].position.x;
    }
};

TEST(AnimBlueprintTest, DocumentsReadWithTheirDefaultsAndWrongTypesAreRefused) {
    bool ok = false;
    AnimBlueprint empty = AnimBlueprint::FromJson(json::object(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(empty.params.empty() && empty.states.empty() && empty.btNodes.empty());
    EXPECT_EQ(empty.nextBTID, 1u);

    const AnimBlueprint bp = AnimBlueprint::FromJson(
        json::parse(R"({"params": {}, "states": [{"name": "A", "rootBT": 3, "transitions": [{"target": "B"}]}],
                        "btNodes": [{"id": 3, "children": [{"id": 4, "t": 0.5}]}], "nextBTID": 5, "entryState": "A"})"),
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(bp.params.empty());  // an object where an array belongs is ignored
    EXPECT_FLOAT_EQ(bp.states[0].transitions[0].crossfade, 0.2f);
    EXPECT_FLOAT_EQ(bp.btNodes[0].clipSpeed, 1.0f);
    EXPECT_TRUE(bp.btNodes[0].clipLooping);
    EXPECT_FLOAT_EQ(bp.btNodes[0].children[0].t, 0.5f);
    EXPECT_EQ(bp.FindNode(3), &bp.btNodes[0]);
    EXPECT_EQ(bp.FindState("a"), nullptr);

    for (const char* bad : {R"({"entryState": 5})", R"({"states": [5]})", R"({"params": [{"fdef": "x"}]})",
                            R"({"btNodes": [{"children": [{"t": "far"}]}]})", "[]"}) {
        AnimBlueprint::FromJson(json::parse(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(AnimBlueprintTest, ClipTimesLoopOrClampAndCrossfadesBlendLinearly) {
    Rig r;
    r.clips["walk"] = TimeClip(1.0f);
    r.bp.entryState = "A";
    r.bp.states = {{"A", 1, {}}, {"B", 2, {}}};
    r.bp.btNodes = {{1, 0, "walk", 1.0f, true, "", {}}, {2, 0, "walk", 1.0f, false, "", {}}};
    r.Bind();
    for (int i = 0; i < 5; ++i) r.Step(0.5f);
    EXPECT_NEAR(r.pose.bones[0].position.x, 0.5f, 1e-5f);  // 2.5 s of a looping 1 s clip
    EXPECT_EQ(r.pose.count, 2u);

    // A transition without rules starts at once; 0.5 s with steps of 0.125 s ends on the fourth step.
    r.bp.states[0].transitions = {{"B", 0.5f, {}}};
    r.inst.Reset();
    const float expected[] = {0.125f * 0.75f + 0.125f * 0.25f, 0.25f, 0.375f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.Step(0.125f), expected[i], 1e-5f) << i;
        EXPECT_EQ(r.inst.GetStateName(), i < 3 ? "A" : "B") << i;
    }
    for (int i = 0; i < 8; ++i) r.Step(0.25f);
    EXPECT_NEAR(r.pose.bones[0].position.x, 1.0f, 1e-5f);  // the non-looping node holds its end

    // Two states sharing one node: it advances twice per frame during the crossfade.
    Rig s;
    s.clips["walk"] = TimeClip(10.0f);
    s.bp.entryState = "A";
    s.bp.states = {{"A", 1, {{"B", 1.0f, {}}}}, {"B", 1, {}}};
    s.bp.btNodes = {{1, 0, "walk", 1.0f, true, "", {}}};
    s.Bind();
    s.Step(0.1f);
    EXPECT_NEAR(s.inst.clipTimes[1], 0.2f, 1e-5f);
}

TEST(AnimBlueprintTest, RulesAndBlendNodesReadTheParameters) {
    Rig r;
    r.clips["zero"] = TimeClip(1.0f, 0.0f);
    rhi::AnimationClip one = TimeClip(1.0f);
    one.channels[0].keys[0].position.x = 1.0f;
    r.clips["one"] = one;
    rhi::AnimationClip three = TimeClip(1.0f);
    three.channels[0].keys[0].position.x = three.channels[0].keys[1].position.x = 3.0f;
    r.clips["three"] = three;
    r.bp.entryState = "S";
    r.bp.states = {{"S", 10, {{"T", 0.0f, {{"Gate", 1, 1.0f, 0, false}}}}}, {"T", 11, {}}};
    r.bp.btNodes = {{10, 1, "", 1, true, "v", {{3, 3.0f}, {1, 0.0f}, {2, 1.0f}}},
                    {1, 0, "zero", 0, true, "", {}},
                    {2, 0, "one", 0, true, "", {}},
                    {3, 0, "three", 0, true, "", {}},
                    {11, 2, "", 1, true, "flag", {{1, 0}, {2, 0}}}};
    r.Bind();
    // "Gate" < 1 keeps S while Gate is 5; once unset it reads 0 and the rule holds.
    r.inst.params.floats["Gate"] = 5.0f;
    r.inst.params.floats["v"] = 2.0f;
    EXPECT_NEAR(r.Step(0.0f), 2.0f, 1e-5f);  // halfway between children at 1 and 3
    r.inst.params.floats["v"] = -5.0f;
    EXPECT_NEAR(r.Step(0.0f), 0.0f, 1e-5f);
    r.inst.params.floats["v"] = 7.0f;
    EXPECT_NEAR(r.Step(0.0f), 3.0f, 1e-5f);
    r.inst.params.floats.erase("Gate");
    r.Step(0.01f);  // a crossfade of 0 completes within one step of at least 1 ms
    EXPECT_EQ(r.inst.GetStateName(), "T");
    EXPECT_NEAR(r.Step(0.0f), 0.0f, 1e-5f);
    r.inst.params.bools["flag"] = true;
    EXPECT_NEAR(r.Step(0.0f), 1.0f, 1e-5f);
}

TEST(AnimBlueprintTest, CyclesAndMissingPiecesGiveTheIdentityPose) {
    Rig r;
    r.clips["one"] = TimeClip(1.0f);
    r.bp.entryState = "S";
    r.bp.states = {{"S", 1, {}}};
    // 1 -> 2 -> 1 through single children, and a layered node that contains itself.
    r.bp.btNodes = {{1, 2, "", 1, true, "", {{2, 0}}}, {2, 1, "", 1, true, "", {{1, 0}}}};
    r.Bind();
    r.pose.bones[0].position.x = 9.0f;
    r.Step(0.1f);
    EXPECT_EQ(r.pose.bones[0].position.x, 0.0f);
    EXPECT_EQ(r.pose.count, 2u);
    r.bp.btNodes = {{1, 4, "", 1, true, "", {{1, 0}, {1, 0}}}};
    r.Step(0.1f);
    EXPECT_EQ(r.pose.bones[0].position.x, 0.0f);
    r.bp.entryState = "nowhere";
    r.inst.Reset();
    r.Step(0.1f);
    EXPECT_EQ(r.pose.count, 2u);
    r.inst.SetBlueprint(nullptr);
    r.Step(0.1f);
    EXPECT_EQ(r.pose.count, 2u);
}

TEST(PoseTest, SamplingBlendingAndSkinning) {
    rhi::AnimationClip c = TimeClip(2.0f);
    c.channels[0].keys.push_back(c.channels[0].keys.back());  // equal times at the end
    rhi::AnimationChannel far;
    far.boneIndex = 5;
    far.keys.resize(1);
    far.keys[0].position = glm::vec3(7);
    c.channels.push_back(far);
    Pose p;
    SetIdentityPose(p);
    p.count = 2;
    SampleClipPose(c, -1.0f, p);
    EXPECT_EQ(p.bones[0].position.x, 0.0f);
    SampleClipPose(c, 5.0f, p);
    EXPECT_EQ(p.bones[0].position.x, 2.0f);
    SampleClipPose(c, 0.5f, p);
    EXPECT_FLOAT_EQ(p.bones[0].position.x, 0.5f);
    EXPECT_EQ(p.bones[5].position, glm::vec3(0));  // above the count: untouched

    Pose q = p;
    q.bones[0].position.x = 10.0f;
    Pose a = p;
    BlendPoses(a, q, 1.5f);
    EXPECT_FLOAT_EQ(a.bones[0].position.x, 10.0f);
    Pose b = p;
    AddPose(b, q, 0.0f);
    EXPECT_FLOAT_EQ(b.bones[0].position.x, p.bones[0].position.x);

    rhi::Skeleton sk;
    sk.boneCount = 2;
    sk.bones[0].parent = 1;  // a parent after its child counts as a root
    sk.bones[1].parent = 0;
    sk.inverseBindMatrices[0] = sk.inverseBindMatrices[1] = glm::mat4(1.0f);
    Pose local;
    SetIdentityPose(local);
    local.count = 2;
    local.bones[0].position = glm::vec3(1, 0, 0);
    local.bones[1].position = glm::vec3(0, 2, 0);
    glm::mat4 out[2];
    ComputeSkinningMatrices(local, sk, out);
    EXPECT_EQ(glm::vec3(out[0][3]), glm::vec3(1, 0, 0));
    EXPECT_EQ(glm::vec3(out[1][3]), glm::vec3(1, 2, 0));
    EXPECT_EQ(FindBone(sk, ""), 0);
}

}  // namespace
}  // namespace zorv::anim
