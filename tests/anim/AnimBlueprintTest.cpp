// Blueprint documents, the blueprint runtime's state machine and blend nodes,
// and the pose kernel they stand on.

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/AnimBlueprintInstance.h"
#include "anim/Pose.h"
#include "anim/PoseOps.h"
#include "tests/core/CapturedLog.h"

namespace zorv::anim {
namespace {

using nlohmann::json;

// Bone 0's x position equals the clip time (keys at 0 and `duration`).
rhi::AnimationClip TimeClip(float duration, float scale = 1.0f) {
    // The second key lies at x = duration * scale, so a scale of 0 gives a clip that holds the
    // bone at the origin while its time still runs.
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

// Holds everything one instance needs to run. After Bind the instance keeps a pointer to bp and a
// resolver that captures this, so a Rig must not be copied or moved from then on. The pointer also
// lets tests edit bp between steps without binding again.
struct Rig {
    AnimBlueprint bp;
    AnimBlueprintInstance inst;
    std::unordered_map<std::string, rhi::AnimationClip> clips;
    Pose pose;

    void Bind() {
        inst.clipResolver = [this](const std::string& name) -> const rhi::AnimationClip* {
            auto it = clips.find(name);
            // The address of a map element stays valid when other clips are added, and null tells
            // the instance that the clip is unknown.
            return it == clips.end() ? nullptr : &it->second;
        };
        // Two bones while TimeClip moves only bone 0: bone 1 shows what happens to a bone the clip
        // has no channel for.
        inst.boneCount = 2;
        Pose bind;
        SetIdentityPose(bind);
        bind.count = 2;
        inst.SetBindPose(bind);
        inst.SetBlueprint(&bp);
    }
    // Runs one frame and returns bone 0's x, which for an unscaled TimeClip reads as the clip
    // time.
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
    // Node ids are handed out from 1.
    EXPECT_EQ(empty.nextBTID, 1u);

    // Child 4 and state "B" do not exist in this document, yet it loads: dangling references are
    // left for the runtime to deal with.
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
    // Comparing addresses shows that the lookup returns the stored node itself and not a copy.
    EXPECT_EQ(bp.FindBTNode(3), &bp.btNodes[0]);
    // State names are case-sensitive.
    EXPECT_EQ(bp.FindState("a"), nullptr);

    // One wrong type at any depth refuses the document, down to a child's t. The last entry has an
    // array where the root object belongs.
    for (const char* bad : {R"({"entryState": 5})", R"({"states": [5]})", R"({"params": [{"fdef": "x"}]})",
                            R"({"btNodes": [{"children": [{"t": "far"}]}]})", "[]"}) {
        std::string why;
        AnimBlueprint::FromJson(json::parse(bad), &ok, &why);
        EXPECT_FALSE(ok) << bad;
        // rfind with position 0 can only match at the start, so this tests the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(why.rfind("a value of the wrong type: ", 0), 0u) << why;
    }

    // Numbers beyond a member's range read without undefined conversions: floats clamp.
    const AnimBlueprint huge = AnimBlueprint::FromJson(
        json::parse(R"({"nextBTID": 1e36, "params": [{"fdef": -1e300, "idef": 1e20}],
                        "btNodes": [{"id": 4.5, "clipSpeed": 1e300}]})"),
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(huge.params[0].fdef, std::numeric_limits<float>::lowest());
    // Fractions are cut off: 4.5 reads as id 4.
    EXPECT_EQ(huge.btNodes[0].id, 4u);
    EXPECT_EQ(huge.btNodes[0].clipSpeed, std::numeric_limits<float>::max());
}

TEST(AnimBlueprintTest, ClipTimesLoopOrClampAndCrossfadesBlendLinearly) {
    Rig r;
    r.clips["walk"] = TimeClip(1.0f);
    r.bp.entryState = "A";
    // A state is its name, the id of its root node and its transitions.
    r.bp.states = {{"A", 1, {}}, {"B", 2, {}}};
    // A node is its id, type, clip, speed, looping flag, parameter and children. The two nodes
    // differ in looping alone.
    r.bp.btNodes = {{1, 0, "walk", 1.0f, true, "", {}}, {2, 0, "walk", 1.0f, false, "", {}}};
    r.Bind();
    for (int i = 0; i < 5; ++i) r.Step(0.5f);
    EXPECT_NEAR(r.pose.bones[0].position.x, 0.5f, 1e-5f);  // 2.5 s of a looping 1 s clip
    // The count comes from the instance's two bones, although the clip animates one.
    EXPECT_EQ(r.pose.count, 2u);

    // A transition without rules starts at once; 0.5 s with steps of 0.125 s ends on the fourth step.
    r.bp.states[0].transitions = {{"B", 0.5f, {}}};
    // Reset returns to the entry state and sets the clip times back to zero; otherwise the first
    // expected value could not be 0.125.
    r.inst.Reset();
    // After the first step the crossfade weight is 0.125 / 0.5 = 0.25. Both nodes have advanced by
    // the same amount, so the blend reads the plain clip time whatever the weight is.
    const float expected[] = {0.125f * 0.75f + 0.125f * 0.25f, 0.25f, 0.375f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.Step(0.125f), expected[i], 1e-5f) << i;
        // The old state's name is reported until the crossfade is complete, at 4 * 0.125 = 0.5 s.
        EXPECT_EQ(r.inst.GetStateName(), i < 3 ? "A" : "B") << i;
    }
    // B's node stands at 0.5 s and gets 2 s more, well past the end of its 1 s clip.
    for (int i = 0; i < 8; ++i) r.Step(0.25f);
    EXPECT_NEAR(r.pose.bones[0].position.x, 1.0f, 1e-5f);  // the non-looping node holds its end

    // Two states sharing one node: it advances twice per frame during the crossfade.
    Rig s;
    // Ten seconds long, so looping cannot disturb the reading.
    s.clips["walk"] = TimeClip(10.0f);
    s.bp.entryState = "A";
    s.bp.states = {{"A", 1, {{"B", 1.0f, {}}}}, {"B", 1, {}}};
    s.bp.btNodes = {{1, 0, "walk", 1.0f, true, "", {}}};
    s.Bind();
    s.Step(0.1f);
    // clipTimes is keyed by node id, so the clock belongs to the node and not to the state: A and
    // B each add 0.1 s.
    EXPECT_NEAR(s.inst.clipTimes[1], 0.2f, 1e-5f);
}

TEST(AnimBlueprintTest, RulesAndBlendNodesReadTheParameters) {
    Rig r;
    r.clips["zero"] = TimeClip(1.0f, 0.0f);
    rhi::AnimationClip one = TimeClip(1.0f);
    // TimeClip(1) already ends at x = 1; raising the first key to 1 as well makes the clip
    // constant, so the blended x shows the weights directly.
    one.channels[0].keys[0].position.x = 1.0f;
    r.clips["one"] = one;
    rhi::AnimationClip three = TimeClip(1.0f);
    three.channels[0].keys[0].position.x = three.channels[0].keys[1].position.x = 3.0f;
    r.clips["three"] = three;
    r.bp.entryState = "S";
    // The rule compares "Gate" with 1.0 by operator 1, which is less-than. The last two values are
    // the integer and boolean operands, which this rule does not need.
    r.bp.states = {{"S", 10, {{"T", 0.0f, {{"Gate", 1, 1.0f, 0, false}}}}}, {"T", 11, {}}};
    // Node 10 blends along "v" and node 11 chooses by "flag". Node 10's children are listed out of
    // order on purpose, at 3, 0 and 1: the blend has to find the neighbours of "v" by value and
    // not by list position. The clips have speed 0 so that time plays no part.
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
    // Below the lowest child and above the highest one the blend holds the end child instead of
    // extrapolating.
    r.inst.params.floats["v"] = -5.0f;
    EXPECT_NEAR(r.Step(0.0f), 0.0f, 1e-5f);
    r.inst.params.floats["v"] = 7.0f;
    EXPECT_NEAR(r.Step(0.0f), 3.0f, 1e-5f);
    r.inst.params.floats.erase("Gate");
    r.Step(0.01f);  // a crossfade of 0 completes within one step of at least 1 ms
    EXPECT_EQ(r.inst.GetStateName(), "T");
    // With "flag" unset the node takes its first child, "zero"; setting it to true selects the
    // second, "one".
    EXPECT_NEAR(r.Step(0.0f), 0.0f, 1e-5f);
    r.inst.params.bools["flag"] = true;
    EXPECT_NEAR(r.Step(0.0f), 1.0f, 1e-5f);
}

// A missing state, node or clip gives the reference pose (the bind shape), not identity
// transforms that would collapse the mesh at the origin.
TEST(AnimBlueprintTest, CyclesAndMissingPiecesGiveTheReferencePose) {
    Rig r;
    r.clips["one"] = TimeClip(1.0f);
    r.bp.entryState = "S";
    r.bp.states = {{"S", 1, {}}};
    // 1 -> 2 -> 1 through single children (built in code: documents with cycles are refused at load).
    r.bp.btNodes = {{1, 2, "", 1, true, "", {{2, 0}}}, {2, 1, "", 1, true, "", {{1, 0}}}};
    r.Bind();
    Pose bind;
    // This bind pose differs from identity in both bones, so the checks can tell the reference
    // pose from a pose that was merely reset. It replaces the identity one that Bind set.
    SetIdentityPose(bind);
    bind.count = 2;
    bind.bones[0].position = glm::vec3(0, 4, 0);
    bind.bones[1].position = glm::vec3(0, 1, 0);
    r.inst.SetBindPose(bind);
    // Leaves a stale value in the output: an update that returned early without writing the pose
    // would still show 9 here.
    r.pose.bones[0].position.x = 9.0f;
    r.Step(0.1f);
    EXPECT_EQ(r.pose.bones[0].position, glm::vec3(0, 4, 0));
    EXPECT_EQ(r.pose.count, 2u);
    // Node 1 names itself as both children. The step has to end, and again gives the bind pose.
    r.bp.btNodes = {{1, 4, "", 1, true, "", {{1, 0}, {1, 0}}}};
    r.Step(0.1f);
    EXPECT_EQ(r.pose.bones[1].position, glm::vec3(0, 1, 0));
    // A clip the resolver does not know, and an additive layer of that clip: the base stays unmoved.
    r.bp.btNodes = {{1, 0, "absent", 1, true, "", {}}};
    r.Step(0.1f);
    EXPECT_EQ(r.pose.bones[0].position, glm::vec3(0, 4, 0));
    // Node 1 is of type 3: its first child is the base and its second the additive layer. At time
    // 0 the base clip has bone 0 at the origin, and bone 1, which it does not key, stays at its
    // bind position.
    r.bp.btNodes = {{1, 3, "", 1, true, "", {{2, 0}, {3, 0}}}, {2, 0, "one", 1, true, "", {}},
                    {3, 0, "absent", 1, true, "", {}}};
    r.Step(0.0f);
    EXPECT_EQ(r.pose.bones[1].position, glm::vec3(0, 1, 0));  // a missing layer adds nothing
    r.bp.entryState = "nowhere";
    // The entry state is taken up on a reset; without it the instance would go on in "S".
    r.inst.Reset();
    r.Step(0.1f);
    EXPECT_EQ(r.pose.count, 2u);
    EXPECT_EQ(r.pose.bones[0].position, glm::vec3(0, 4, 0));
    // Even without a blueprint an update delivers a pose of full bone count, so skinning still
    // gets both bones.
    r.inst.SetBlueprint(nullptr);
    r.Step(0.1f);
    EXPECT_EQ(r.pose.count, 2u);
}

TEST(AnimBlueprintTest, ClipsOfUnusableDurationAreRefusedWithAWarning) {
    // Not only the non-finite values are refused: 3601 s shows that there is an upper bound for
    // ordinary numbers too.
    for (const float d : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3601.0f,
                          1e30f}) {
        test::CapturedLog log;
        Rig r;
        r.clips["bad"] = TimeClip(1.0f);
        // Only the duration is spoilt. The keys stay at 0 and 1 s, so a clip sampled in spite of
        // it would move x away from 0.
        r.clips["bad"].duration = d;
        r.clips["bad"].name = "bad";
        r.bp.entryState = "S";
        r.bp.states = {{"S", 1, {}}};
        r.bp.btNodes = {{1, 0, "bad", 1, true, "", {}}};
        r.Bind();
        r.Step(0.5f);
        // The second step asks for the same clip again, and the warning must still be counted
        // once.
        r.Step(0.5f);
        // Bind set an identity bind pose, so the reference pose reads as x = 0.
        EXPECT_EQ(r.pose.bones[0].position.x, 0.0f) << d;
        EXPECT_EQ(log.Count("clip 'bad' refused"), 1u) << d << log.Dump();
    }
}

TEST(AnimBlueprintTest, DocumentsWithCyclesOrEscapingClipPathsAreRefusedAtLoad) {
    struct Case {
        const char* doc;
        bool ok;
        const char* message;
    };
    // Cycles are looked for from every node by descent, through indirect links and direct ones.
    // Clip paths are judged by their form: absolute paths, drive letters and climbing out through
    // parent folders are refused, while a bare clip name such as "Run" is allowed.
    const Case cases[] = {
        {R"({"btNodes": [{"id": 1, "type": 1, "children": [{"id": 2}]}, {"id": 2, "type": 1, "children": [{"id": 1}]}]})",
         false, "node 1 is its own descendant"},
        {R"({"btNodes": [{"id": 5, "type": 4, "children": [{"id": 5}]}]})", false, "node 5 is its own descendant"},
        // A diamond (two parents share a child) is no cycle; nor is a child that does not exist.
        {R"({"btNodes": [{"id": 1, "type": 4, "children": [{"id": 2}, {"id": 3}]}, {"id": 2, "children": [{"id": 3}]},
                         {"id": 3}, {"id": 4, "children": [{"id": 9}]}]})",
         true, ""},
        {R"({"btNodes": [{"id": 1, "clipPath": "/etc/passwd#x"}]})", false, "clip path '/etc/passwd#x' leaves"},
        {R"({"btNodes": [{"id": 1, "clipPath": "Assets/../../secret.fbx#Walk"}]})", false, "leaves the project root"},
        {R"({"btNodes": [{"id": 1, "clipPath": "C:\\models\\a.fbx"}]})", false, "leaves the project root"},
        {R"({"btNodes": [{"id": 1, "clipPath": "Assets/Characters/hero.fbx#Walk"}, {"id": 2, "clipPath": "Run"}]})",
         true, ""},
    };
    for (const Case& c : cases) {
        test::CapturedLog log;
        // Starts as the opposite of the expected result, so the check fails if the loader never
        // writes it.
        bool ok = !c.ok;
        std::string why;
        const AnimBlueprint bp = AnimBlueprint::FromJson(json::parse(c.doc), &ok, &why);
        EXPECT_EQ(ok, c.ok) << c.doc;
        if (!c.ok) {
            // A refused document yields an empty blueprint, not the part that was read before the
            // fault was found.
            EXPECT_TRUE(bp.btNodes.empty());
            EXPECT_TRUE(log.Contains(c.message)) << log.Dump();
            // The caller is told the same cause the warning gives.
            EXPECT_NE(why.find(c.message), std::string::npos) << why;
        }
    }
}

TEST(AnimBlueprintTest, WrittenDocumentsReadBackEqualAndTheDefaultHasOneOfEach) {
    const AnimBlueprint def = AnimBlueprint::MakeDefault();
    const json doc = def.ToJson();
    EXPECT_EQ(doc["type"], "animBlueprint");
    // Node 1 is taken by the default's own clip node, so the next free id is 2.
    EXPECT_EQ(doc["nextBTID"], 2u);
    EXPECT_EQ(doc["states"][0]["rootBT"], 1u);
    EXPECT_EQ(doc["params"].size(), 1u);
    EXPECT_EQ(doc["btNodes"][0]["clipPath"], "Assets/Anim/Idle.zorvanim");

    AnimBlueprint bp = def;
    // The fields are the name, the type, and then the float, boolean and integer defaults. Each
    // gets an unusual value, so a lost field shows.
    bp.params.push_back({"Jump", 1, 0.5f, true, -3});
    bp.states[0].transitions.push_back({"Air", 0.35f, {{"Jump", 4, 0.0f, 7, true}}});
    bp.AddBTNode({0, 1, "", 1.0f, true, "Speed", {{1, 0.25f}}});
    bool ok = false;
    // Passing through text and not just the json object also tests that the numbers survive
    // printing and parsing.
    const AnimBlueprint back = AnimBlueprint::FromJson(json::parse(bp.ToJson().dump()), &ok);
    ASSERT_TRUE(ok);
    // Equal documents alone would not reveal a field that ToJson leaves out, as it would be absent
    // from both sides. The checks that follow read some fields directly for that reason.
    EXPECT_EQ(back.ToJson(), bp.ToJson());
    EXPECT_TRUE(back.states[0].transitions[0].rules[0].bv);
    EXPECT_EQ(back.params[1].idef, -3);
    EXPECT_FLOAT_EQ(back.btNodes[1].children[0].t, 0.25f);
}

TEST(AnimBlueprintTest, OverlayAndPostProcessRunAfterTheStateMachine) {
    Rig r;
    // Long enough not to loop during the test, so the base x is simply the elapsed time.
    r.clips["base"] = TimeClip(10.0f);
    r.bp.entryState = "S";
    r.bp.states = {{"S", 1, {}}};
    r.bp.btNodes = {{1, 0, "base", 1, true, "", {}}};
    r.Bind();
    // An overlay holding bone 0 at x = 8 blends in over 0.25 s.
    rhi::AnimationClip hold = TimeClip(1.0f);
    hold.channels[0].keys[0].position.x = hold.channels[0].keys[1].position.x = 8.0f;
    OverlayAsset asset;
    // The asset only points at the clip, so both locals must outlive the overlay's playback.
    asset.clip = &hold;
    asset.blendIn = 0.25f;
    asset.blendOut = 0.5f;
    std::vector<std::string> fired;
    asset.notifies = {{"hit", 0.2f}};
    r.inst.overlay.onNotify = [&](const OverlayNotify& n) { fired.push_back(n.name); };
    // Without an asset there is nothing to play, and the call says so by returning false.
    EXPECT_FALSE(r.inst.PlayOverlay(nullptr, 0.0f));
    ASSERT_TRUE(r.inst.PlayOverlay(&asset, 0.0f));
    // The weight is 0.1 / 0.25 = 0.4, so x moves 0.4 of the way from the base to 8.
    const float x = r.Step(0.1f);  // base at 0.1, overlay weight 0.4
    EXPECT_NEAR(x, 0.1f + 0.4f * (8.0f - 0.1f), 1e-4f);
    r.Step(0.1f);
    r.Step(0.1f);
    // After 0.3 s the blend-in of 0.25 s is over and the weight stops at 1.
    EXPECT_FLOAT_EQ(r.inst.overlay.GetWeight(), 1.0f);
    // The 0.2 s mark is passed once in three steps, so the notify fires once and not on each later
    // frame.
    EXPECT_EQ(fired, std::vector<std::string>{"hit"});
    r.inst.StopOverlay();
    // 0.6 s outlasts the blend-out of 0.5 s. The overlay stays active while it fades and ends only
    // after that.
    for (int i = 0; i < 6; ++i) r.Step(0.1f);
    EXPECT_FALSE(r.inst.overlay.IsActive());

    // Post-process ops need a skeleton; with one, a replace override at weight 0.5 moves halfway.
    PoseOp op;
    op.kind = static_cast<uint8_t>(PoseOpKind::BoneTransform);
    op.bone = 1;
    op.mode = static_cast<uint8_t>(PoseOpMode::Replace);
    op.affectTranslation = true;
    op.translation = glm::vec3(0, 1, 0);
    op.weight = 0.5f;
    AddPoseOp(r.inst.postProcessOps, op);
    r.Step(0.0f);
    // The op is already in the list but has no effect yet, as no skeleton is set.
    EXPECT_EQ(r.pose.bones[1].position, glm::vec3(0));
    rhi::Skeleton sk;
    sk.boneCount = 2;
    r.inst.postProcessSkeleton = &sk;
    r.Step(0.0f);
    // Replace at weight 0.5 mixes (0, 0, 0) and (0, 1, 0) evenly.
    EXPECT_EQ(r.pose.bones[1].position, glm::vec3(0, 0.5f, 0));
}

TEST(PoseOpsTest, BoneTransformChannelsAndSkippedOps) {
    rhi::Skeleton sk;
    sk.boneCount = 1;
    // In mode 0 the offset is added and the scale multiplied, both in proportion to the weight;
    // mode 1 mixes towards the given values, so at 0.5 the position (1, 0, 0) becomes (0.5, 0.5,
    // 0). A weight of 2 acts as 1. The rows that keep the start values are skipped ops: weight 0,
    // disabled, or a bone outside the skeleton, where index 1 is already one past the end.
    struct Case {
        uint8_t mode;
        float weight;
        bool enabled;
        int32_t bone;
        glm::vec3 position;
        glm::vec3 scale;
    };
    // Start at (1, 0, 0), unit scale; offset (0, 1, 0) and scale factor 2.
    const Case cases[] = {
        {0, 1.0f, true, 0, {1, 1, 0}, {2, 2, 2}},
        {0, 0.5f, true, 0, {1, 0.5f, 0}, {1.5f, 1.5f, 1.5f}},
        {1, 0.5f, true, 0, {0.5f, 0.5f, 0}, {1.5f, 1.5f, 1.5f}},
        {0, 2.0f, true, 0, {1, 1, 0}, {2, 2, 2}},
        {0, 0.0f, true, 0, {1, 0, 0}, {1, 1, 1}},
        {0, 1.0f, false, 0, {1, 0, 0}, {1, 1, 1}},
        {0, 1.0f, true, 1, {1, 0, 0}, {1, 1, 1}},
        {0, 1.0f, true, -1, {1, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        Pose p;
        SetBindPose(p, sk);
        p.bones[0].position = {1, 0, 0};
        PoseOp op;
        op.mode = c.mode;
        op.weight = c.weight;
        op.enabled = c.enabled;
        op.bone = c.bone;
        // An op touches only the channels flagged here, so the rotation stays as it was.
        op.affectTranslation = op.affectScale = true;
        op.translation = {0, 1, 0};
        op.scale = {2, 2, 2};
        // A copy with the same offset but an unknown kind. Were it applied like the first, the
        // first row would end at (1, 2, 0) and not (1, 1, 0).
        PoseOp unknown = op;
        unknown.kind = 7;
        ApplyPoseOps({op, unknown}, p, sk, glm::mat4(1.0f));
        EXPECT_EQ(p.bones[0].position, c.position) << c.weight << " " << c.bone;
        EXPECT_EQ(p.bones[0].scale, c.scale) << c.weight << " " << c.bone;
    }
}

TEST(PoseTest, SamplingBlendingAndSkinning) {
    rhi::AnimationClip c = TimeClip(2.0f);
    // The last interval now has zero length; sampling must not divide by it.
    c.channels[0].keys.push_back(c.channels[0].keys.back());  // equal times at the end
    rhi::AnimationChannel far;
    // Bone 5 lies beyond the pose's count of 2, so this channel has to be passed over.
    far.boneIndex = 5;
    far.keys.resize(1);
    far.keys[0].position = glm::vec3(7);
    c.channels.push_back(far);
    Pose p;
    SetIdentityPose(p);
    p.count = 2;
    // Times outside the keys hold the first or last key. The sampler does not loop; that is left
    // to whoever advances the time.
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
    // A weight of 1.5 is limited to 1: unlimited, 0.5 + 1.5 * 9.5 would give 14.75.
    EXPECT_FLOAT_EQ(a.bones[0].position.x, 10.0f);
    Pose b = p;
    AddPose(b, q, 0.0f);
    EXPECT_FLOAT_EQ(b.bones[0].position.x, p.bones[0].position.x);

    rhi::Skeleton sk;
    sk.boneCount = 2;
    sk.bones[0].parent = 1;  // a parent after its child counts as a root
    // The two bones now name each other as parent. Since a parent is followed only when it comes
    // earlier, bone 0 becomes a root, bone 1 hangs below it and the loop does no harm.
    sk.bones[1].parent = 0;
    // With identity inverse binds the skinning matrices equal the model-space bone transforms, so
    // their last column is the bone's position.
    sk.inverseBindMatrices[0] = sk.inverseBindMatrices[1] = glm::mat4(1.0f);
    Pose local;
    SetIdentityPose(local);
    local.count = 2;
    local.bones[0].position = glm::vec3(1, 0, 0);
    local.bones[1].position = glm::vec3(0, 2, 0);
    glm::mat4 out[2];
    ComputeSkinningMatrices(local, sk, out);
    EXPECT_EQ(glm::vec3(out[0][3]), glm::vec3(1, 0, 0));
    // The parent's (1, 0, 0) plus the bone's own (0, 2, 0).
    EXPECT_EQ(glm::vec3(out[1][3]), glm::vec3(1, 2, 0));
    EXPECT_EQ(FindBone(sk, ""), 0);
}

}  // namespace
}  // namespace zorv::anim
