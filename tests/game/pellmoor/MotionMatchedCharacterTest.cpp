// A motion-matched character over a small biped library: the trajectory it
// asks for, the registry entry it keeps while running, the playback warp
// towards the requested speed, and a traversal move over a step found by the
// probe, warped onto the step and handed back to matching.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "anim/HipFrame.h"
#include "anim/MotionDebugRegistry.h"
#include "game/pellmoor/MotionMatchedCharacter.h"
#include "tests/core/CapturedLog.h"

namespace zorv::game {
namespace {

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

anim::AnimClip Clip(const char* name, float duration, bool looping, std::vector<std::string> tags, float distance,
                    const glm::vec3& forward = {0, 0, 1}) {
    anim::AnimClip c;
    c.name = name;
    c.duration = duration;
    c.looping = looping;
    c.tags = std::move(tags);
    c.channels.push_back({0, {{0.0f, {0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {duration, {0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1}}}});
    if (distance > 0.0f) c.rootMotion = {{0.0f, {0, 0, 0}, 0.0f}, {duration, forward * distance, 0.0f}};
    return c;
}

// idle in place, walk at 1.4 m/s, and a 2 s step-over kept out of locomotion searches, all
// moving along the model's forward axis (-Z for a character imported mirrored from glTF).
std::unique_ptr<anim::MotionLibrary> BipedLibrary(const glm::vec3& forward = {0, 0, 1}) {
    anim::MotionLibrarySettings s;
    s.model = "biped.glb";
    s.forward = forward;
    s.traversal = false;
    s.filter.noneOf = {"traversal"};
    std::vector<anim::AnimClip> clips = {Clip("idle", 1.0f, true, {"idle"}, 0.0f),
                                         Clip("walk", 1.0f, true, {"walk"}, 1.4f, forward),
                                         Clip("vault", 2.0f, false, {"traversal", "step_over"}, 2.2f, forward)};
    auto library = std::make_unique<anim::MotionLibrary>();
    std::string error;
    EXPECT_TRUE(library->Build(s, Biped(), std::move(clips), "", &error)) << error;
    anim::TraversalClip vault;
    vault.clipIndex = 2;
    vault.kind = anim::TraversalKind::StepOver;
    vault.takeoff = 1.0f;
    vault.cross = 1.2f;
    vault.land = 1.4f;
    vault.end = 2.0f;
    vault.obstacleDistance = 2.0f;
    vault.height = 0.3f;
    vault.approachSpeed = 1.1f;
    library->traversalClips = {vault};
    return library;
}

// Level ground at y = 0 with one box on it; rays report the face they enter.
struct StepWorld {
    glm::vec3 lo{-0.5f, 0.0f, 1.3f}, hi{0.5f, 0.4f, 1.6f};
    anim::RayHit Cast(const glm::vec3& o, const glm::vec3& d, float maxDistance) const {
        anim::RayHit best;
        float t0 = 0.0f, t1 = maxDistance;
        int axis = -1;
        float sign = 0.0f;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            if (std::fabs(d[a]) < 1e-9f) {
                miss = o[a] < lo[a] || o[a] > hi[a];
                continue;
            }
            float n = (lo[a] - o[a]) / d[a], f = (hi[a] - o[a]) / d[a], s = -1.0f;
            if (n > f) {
                std::swap(n, f);
                s = 1.0f;
            }
            if (n > t0) {
                t0 = n;
                axis = a;
                sign = s;
            }
            t1 = std::min(t1, f);
            miss = t0 > t1;
        }
        if (!miss && axis >= 0) {
            best.hit = true;
            best.distance = t0;
            best.position = o + d * t0;
            best.normal = glm::vec3(0.0f);
            best.normal[axis] = sign;
        }
        if (d.y < -0.5f && o.y > 0.0f && o.y <= maxDistance && (!best.hit || best.distance > o.y)) {
            best.hit = true;
            best.distance = o.y;
            best.position = {o.x, 0.0f, o.z};
            best.normal = {0, 1, 0};
        }
        return best;
    }
};

TEST(MotionMatchedCharacterTest, TrajectoryFollowsTheRequestedVelocity) {
    struct Case {
        glm::vec3 velocity;
        glm::vec3 far;  // position at +1.0 s
        glm::vec3 facing;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {{0, 0, 2}, {0, 0, 2}, {0, 0, 1}},
        {{-3, 5, 0}, {-3, 0, 0}, {-1, 0, 0}},  // vertical speed never reaches the search
        {{0.05f, 0, 0}, {0.05f, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const anim::TrajectoryQuery q = PredictTrajectory(c.velocity);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(q.facings[i], c.facing);
        EXPECT_EQ(q.positions[2], c.far);
        EXPECT_NEAR(q.positions[0].x, c.far.x * 0.2f, 1e-6f);
        EXPECT_NEAR(q.positions[1].z, c.far.z * 0.5f, 1e-6f);
    }
}

TEST(MotionMatchedCharacterTest, OnlyTheSameBonesShareAPose) {
    const rhi::Skeleton base = Biped();
    EXPECT_TRUE(SameBones(base, Biped()));
    rhi::Skeleton renamed = Biped(), reparented = Biped(), shorter = Biped();
    renamed.bones[3].SetName("foot_left");
    reparented.bones[4].parent = 1;
    shorter.boneCount = 6;
    EXPECT_FALSE(SameBones(base, renamed));
    EXPECT_FALSE(SameBones(base, reparented));
    EXPECT_FALSE(SameBones(base, shorter));
}

TEST(MotionMatchedCharacterTest, ARunningCharacterIsInTheRegistryUntilItStops) {
    anim::MotionDebugRegistry& registry = anim::MotionDebugRegistry::Instance();
    const size_t before = registry.Entries().size();
    MotionMatchedCharacter c;
    std::string error;
    EXPECT_FALSE(StartMotionMatchedCharacter(c, "no/such/ped.motionlib.json", "Player", error));
    EXPECT_EQ(error, "cannot read no/such/ped.motionlib.json");
    EXPECT_EQ(registry.Entries().size(), before);

    test::CapturedLog log;
    StartMotionMatchedCharacter(c, BipedLibrary(), "Player", "biped");
    const int32_t first = c.registryId;
    const anim::MotionDebugEntry* entry = registry.Find(first);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "Player");
    EXPECT_EQ(entry->library, c.library.get());
    EXPECT_EQ(entry->controller, &c.controller);
    EXPECT_EQ(entry->locomotion, &c.locomotion);
    EXPECT_EQ(entry->traversal, &c.traversal);
    EXPECT_EQ(c.controller.CurrentClipName(), "idle");
    EXPECT_TRUE(c.locomotion.valid);
    EXPECT_EQ(c.traversal.clips.size(), 1u);

    // A second start replaces the first entry instead of leaving it pointing at reused objects.
    StartMotionMatchedCharacter(c, BipedLibrary(), "Player", "biped");
    EXPECT_EQ(registry.Find(first), nullptr);
    EXPECT_NE(registry.Find(c.registryId), nullptr);
    EXPECT_EQ(registry.Entries().size(), before + 1);

    StopMotionMatchedCharacter(c);
    EXPECT_EQ(registry.Entries().size(), before);
    EXPECT_EQ(c.library, nullptr);
    EXPECT_EQ(c.controller.database, nullptr);
    EXPECT_TRUE(log.Contains("Motion debug registry: 'Player' unregistered"));
    // Stepping a stopped character does nothing.
    MotionStepInput idle;
    idle.dt = 1.0f / 60.0f;
    EXPECT_FALSE(StepMotionMatchedCharacter(c, idle).traversing);
}

TEST(MotionMatchedCharacterTest, PlaybackWarpsTowardsTheRequestedSpeed) {
    const struct {
        float speed;
        const char* clip;
        float rate;  // after two seconds
    } cases[] = {{0.0f, "idle", 1.0f}, {1.4f, "walk", 1.0f}, {2.8f, "walk", 1.35f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.speed);
        MotionMatchedCharacter c;
        StartMotionMatchedCharacter(c, BipedLibrary(), "Walker", "biped");
        MotionStepInput in;
        in.dt = 1.0f / 60.0f;
        in.requestedVelocity = {0, 0, k.speed};
        for (int i = 0; i < 120; ++i) StepMotionMatchedCharacter(c, in);
        EXPECT_EQ(c.controller.CurrentClipName(), k.clip);
        EXPECT_NEAR(c.locomotion.outRate, k.rate, 0.02f);
        EXPECT_EQ(c.controller.playbackRate, c.locomotion.outRate);
        EXPECT_GE(c.controller.stats.searches, 15u);  // one per 0.1 s over two seconds
        EXPECT_EQ(c.probes, 0u);  // no ray cast given
        StopMotionMatchedCharacter(c);
    }
}

// The game's facing has +Z ahead whatever axis the library's model faces: the
// move carries the feet forward over the step and keeps them facing it.
TEST(MotionMatchedCharacterTest, AStepAheadIsCrossedWithTheTraversalClipAndMatchingResumes) {
    for (const glm::vec3 forward : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        SCOPED_TRACE(forward.z);
        MotionMatchedCharacter c;
        StartMotionMatchedCharacter(c, BipedLibrary(forward), "Player", "biped");
        const StepWorld world;
        MotionStepInput in;
        in.dt = 1.0f / 60.0f;
        in.requestedVelocity = {0, 0, 1.1f};
        in.rayCast = [&world](const glm::vec3& o, const glm::vec3& d, float m) { return world.Cast(o, d, m); };
        test::CapturedLog log;
        glm::vec3 feet(0.0f);
        float turned = 0.0f;
        int traversingSteps = 0;
        bool pausedMatching = false;
        for (int i = 0; i < 240; ++i) {
            in.feet = feet;
            in.yaw = turned;
            const MotionStepResult r = StepMotionMatchedCharacter(c, in);
            if (!r.traversing) {
                if (traversingSteps > 0) break;
                continue;  // the game's capsule does not move in this test until the move starts
            }
            ++traversingSteps;
            pausedMatching = pausedMatching || !c.controller.matchingEnabled;
            feet += anim::YawRotation(turned) * r.delta.position;
            turned += r.delta.yaw;
        }
        EXPECT_EQ(c.moves, 1u);
        EXPECT_TRUE(log.Contains("Traversal: step_over 0.40 m with 'vault' from "));
        EXPECT_TRUE(log.Contains("Player: traversal with 'vault' ended after "));
        EXPECT_TRUE(pausedMatching);
        EXPECT_GT(traversingSteps, 30);
        EXPECT_FALSE(c.traversal.active);
        EXPECT_TRUE(c.controller.matchingEnabled);
        // Carried over the step by the warped root motion: past its far side and back on the ground.
        EXPECT_GT(feet.z, 1.6f);
        EXPECT_NEAR(feet.y, 0.0f, 0.02f);
        EXPECT_NEAR(feet.x, 0.0f, 0.02f);
        EXPECT_NEAR(turned, 0.0f, 0.02f);
        StopMotionMatchedCharacter(c);
    }
}

// Walking ahead matches the walk whichever way the model faces.
TEST(MotionMatchedCharacterTest, WalkingAheadMatchesTheWalkOnEitherModelAxis) {
    for (const glm::vec3 forward : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        SCOPED_TRACE(forward.z);
        MotionMatchedCharacter c;
        StartMotionMatchedCharacter(c, BipedLibrary(forward), "Player", "biped");
        MotionStepInput in;
        in.dt = 1.0f / 60.0f;
        in.requestedVelocity = {0, 0, 1.4f};
        MotionStepResult r;
        for (int i = 0; i < 60; ++i) r = StepMotionMatchedCharacter(c, in);
        EXPECT_EQ(c.controller.CurrentClipName(), "walk");
        EXPECT_NEAR(r.delta.position.z, 1.4f / 60.0f, 0.002f);  // ahead in the game's frame
        EXPECT_NEAR(r.delta.position.x, 0.0f, 1e-4f);
        StopMotionMatchedCharacter(c);
    }
}

}  // namespace
}  // namespace zorv::game
