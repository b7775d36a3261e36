// Blueprint documents with post-process operations and overlays, and the
// driver's instances that run them: ground-following targets, overlays played
// by a parameter and the report of missing states and clips.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/BlueprintAnimationDriver.h"
#include "anim/ChainIK.h"
#include "anim/Pose.h"
#include "tests/core/CapturedLog.h"

namespace zorv::anim {
namespace {

using nlohmann::json;

// Hip at (0, 1, 0), thigh beside it, calf and foot 0.5 below each other: the foot rests at (0.2, 0, 0).
rhi::Skeleton Leg() {
    rhi::Skeleton sk;
    sk.boneCount = 4;
    const glm::vec3 offsets[4] = {{0, 1, 0}, {0.2f, 0, 0}, {0, -0.5f, 0}, {0, -0.5f, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        // Each joint hangs from the one before it and the hip gets -1, the mark of a root, so
        // parents come before their children.
        sk.bones[i].parent = static_cast<int32_t>(i) - 1;
        sk.bones[i].position = offsets[i];
    }
    return sk;
}

// Composes the local pose down the hierarchy under an identity root and takes the translation
// column, which gives a position in model space.
glm::vec3 JointPosition(const Pose& pose, const rhi::Skeleton& sk, uint32_t joint) {
    JointFrames frames;
    ComputeJointFrames(pose, sk, glm::mat4(1.0f), frames);
    return glm::vec3(frames.world[joint][3]);
}

// The smallest document that runs: one state whose root node does not exist, so the state machine
// yields the reference pose and only operations or overlays can move the foot. update replaces
// whole top-level keys, so a test may also swap the states.
json Document(json extra) {
    json doc = {{"entryState", "Stand"}, {"states", {{{"name", "Stand"}, {"rootBT", 0}}}}};
    doc.update(extra);
    return doc;
}

// Owns a driver instance and what it refers to. The instance keeps the skeleton's address and
// callbacks that capture this, so a Driven must stay where it was built. It is declared after the
// skeleton and the blueprint and is therefore destroyed before them.
struct Driven {
    rhi::Skeleton skeleton = Leg();
    std::unique_ptr<rhi::IAnimBlueprint> blueprint;
    std::unique_ptr<rhi::IAnimBlueprintInstance> instance;
    std::unordered_map<std::string, rhi::AnimationClip> clips;
    std::vector<std::string> missing;
    Pose pose;

    explicit Driven(const json& doc) {
        blueprint = GetBlueprintAnimationDriver().BlueprintFromJson(doc);
        // A refused document gives no blueprint and leaves instance null; the tests assert on it
        // before the first call.
        if (!blueprint) return;
        instance = blueprint->CreateInstance();
        instance->SetBoneCount(skeleton.boneCount);
        Pose bind;
        SetBindPose(bind, skeleton);
        instance->SetBindPose(bind);
        instance->SetSkeleton(&skeleton);
        // Looks in the map at the time of the call, so tests may add clips after construction.
        instance->SetClipResolver([this](const std::string& name) -> const rhi::AnimationClip* {
            auto it = clips.find(name);
            return it == clips.end() ? nullptr : &it->second;
        });
        // Keeps every report in order of arrival, as kind and name in one string such as "clip
        // Jog", so repeats show up too.
        instance->SetMissingReporter(
            [this](const char* what, const std::string& name) { missing.push_back(std::string(what) + " " + name); });
        instance->Reset();
    }
    // Runs one frame and returns the model-space position of joint 3. The default of 0 evaluates
    // the pose without moving any clock forward.
    glm::vec3 Foot(float dt = 0.0f) {
        instance->Update(dt, pose);
        return JointPosition(pose, skeleton, 3);
    }
};

TEST(BlueprintDocumentOps, OperationsAndOverlaysReadBackAsWrittenAndOthersWriteNeither) {
    const json doc = Document(
        {{"postProcessOps",
          {{{"kind", 0}, {"bone", 2}, {"weight", 0.5}, {"mode", 1}, {"affectRotation", true}, {"rotation", {0, 0, 1, 0}}},
           {{"kind", 3}, {"chain", {1, 2, 3}}, {"iterations", 12}, {"target", {0, 0.5, 0}}, {"groundTarget", true},
            {"groundOffset", 0.1}}}},
         {"overlays",
          {{{"name", "Wave"}, {"clipPath", "wave"}, {"param", "Waving"}, {"blendIn", 0.1}, {"loop", true},
            {"sections", {{{"name", "A"}, {"start", 0}, {"end", 1}, {"next", "B"}}}},
            {"notifies", {{{"name", "hit"}, {"time", 0.4}}}}}}}});
    bool ok = false;
    const AnimBlueprint bp = AnimBlueprint::FromJson(doc, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(bp.postProcessOps.size(), 2u);
    const PoseOp& over = bp.postProcessOps[0].op;
    EXPECT_EQ(over.bone, 2);
    // glm's constructor takes w first while the document stores it last: [0, 0, 1, 0] has z = 1
    // and so becomes quat(0, 0, 0, 1).
    EXPECT_EQ(over.rotation, glm::quat(0, 0, 0, 1));  // stored x, y, z, w
    // The document does not mention the flag; operations are enabled by default.
    EXPECT_TRUE(over.enabled);
    // The ground settings sit beside the operation and not inside it, as the driver needs them to
    // find the target before the solve.
    const AnimBlueprintPoseOp& chain = bp.postProcessOps[1];
    // The count follows from the length of the array.
    EXPECT_EQ(chain.op.chainCount, 3u);
    EXPECT_EQ(chain.op.chain[2], 3u);
    EXPECT_EQ(chain.op.iterations, 12u);
    EXPECT_TRUE(chain.groundTarget);
    EXPECT_FLOAT_EQ(chain.groundOffset, 0.1f);
    const AnimBlueprintOverlay* wave = bp.FindOverlay("Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->param, "Waving");
    // "B" is not among the declared sections, and the document still loads.
    EXPECT_EQ(wave->sections[0].next, "B");
    EXPECT_FLOAT_EQ(wave->notifies[0].time, 0.4f);
    // Left out of the document, so this is the default.
    EXPECT_FLOAT_EQ(wave->blendOut, 0.2f);
    EXPECT_EQ(bp.FindOverlay("wave"), nullptr);

    const AnimBlueprint back = AnimBlueprint::FromJson(json::parse(bp.ToJson().dump()), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.ToJson(), bp.ToJson());
    // Empty lists are not written at all, which keeps documents without these features free of the
    // keys.
    const json plain = AnimBlueprint::MakeDefault().ToJson();
    EXPECT_FALSE(plain.contains("postProcessOps"));
    EXPECT_FALSE(plain.contains("overlays"));
}

TEST(BlueprintDocumentOps, DocumentsPastTheBoundsOrOfWrongTypesAreRefused) {
    json manyOps = json::array();
    // The <= makes one entry more than the limit: 65 operations here, and 257 notifies below.
    for (size_t i = 0; i <= AnimBlueprint::kMaxPoseOps; ++i) manyOps.push_back({{"kind", 0}});
    json manyNotifies = json::array();
    for (size_t i = 0; i <= AnimBlueprint::kMaxOverlayMarkers; ++i) manyNotifies.push_back({{"time", 0}});
    // Rows of a wrong type expect no particular log line, rows past a bound expect the exact one.
    // Operations and overlays are numbered from 0 in the messages. A negative count needs no check
    // of its own: -1 read as an unsigned 32-bit number is 4294967295, which the upper bound
    // catches.
    const struct {
        const char* name;
        json extra;
        const char* warning;  // empty: refused without a line of its own
    } cases[] = {
        {"chain of nine", {{"postProcessOps", {{{"kind", 3}, {"chain", {0, 1, 2, 3, 0, 1, 2, 3, 0}}}}}}, ""},
        {"target not three numbers", {{"postProcessOps", {{{"kind", 2}, {"target", {0, 1}}}}}}, ""},
        {"ground flag of another type", {{"postProcessOps", {{{"kind", 2}, {"groundTarget", "yes"}}}}}, ""},
        {"overlay not an object", {{"overlays", {7}}}, ""},
        {"too many iterations", {{"postProcessOps", {{{"kind", 0}}, {{"kind", 3}, {"iterations", 65}}}}},
         "Anim Blueprint load: refused: operation 1 asks 65 iterations (at most 64)"},
        {"negative iterations", {{"postProcessOps", {{{"kind", 3}, {"iterations", -1}}}}},
         "Anim Blueprint load: refused: operation 0 asks 4294967295 iterations (at most 64)"},
        {"too many notifies", {{"overlays", {{{"name", "A"}}, {{"name", "B"}, {"notifies", manyNotifies}}}}},
         "Anim Blueprint load: refused: overlay 1 has 257 notifies (at most 256)"},
        {"too many operations", {{"postProcessOps", manyOps}},
         "Anim Blueprint load: refused: 65 post-process operations (at most 64)"},
        {"overlay clip outside", {{"overlays", {{{"name", "Out"}, {"clipPath", "../x.glb#Wave"}}}}},
         "Anim Blueprint load: overlay 'Out' refused: clip path '../x.glb#Wave' leaves the project root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::CapturedLog log;
        // Starts as true so that the loader has to clear it.
        bool ok = true;
        const AnimBlueprint bp = AnimBlueprint::FromJson(Document(c.extra), &ok);
        EXPECT_FALSE(ok);
        // The state that Document supplies is valid, yet it is gone as well: a refusal drops the
        // whole document.
        EXPECT_TRUE(bp.postProcessOps.empty() && bp.overlays.empty() && bp.states.empty());
        if (*c.warning) EXPECT_TRUE(log.Contains(c.warning)) << log.Dump();
    }
}

TEST(BlueprintDriverGround, TwoBoneAndChainOpsPlantTheFootOnTheGroundTheProbeFinds) {
    // Names only the upper and middle joints; the end of the leg is the middle joint's child, here
    // the foot. The chain below lists its joints itself and must give the same result.
    const json twoBone = {{"kind", 2}, {"upperBone", 1}, {"middleBone", 2}, {"pole", {0.2, 0.5, 1}}, {"groundTarget", true}};
    const json chain = {{"kind", 3}, {"chain", {1, 2, 3}}, {"iterations", 20}, {"groundTarget", true}};
    for (const json& op : {twoBone, chain}) {
        SCOPED_TRACE(op.dump());
        Driven d(Document({{"postProcessOps", {op}}}));
        ASSERT_TRUE(d.instance);
        // Without a probe the op sits out and the foot keeps its bind place.
        EXPECT_NEAR(glm::distance(d.Foot(), glm::vec3(0.2f, 0, 0)), 0.0f, 1e-5f);

        std::vector<glm::vec3> asked;
        // Captured by reference, so the test can take the ground away later without setting a new
        // probe.
        bool ground = true;
        d.instance->SetGroundProbe([&](const glm::vec3& point, float raise, glm::vec3& hit) {
            asked.push_back(point);
            // No offset is set, so raise adds nothing and the target is (0.2, 0.3, 0.1). It lies
            // about 0.71 from the thigh at (0.2, 1, 0), within the leg's length of 1, so the foot
            // can reach it.
            hit = glm::vec3(point.x, 0.3f + raise, point.z + 0.1f);
            return ground;
        });
        const glm::vec3 planted = d.Foot();
        // One frame asks the probe once for the operation.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NEAR(glm::distance(asked[0], glm::vec3(0.2f, 0, 0)), 0.0f, 1e-5f);  // the foot before the solve
        // The tolerance is wider than elsewhere because the chain solver approaches its target in
        // iterations.
        EXPECT_NEAR(glm::distance(planted, glm::vec3(0.2f, 0.3f, 0.1f)), 0.0f, 0.01f);
        // The solve starts again from the state machine's pose each frame.
        EXPECT_NEAR(glm::distance(d.Foot(), planted), 0.0f, 1e-4f);
        // The probe still fills in hit but now returns false. The result must be ignored and the
        // foot must return to its bind place.
        ground = false;
        EXPECT_NEAR(glm::distance(d.Foot(), glm::vec3(0.2f, 0, 0)), 0.0f, 1e-5f);
    }
}

TEST(BlueprintDriverGround, OffsetsDisabledOpsAndLegsWithoutAnEndAreHonoured) {
    // The expected height and the number of probe calls belong together: an operation that cannot
    // run must not ask for the ground either. In the first row 0.3 of ground plus the offset of
    // 0.1 gives 0.4. In the third, the middle joint is the foot, which has no child to plant. In
    // the fourth, joint 9 exceeds the four bones. The last solves for its own target, so the probe
    // stays unused.
    const struct {
        const char* name;
        json op;
        float footY;
        int probes;
    } cases[] = {
        {"offset raises the target",
         {{"kind", 2}, {"upperBone", 1}, {"middleBone", 2}, {"pole", {0, 0, 1}}, {"groundTarget", true}, {"groundOffset", 0.1}},
         0.4f, 1},
        {"disabled op",
         {{"kind", 2}, {"upperBone", 1}, {"middleBone", 2}, {"enabled", false}, {"groundTarget", true}}, 0.0f, 0},
        {"middle joint without a child",
         {{"kind", 2}, {"upperBone", 2}, {"middleBone", 3}, {"groundTarget", true}}, 0.0f, 0},
        {"chain past the bones", {{"kind", 3}, {"chain", {1, 2, 9}}, {"groundTarget", true}}, 0.0f, 0},
        {"fixed target, no probe", {{"kind", 2}, {"upperBone", 1}, {"middleBone", 2}, {"pole", {0, 0, 1}},
                                    {"target", {0.2, 0.2, 0}}}, 0.2f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Driven d(Document({{"postProcessOps", {c.op}}}));
        ASSERT_TRUE(d.instance);
        int probes = 0;
        d.instance->SetGroundProbe([&](const glm::vec3& point, float raise, glm::vec3& hit) {
            ++probes;
            hit = glm::vec3(point.x, 0.3f + raise, point.z);
            return true;
        });
        // Foot has to come first, as it runs the update that may call the probe.
        EXPECT_NEAR(d.Foot().y, c.footY, 0.01f);
        EXPECT_EQ(probes, c.probes);
    }
}

TEST(BlueprintDriverOverlay, OverlaysPlayWhileTheirParameterIsTrueAndReportAMissingClip) {
    // A blend-in of 0 brings "Lift" to full weight on its first frame. "Lost" names a clip the
    // resolver does not know, and "Idle" has no parameter that could start it.
    Driven d(Document({{"overlays",
                        {{{"name", "Lift"}, {"clipPath", "lift"}, {"param", "Lifting"}, {"blendIn", 0}, {"blendOut", 0.1},
                          {"loop", true}},
                         {{"name", "Lost"}, {"clipPath", "nothing"}, {"param", "Losing"}},
                         {{"name", "Idle"}, {"clipPath", "lift"}}}}}));
    ASSERT_TRUE(d.instance);
    // "lift" holds the calf 0.3 higher.
    rhi::AnimationClip lift;
    lift.duration = 1.0f;
    rhi::AnimationChannel ch;
    ch.boneIndex = 2;
    rhi::BoneKeyframe k0, k1;
    // The calf's own offset goes from -0.5 to -0.2, which lifts it and the foot below it by 0.3.
    // Both keys are equal, so the height does not depend on the clip time.
    k0.position = k1.position = glm::vec3(0, -0.2f, 0);
    k1.time = 1.0f;
    ch.keys = {k0, k1};
    lift.channels.push_back(ch);
    d.clips["lift"] = lift;

    // An overlay without a parameter never plays.
    EXPECT_NEAR(d.Foot(0.02f).y, 0.0f, 1e-5f);
    // Three frames with the parameter held, then off and on again: neither the repeated frames nor
    // the second start may add another report.
    d.instance->SetBool("Losing", true);
    for (int i = 0; i < 3; ++i) d.Foot(0.02f);
    d.instance->SetBool("Losing", false);
    d.Foot(0.02f);
    d.instance->SetBool("Losing", true);
    EXPECT_NEAR(d.Foot(0.02f).y, 0.0f, 1e-5f);
    EXPECT_EQ(d.missing, std::vector<std::string>{"clip nothing"});  // once, though asked twice

    d.instance->SetBool("Lifting", true);
    EXPECT_NEAR(d.Foot(0.02f).y, 0.3f, 1e-4f);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(d.Foot(0.02f).y, 0.3f, 1e-4f);  // keeps playing while true
    d.instance->SetBool("Lifting", false);
    // One step of 0.02 s into a blend-out of 0.1 s the foot must be on its way down but not there
    // yet, so the test only bounds the height.
    const float fading = d.Foot(0.02f).y;
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 0.3f);
    // 0.2 s is twice the blend-out, so the overlay is gone by the next reading.
    for (int i = 0; i < 10; ++i) d.Foot(0.02f);
    EXPECT_NEAR(d.Foot(0.02f).y, 0.0f, 1e-4f);
    // A reset instance starts with its parameters at their defaults and no overlay.
    d.instance->SetBool("Lifting", true);
    d.Foot(0.02f);
    // Parameters and playback are reset by separate calls. ResetParameters restores the ones the
    // document declares, and Reset starts the state machine and overlays over.
    d.instance->ResetParameters();
    d.instance->Reset();
    EXPECT_NEAR(d.Foot(0.02f).y, 0.3f, 1e-4f);  // "Lifting" is no declared parameter, so it stays true and plays again
}

TEST(BlueprintDriverMissing, EachMissingStateAndClipIsReportedOncePerInstance) {
    // The transition has no rules, so the crossfade to "Gone" starts at once and is over after a
    // few frames of 0.02 s. The 20 frames then leave plenty of chances for a repeated report.
    Driven d(json{{"entryState", "Walk"},
                  {"states", {{{"name", "Walk"}, {"rootBT", 1}, {"transitions", {{{"target", "Gone"}, {"crossfade", 0.05}}}}}}},
                  {"btNodes", {{{"id", 1}, {"type", 0}, {"clipPath", "Jog"}}}}});
    ASSERT_TRUE(d.instance);
    for (int i = 0; i < 20; ++i) d.Foot(0.02f);
    // The order is part of the check: the state is reported before the clip. The extra parentheses
    // keep the macro from splitting the list at its comma.
    EXPECT_EQ(d.missing, (std::vector<std::string>{"state Gone", "clip Jog"}));
    // The machine does enter the missing state and reports its name, rather than staying in
    // "Walk".
    EXPECT_EQ(d.instance->GetStateName(), "Gone");
    EXPECT_NEAR(glm::distance(d.Foot(0.02f), glm::vec3(0.2f, 0, 0)), 0.0f, 1e-5f);  // the reference pose
}

}  // namespace
}  // namespace zorv::anim
