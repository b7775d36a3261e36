// The shared character rig on a small hand-built model: clip picks and their
// fallbacks, the upper-body mask, the 1.9 m frame, the locomotion state
// machine driven by speed, the wave layer and both skinning paths.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "anim/Pose.h"
#include "game/pellmoor/CharacterRig.h"
#include "rhi/assets/ModelLoader.h"
#include "tests/rhi/assets/AssetTestSupport.h"

namespace zorv::game::test {
namespace {

constexpr float kHalfPi = 1.5707963f;

// A clip with no channels is enough where only the name matters. The length of one second makes a
// phase and a time in seconds the same number.
rhi::AnimationClip Clip(const std::string& name) {
    rhi::AnimationClip c;
    c.name = name;
    c.duration = 1.0f;
    return c;
}

rhi::AnimationClip RotatingClip(const std::string& name, uint32_t bone, const glm::quat& end) {
    rhi::AnimationClip c = Clip(name);
    rhi::AnimationChannel ch;
    ch.boneIndex = bone;
    ch.keys.resize(2);
    ch.keys[1].time = 1.0f;
    ch.keys[1].rotation = end;
    c.channels.push_back(ch);
    return c;
}

// The normal points along +X so that a turn about the vertical axis shows in it.
rhi::Vertex At(const glm::vec3& p, glm::uvec4 bones, glm::vec4 weights) {
    rhi::Vertex v;
    v.position = p;
    v.normal = {1.0f, 0.0f, 0.0f};
    v.boneIndices = bones;
    v.boneWeights = weights;
    return v;
}

// Hips (root), spine, forearm on the spine, leg on the hips; a skinned mesh
// from y = 0 to 2, a static prop mesh between, and the clips given.
rhi::ModelData Model(std::vector<rhi::AnimationClip> clips) {
    rhi::ModelData m;
    m.loaded = true;
    m.hasSkeleton = true;
    rhi::Skeleton& s = m.skeleton;
    // The names matter: the upper-body mask is worked out from them, and the mask test expects the
    // spine and forearm in it and the hips and leg out.
    const char* names[4] = {"Hips", "Spine01", "ForeArm_L", "Leg_L"};
    const int32_t parents[4] = {-1, 0, 1, 0};
    // Offsets are relative to the parent, so the forearm rests at (0.3, 0.5, 0) in model space.
    const glm::vec3 at[4] = {{0, 0, 0}, {0, 0.5f, 0}, {0.3f, 0, 0}, {0.1f, -0.5f, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        s.bones[i].SetName(names[i]);
        s.bones[i].parent = parents[i];
        s.bones[i].position = at[i];
    }
    s.boneCount = 4;
    // Comes after the parents, offsets and bone count are set, because the inverse binds are
    // computed from them.
    anim::ComputeInverseBindMatrices(s);
    rhi::ModelMesh a;
    a.skinned = true;
    // The first vertex hangs fully on the hips; the second has no weight at all, which skinning
    // must leave where it is.
    a.mesh.vertices = {At({0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}), At({0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0})};
    a.mesh.indices = {0, 1, 0};
    rhi::ModelMesh prop;
    // Placed far out at (9, 9, 9), so the centre and scale would be visibly wrong if this mesh
    // were merged.
    prop.mesh.vertices = {At({9, 9, 9}, {0, 0, 0, 0}, {1, 0, 0, 0})};
    prop.mesh.indices = {0, 0, 0};
    rhi::ModelMesh b;
    b.skinned = true;
    // Bone 9 does not exist in this four-bone skeleton. The second vertex is shared equally by the
    // hips and the leg.
    b.mesh.vertices = {At({0.5f, 1, 0}, {9, 0, 0, 0}, {1, 0, 0, 0}), At({0, 1, 0}, {0, 3, 0, 0}, {0.5f, 0.5f, 0, 0})};
    b.mesh.indices = {0, 1, 1};
    m.meshes = {a, prop, b};
    m.clips = std::move(clips);
    return m;
}

CharacterRig Rig(std::vector<rhi::AnimationClip> clips) {
    // A local copy, since building the rig moves the clips out of the model.
    rhi::ModelData model = Model(std::move(clips));
    CharacterRig rig;
    std::string reason;
    EXPECT_TRUE(BuildCharacterRig(model, rig, reason)) << reason;
    return rig;
}

TEST(CharacterRig, ClipsArePickedByCandidateOrderWithTheirFallbacks) {
    // The expected numbers are indices into the clip list, and together they fix the fallbacks: a
    // missing idle takes the walk, a missing sprint the walk, a missing jump the sprint and a
    // missing death the idle. A gesture has no fallback and is -1. In the third case Interact_Door
    // wins over the earlier Waving, because the order of the candidates counts before the order of
    // the clips.
    const struct {
        const char* name;
        std::vector<const char*> clips;
        int32_t idle, walk, sprint, jump, death, gesture;
    } cases[] = {
        {"one idle clip", {"Idle_Breathing"}, 0, 0, 0, 0, 0, -1},
        {"sprint beats an earlier run", {"Run_Fast", "Walk", "Sprint"}, 1, 1, 2, 2, 1, -1},
        {"later candidates", {"Armature|Walking", "Jog", "Fall_Loop", "Dead", "Waving", "Interact_Door"}, 0, 0, 1, 2, 3,
         5},
        {"no walk takes the first clip", {"T-Pose", "HOLDING_Right_Idle"}, 1, 0, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<rhi::AnimationClip> clips;
        for (const char* n : c.clips) clips.push_back(Clip(n));
        const CharacterRig rig = Rig(clips);
        EXPECT_EQ(rig.idleClip, c.idle);
        EXPECT_EQ(rig.walkClip, c.walk);
        EXPECT_EQ(rig.sprintClip, c.sprint);
        EXPECT_EQ(rig.jumpClip, c.jump);
        EXPECT_EQ(rig.deathClip, c.death);
        EXPECT_EQ(rig.gestureClip, c.gesture);
    }
    // The candidate x matches nothing, so the search goes on to b, which finds B regardless of
    // case.
    EXPECT_EQ(FindClipByNames({Clip("a"), Clip("B")}, {"x", "b"}), 1);
    EXPECT_EQ(FindClipByNames({}, {"walk"}), -1);
}

TEST(CharacterRig, MergesSkinnedMeshesMasksTheUpperBodyAndFramesA19MetreFigure) {
    const CharacterRig rig = Rig({Clip("Idle")});
    ASSERT_EQ(rig.skinnedMesh.vertices.size(), 4u);  // the static prop stays out
    // The second skinned mesh's 0, 1, 1 are shifted by the two vertices already merged and become
    // 2, 3, 3.
    EXPECT_EQ(rig.skinnedMesh.indices, (std::vector<uint32_t>{0, 1, 0, 2, 3, 3}));
    EXPECT_EQ(rig.upperBodyMask.Count(), 2u);
    EXPECT_FALSE(rig.upperBodyMask.Test(0));  // hips
    EXPECT_TRUE(rig.upperBodyMask.Test(1));   // spine
    EXPECT_TRUE(rig.upperBodyMask.Test(2));   // the forearm holds "arm"
    EXPECT_FALSE(rig.upperBodyMask.Test(3));
    // The skinned vertices span x 0 to 0.5 and y 0 to 2. The centre is the middle of that box, and
    // 1.9 / 2 gives the scale 0.95.
    EXPECT_EQ(rig.meshCenter, glm::vec3(0.25f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(rig.meshScale, 0.95f);
    // The top centre is 1 above the middle, so the frame puts it at 0.95 and the figure stands
    // evenly around the origin.
    const glm::vec4 top = rig.skinMatrix * glm::vec4(0.25f, 2.0f, 0.0f, 1.0f);
    EXPECT_NEAR(top.x, 0.0f, 1e-6f);
    EXPECT_NEAR(top.y, 0.95f, 1e-6f);

    rhi::ModelData flat = Model({Clip("Idle")});
    for (rhi::ModelMesh& m : flat.meshes)
        for (rhi::Vertex& v : m.mesh.vertices) v.position.y *= 0.0025f;  // 5 mm tall
    CharacterRig tiny;
    std::string reason;
    ASSERT_TRUE(BuildCharacterRig(flat, tiny, reason));
    // 1.9 / 0.005 would be 380. The expected 190 is 1.9 / 0.01, so a height below 1 cm counts as 1
    // cm.
    EXPECT_FLOAT_EQ(tiny.meshScale, 190.0f);
}

TEST(CharacterRig, AModelWithoutRigClipsOrSkinnedMeshIsRefused) {
    // Each case starts from a model that builds and spoils one thing, so the reason reported
    // belongs to that change.
    const struct {
        const char* name;
        void (*spoil)(rhi::ModelData&);
        const char* reason;
    } cases[] = {
        {"not loaded", [](rhi::ModelData& m) { m.loaded = false; }, "not rigged/animated"},
        {"no skeleton", [](rhi::ModelData& m) { m.hasSkeleton = false; }, "not rigged/animated"},
        {"no bones", [](rhi::ModelData& m) { m.skeleton.boneCount = 0; }, "not rigged/animated"},
        {"no clips", [](rhi::ModelData& m) { m.clips.clear(); }, "not rigged/animated"},
        {"nothing skinned",
         [](rhi::ModelData& m) {
             for (rhi::ModelMesh& mesh : m.meshes) mesh.skinned = false;
         },
         "no skinned mesh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rhi::ModelData model = Model({Clip("Walk")});
        c.spoil(model);
        CharacterRig rig;
        std::string reason;
        EXPECT_FALSE(BuildCharacterRig(model, rig, reason));
        EXPECT_EQ(reason, c.reason);
        // A refused build leaves the rig empty, which callers can test instead of keeping the
        // result.
        EXPECT_TRUE(rig.Empty());
    }
}

// Input that the state machine is held at for a while; a case is a list of these, played in order.
struct Drive {
    float speed;
    bool grounded, dead;
};

TEST(CharacterRig, TheLocomotionStateMachinePicksItsStateBySpeedWithHysteresis) {
    const CharacterRig rig = Rig({Clip("Idle"), Clip("Walk"), Clip("Run"), Clip("Jump"), Clip("Die")});
    // The same speed can give different states, depending on what came before: 0.5 from rest stays
    // Idle, but after walking it keeps Walk until the speed falls below 0.4. In the same way 2.9
    // keeps Run while 2.7 drops to Walk. That is why the cases list the whole path to a state and
    // not just the last speed.
    const struct {
        const char* name;
        std::vector<Drive> steps;
        const char* state;
    } cases[] = {
        {"standing", {{0.5f, true, false}}, "Idle"},
        {"starts walking", {{0.7f, true, false}}, "Walk"},
        {"keeps walking in the band", {{0.7f, true, false}, {0.5f, true, false}}, "Walk"},
        {"stops below 0.4", {{0.7f, true, false}, {0.3f, true, false}}, "Idle"},
        {"runs above 3", {{0.7f, true, false}, {3.1f, true, false}}, "Run"},
        {"keeps running in the band", {{0.7f, true, false}, {3.1f, true, false}, {2.9f, true, false}}, "Run"},
        {"back to a walk", {{0.7f, true, false}, {3.1f, true, false}, {2.7f, true, false}}, "Walk"},
        {"death beats a jump", {{0.7f, true, false}, {3.1f, true, false}, {3.1f, false, true}}, "Die"},
        {"airborne", {{0.7f, true, false}, {0.7f, false, false}}, "Jump"},
        {"lands in idle", {{0.7f, false, false}, {0.0f, true, false}}, "Idle"},
        {"death is final", {{0.0f, true, true}, {5.0f, true, false}}, "Die"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        anim::ClipStateMachine machine;
        BuildLocomotionStateMachine(rig, machine);
        // The machine is in Idle before the first update.
        EXPECT_EQ(machine.CurrentState(), "Idle");
        anim::AnimParams params;
        anim::Pose pose;
        for (const Drive& d : c.steps)
            for (int i = 0; i < 6; ++i)  // 0.3 s: longer than any blend, one transition per hold
                PoseCharacter(rig, machine, params, 0.05f, d.speed, d.grounded, d.dead, 0.0f, 0.0f, pose);
        EXPECT_EQ(machine.CurrentState(), c.state);
        // Shows that the hold was long enough for the last blend to finish.
        EXPECT_FALSE(machine.Crossfading());
    }
    anim::ClipStateMachine machine;
    BuildLocomotionStateMachine(rig, machine);
    // Death plays once and stays on its end, while Run repeats.
    EXPECT_FALSE(machine.FindState("Die")->loop);
    EXPECT_TRUE(machine.FindState("Run")->loop);
    // States point into the rig's clip list instead of holding copies, so the rig must outlive the
    // machine and its clips must stay where they are.
    EXPECT_EQ(machine.FindState("Run")->clip, &rig.clips[2]);
}

// Valid for turns about Z alone, where z and w are the sine and cosine of half the angle: a
// quarter turn has z = w and gives 2 * pi/4.
float AngleAboutZ(const glm::quat& q) { return 2.0f * std::atan2(q.z, q.w); }

TEST(CharacterRig, TheWaveLayerMovesOnlyTheUpperBodyByItsWeight) {
    const glm::quat quarter = glm::angleAxis(kHalfPi, glm::vec3(0, 0, 1));
    rhi::AnimationClip wave = RotatingClip("Wave", 2, quarter);
    wave.channels.push_back(RotatingClip("", 3, quarter).channels[0]);  // the leg too, outside the mask
    const CharacterRig rig = Rig({Clip("Idle"), wave});
    ASSERT_EQ(rig.gestureClip, 1);
    // The expected angle is the clamped weight times the wrapped phase times a quarter turn: a
    // phase of 1.5 counts as 0.5, and a weight of 3 as 1, which at phase 0.25 leaves a quarter of
    // the turn. A weight of 0.02 gives no wave at all, not a tiny one.
    const struct {
        const char* name;
        float weight, phase, forearm;
    } cases[] = {
        {"full at half phase", 1.0f, 0.5f, kHalfPi / 2.0f},
        {"half weight", 0.5f, 0.5f, kHalfPi / 4.0f},
        {"phase wraps", 1.0f, 1.5f, kHalfPi / 2.0f},
        {"weight clamps", 3.0f, 0.25f, kHalfPi / 4.0f},
        {"below the threshold", 0.02f, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        anim::ClipStateMachine machine;
        BuildLocomotionStateMachine(rig, machine);
        anim::AnimParams params;
        anim::Pose pose;
        // With a time step of 0 the locomotion clip stands still, so any rotation found comes from
        // the wave layer.
        PoseCharacter(rig, machine, params, 0.0f, 0.0f, true, false, c.weight, c.phase, pose);
        EXPECT_EQ(pose.count, 4u);
        EXPECT_NEAR(AngleAboutZ(pose.bones[2].rotation), c.forearm, 1e-4f);
        EXPECT_NEAR(AngleAboutZ(pose.bones[3].rotation), 0.0f, 1e-6f);
        // Neither clip moves the spine, so it keeps its rest offset.
        EXPECT_EQ(pose.bones[1].position, glm::vec3(0.0f, 0.5f, 0.0f));
    }
}

TEST(CharacterRig, SkinsOnTheCpuAndHandsFramedMatricesToTheGpu) {
    // Idle lifts the hips by 1 m and turns them a quarter about +Y.
    rhi::AnimationClip idle = RotatingClip("Idle", 0, glm::angleAxis(kHalfPi, glm::vec3(0, 1, 0)));
    // Both keys get the same turn, which makes the pose independent of the time sampled.
    idle.channels[0].keys[0].rotation = idle.channels[0].keys[1].rotation;
    for (rhi::BoneKeyframe& k : idle.channels[0].keys) k.position = {0.0f, 1.0f, 0.0f};
    const CharacterRig rig = Rig({idle});
    anim::ClipStateMachine machine;
    BuildLocomotionStateMachine(rig, machine);
    anim::AnimParams params;
    anim::Pose pose;
    PoseCharacter(rig, machine, params, 0.1f, 0.0f, true, false, 0.0f, 0.0f, pose);

    rhi::MeshData skinned;
    SkinOnCpu(rig, pose, 2.0f, skinned);
    ASSERT_EQ(skinned.vertices.size(), 4u);
    // Positions are centred on (0.25, 1, 0) and scaled by the 2 passed in. The first vertex is
    // lifted to (0, 1, 0), loses the centre and becomes (-0.5, 0, 0). Vertices with no weight or a
    // bone past the skeleton skip the lift and turn but are still centred and scaled. The leg
    // hangs on the hips, so blending the two gives the same result as the hips alone.
    const struct {
        const char* name;
        glm::vec3 position, normal;
    } expected[] = {
        {"weighted to the hips", {-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {"no weight", {-0.5f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"bone index past the skeleton", {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"two bones following the hips", {-0.5f, 2.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const rhi::Vertex& v = skinned.vertices[i];
        EXPECT_NEAR(glm::length(v.position - expected[i].position), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(v.normal - expected[i].normal), 0.0f, 1e-5f);
    }

    std::vector<glm::mat4> matrices;
    // These matrices already contain the centring and the rig's own scale, so the GPU path must
    // not apply them again; there is one for each bone.
    SkinMatricesForGpu(rig, pose, matrices);
    ASSERT_EQ(matrices.size(), 4u);
    // The origin vertex lifted to (0, 1, 0), then framed: centred on (0.25, 1, 0) and scaled by 0.95.
    const glm::vec4 p = matrices[0] * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(p.x, -0.2375f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
}

TEST(CharacterRig, ARealSkinnedFileBecomesTheRigAndRestsInItsBindPose) {
    ZORV_REQUIRE_TEST_MODELS();
    zorv::test::ScratchDir dir;
    rhi::ModelData model = rhi::LoadModel(zorv::test::CopyTestModel(dir, "glTF2/simple_skin", "simple_skin.gltf"));
    ASSERT_TRUE(model.loaded);
    CharacterRig rig;
    std::string reason;
    ASSERT_TRUE(BuildCharacterRig(model, rig, reason)) << reason;
    EXPECT_GE(rig.skeleton.boneCount, 2u);
    ASSERT_EQ(rig.clips.size(), 1u);
    EXPECT_TRUE(model.clips.empty());  // moved out
    // One unnamed clip: everything falls back to it, and there is no gesture.
    for (int32_t pick : {rig.idleClip, rig.walkClip, rig.sprintClip, rig.jumpClip, rig.deathClip}) EXPECT_EQ(pick, 0);
    EXPECT_EQ(rig.gestureClip, -1);
    ASSERT_EQ(rig.skinnedMesh.vertices.size(), 10u);
    EXPECT_FLOAT_EQ(rig.meshScale, 0.95f);  // 2 m tall

    // With no time passed the clip's first key is the bind pose: the figure only centred, scaled
    // and moved as one piece (this file's inverse binds carry a half-metre shift along x).
    anim::ClipStateMachine machine;
    BuildLocomotionStateMachine(rig, machine);
    anim::AnimParams params;
    anim::Pose pose;
    PoseCharacter(rig, machine, params, 0.0f, 0.0f, true, false, 0.0f, 0.0f, pose);
    rhi::MeshData skinned;
    SkinOnCpu(rig, pose, rig.meshScale, skinned);
    ASSERT_EQ(skinned.vertices.size(), 10u);
    // How far skinning moved a vertex beyond plain centring and scaling. It reads the skinned
    // buffer by reference, so after the second skinning below it measures the new pose.
    auto offset = [&](size_t i) {
        return skinned.vertices[i].position - (rig.skinnedMesh.vertices[i].position - rig.meshCenter) * rig.meshScale;
    };
    const glm::vec3 shift = offset(0);
    // The half-metre shift times the scale 0.95 gives -0.475.
    EXPECT_NEAR(glm::length(shift - glm::vec3(-0.475f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    for (size_t i = 1; i < 10; ++i) EXPECT_NEAR(glm::length(offset(i) - shift), 0.0f, 1e-4f) << i;
    // Later in the clip the upper joint bends: the top vertices move, the bottom ones stay.
    PoseCharacter(rig, machine, params, 1.0f, 0.0f, true, false, 0.0f, 0.0f, pose);
    SkinOnCpu(rig, pose, rig.meshScale, skinned);
    float moved = 0.0f;
    for (size_t i = 0; i < 10; ++i) {
        const float d = glm::length(offset(i) - shift);
        // Measuring against the first shift removes the common offset, so the bottom row must read
        // zero while at least one other vertex moves more than 0.1.
        if (rig.skinnedMesh.vertices[i].position.y < 0.01f) EXPECT_NEAR(d, 0.0f, 1e-4f) << i;
        moved = std::max(moved, d);
    }
    EXPECT_GT(moved, 0.1f);
}

}  // namespace
}  // namespace zorv::game::test
