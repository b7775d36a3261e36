// Traversal at run time: the probe against box worlds, clip selection and the
// root-motion warp that brings the character to the obstacle's crossing point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "anim/TraversalRuntime.h"
#include "tests/core/CapturedLog.h"

namespace zorv::anim {
namespace {

struct Box {
    glm::vec3 lo, hi;
};

// Nearest entry of a ray into a set of boxes (slab method), with the face normal.
struct BoxWorld {
    std::vector<Box> boxes;
    int downRays = 0;
    RayHit Cast(const glm::vec3& o, const glm::vec3& d, float maxDist) {
        if (d.y < -0.99f) ++downRays;
        RayHit best;
        for (const Box& b : boxes) {
            float t0 = 0.0f, t1 = maxDist;
            int axis = -1;
            float sign = 0.0f;
            bool miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                if (std::fabs(d[a]) < 1e-9f) {
                    miss = o[a] < b.lo[a] || o[a] > b.hi[a];
                    continue;
                }
                float n = (b.lo[a] - o[a]) / d[a], f = (b.hi[a] - o[a]) / d[a];
                float s = -1.0f;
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
            if (miss || axis < 0 || (best.hit && t0 >= best.distance)) continue;
            best.hit = true;
            best.distance = t0;
            best.position = o + d * t0;
            best.normal = glm::vec3(0.0f);
            best.normal[axis] = sign;
        }
        return best;
    }
    TraversalRayCast Callable() {
        return [this](const glm::vec3& o, const glm::vec3& d, float m) { return Cast(o, d, m); };
    }
};

const Box kGround{{-10, -1, -10}, {10, 0, 10}};

TraversalProbeSettings Settings() {
    TraversalProbeSettings s;
    s.probeDistance = 2.5f;
    s.stepOverMaxHeight = 0.5f;
    s.jumpOverMaxHeight = 1.0f;
    s.maxOverDepth = 0.5f;
    s.climbMinHeight = 0.6f;
    s.climbMaxHeight = 2.0f;
    s.dropMinDepth = 0.5f;
    s.dropMaxDepth = 3.0f;
    s.maxLandingDelta = 0.2f;
    return s;
}

TEST(TraversalRuntimeTest, ProbeClassifiesStepsPlatformsAndDrops) {
    const TraversalProbeSettings s = Settings();
    EXPECT_EQ(ProbeTraversalObstacle({}, {0, 0, 0}, 0.0f, s).kind, TraversalKind::None);

    // 0.4 m high, 0.3 m deep, level ground behind: a step-over measured 1 m ahead.
    BoxWorld step{{kGround, {{-1, 0, 1}, {1, 0.4f, 1.3f}}}};
    TraversalObstacle o = ProbeTraversalObstacle(step.Callable(), {0, 0, 0}, 0.0f, s);
    EXPECT_EQ(o.kind, TraversalKind::StepOver);
    EXPECT_NEAR(o.distance, 1.0f, 1e-4f);
    EXPECT_NEAR(o.height, 0.4f, 1e-4f);
    EXPECT_GE(o.depth, 0.3f - 1e-4f);
    EXPECT_LE(o.depth, 0.35f + 1e-4f);
    EXPECT_NEAR(o.landing, 0.0f, 1e-4f);
    EXPECT_NEAR(o.normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(o.position.z, 1.0f, 1e-4f);

    // 1 m high and 3 m deep: a climb with no far edge found.
    BoxWorld platform{{kGround, {{-1, 0, 1}, {1, 1, 4}}}};
    o = ProbeTraversalObstacle(platform.Callable(), {0, 0, 0}, 0.0f, s);
    EXPECT_EQ(o.kind, TraversalKind::ClimbUp);
    EXPECT_NEAR(o.depth, 2.0f, 1e-6f);
    EXPECT_NEAR(o.landing, 1.0f, 1e-4f);

    // Ground 1 m lower from z = 0.58: first seen low by the down ray at 0.6 m.
    BoxWorld cliff{{{{-10, -1, -10}, {10, 0, 0.58f}}, {{-10, -5, -10}, {10, -1, 10}}}};
    o = ProbeTraversalObstacle(cliff.Callable(), {0, 0, 0}, 0.0f, s);
    EXPECT_EQ(o.kind, TraversalKind::DropDown);
    EXPECT_NEAR(o.distance, 0.55f, 1e-4f);
    EXPECT_NEAR(o.height, 1.0f, 1e-4f);
    EXPECT_NEAR(o.landing, -1.0f, 1e-4f);
    EXPECT_NEAR(o.position.z, 0.55f, 1e-4f);
    // A 0.1 m fall is no drop.
    BoxWorld shallow{{{{-10, -1, -10}, {10, 0, 0.58f}}, {{-10, -5, -10}, {10, -0.1f, 10}}}};
    EXPECT_EQ(ProbeTraversalObstacle(shallow.Callable(), {0, 0, 0}, 0.0f, s).kind, TraversalKind::None);

    // Facing 70 degrees away from the wall's normal: no wall; with a 0.3 m probe no down ray either.
    BoxWorld wall{{kGround, {{-10, 0, 1}, {10, 1.5f, 4}}}};
    TraversalProbeSettings shortProbe = s;
    shortProbe.probeDistance = 3.0f;
    const float turned = 70.0f * 3.14159265f / 180.0f;
    EXPECT_EQ(ProbeTraversalObstacle(wall.Callable(), {0, 0, 0}, 0.0f, shortProbe).kind, TraversalKind::ClimbUp);
    shortProbe.probeDistance = 0.3f;
    wall.downRays = 0;
    o = ProbeTraversalObstacle(wall.Callable(), {0, 0, 0.5f}, turned, shortProbe);
    EXPECT_EQ(o.kind, TraversalKind::None);
    EXPECT_EQ(wall.downRays, 0);
}

TEST(TraversalRuntimeTest, WindowRisesHoldsAndFalls) {
    EXPECT_EQ(TraversalWindow(0.0f, 0.0f, 1.0f, 0.15f), 0.0f);
    EXPECT_EQ(TraversalWindow(1.0f, 0.0f, 1.0f, 0.15f), 0.0f);
    EXPECT_EQ(TraversalWindow(0.5f, 1.0f, 0.0f, 0.15f), 0.0f);
    EXPECT_NEAR(TraversalWindow(0.5f, 0.0f, 1.0f, 0.15f), 1.0f, 1e-6f);
    EXPECT_NEAR(TraversalWindow(0.075f, 0.0f, 1.0f, 0.15f), 0.5f, 1e-5f);
}

// A straight run along +z at 1.1 m/s for 2 s, in a database the controller plays.
struct TraversalFixture : ::testing::Test {
    AnimClip run;
    MotionDatabase db;
    MotionMatchingController controller;
    TraversalState state;
    void SetUp() override {
        run.name = "vault";
        run.duration = 2.0f;
        run.looping = false;
        run.rootMotion = {{0.0f, {0, 0, 0}, 0.0f}, {2.0f, {0, 0, 2.2f}, 0.0f}};
        db.clips = {&run, nullptr};
        db.entries.push_back(MotionEntry{});
        controller.database = &db;
        state.clips = {Record(0, 0.3f, 2.0f)};
    }
    static TraversalClip Record(uint32_t clip, float height, float distance) {
        TraversalClip r;
        r.clipIndex = clip;
        r.kind = TraversalKind::StepOver;
        r.takeoff = 1.0f;
        r.cross = 1.2f;
        r.land = 1.4f;
        r.end = 2.0f;
        r.obstacleDistance = distance;
        r.height = height;
        r.approachSpeed = 1.1f;
        return r;
    }
    static TraversalObstacle Step(float distance, float height) {
        TraversalObstacle o;
        o.kind = TraversalKind::StepOver;
        o.position = {0, 0, distance};
        o.normal = {0, 0, -1};
        o.distance = distance;
        o.height = height;
        return o;
    }
};

TEST_F(TraversalFixture, SelectStartsTheClipWhereItsObstacleLinesUp) {
    EXPECT_FALSE(state.Select(TraversalObstacle{}, controller, {0, 0, 0}, 1.1f));
    // The clip's obstacle is 2.0 m away; one 2.1 m away cannot be reached.
    EXPECT_FALSE(state.Select(Step(2.1f, 0.3f), controller, {0, 0, 0}, 1.1f));
    EXPECT_FALSE(state.active);
    // 1.5 m: skip the first 0.5 m of run-up, 0.4545 s at 1.1 m/s, so the 28th 1/60 s step.
    test::CapturedLog log;
    ASSERT_TRUE(state.Select(Step(1.5f, 0.5f), controller, {0, 0, 0}, 1.1f));
    EXPECT_TRUE(state.active);
    EXPECT_NEAR(state.prevTime, 28.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(controller.currentTime, 28.0f / 60.0f, 1e-4f);
    EXPECT_FALSE(controller.matchingEnabled);
    EXPECT_NEAR(state.extraLift, 0.26f, 1e-5f);
    EXPECT_NEAR(state.keyTime, 1.2f, 1e-6f);
    EXPECT_NEAR(state.targetYaw, 0.0f, 1e-6f);
    EXPECT_NEAR(state.targetPosition.z, 1.5f, 1e-6f);
    EXPECT_TRUE(log.Contains("Traversal: step_over 0.50 m with 'vault' from 0.47 s (obstacle 1.50 m ahead)"));
    // A move in progress refuses another.
    EXPECT_FALSE(state.Select(Step(1.5f, 0.5f), controller, {0, 0, 0}, 1.1f));

    TraversalState low;
    low.clips = state.clips;
    ASSERT_TRUE(low.Select(Step(1.5f, 0.2f), controller, {0, 0, 0}, 1.1f));
    EXPECT_EQ(low.extraLift, 0.0f);

    // Equal costs: the first record listed wins; a record naming a null clip is refused.
    TraversalState tie;
    tie.clips = {Record(0, 0.4f, 2.0f), Record(1, 0.4f, 2.0f)};
    ASSERT_TRUE(tie.Select(Step(1.5f, 0.4f), controller, {0, 0, 0}, 1.1f));
    EXPECT_EQ(tie.clip.clipIndex, 0u);
    TraversalState nullClip;
    nullClip.clips = {Record(1, 0.4f, 2.0f)};
    EXPECT_FALSE(nullClip.Select(Step(1.5f, 0.4f), controller, {0, 0, 0}, 1.1f));
}

TEST_F(TraversalFixture, WarpBringsTheCharacterToTheStepAndResumesMatching) {
    // The step stands 1.3 m ahead and 0.25 m to the side of the straight run.
    TraversalObstacle o = Step(1.3f, 0.5f);
    o.position.x = 0.25f;
    ASSERT_TRUE(state.Select(o, controller, {0, 0, 0}, 1.1f));
    const glm::vec3 target = state.targetPosition;
    EXPECT_NEAR(target.x, 0.25f, 1e-6f);
    EXPECT_NEAR(target.z, 1.3f, 1e-6f);
    glm::vec3 p(0.0f);
    float lift = 0.0f, peak = 0.0f;
    const float dt = 1.0f / 60.0f;
    bool reached = false;
    while (state.active) {
        const float g0 = controller.currentTime;
        controller.currentTime = std::min(g0 + dt, run.duration);
        const RootDelta d = RootMotionBetween(run.rootMotion, g0, controller.currentTime);
        const RootDelta w = state.WarpRootMotion(d, dt, controller, p, 0.0f);
        p += w.position;
        lift += w.position.y;
        peak = std::max(peak, lift);
        if (!reached && controller.currentTime >= state.keyTime - 1e-4f) {
            reached = true;
            EXPECT_NEAR(p.x, target.x, 0.01f);
            EXPECT_NEAR(p.z, target.z, 0.01f);
        }
        const float g = controller.currentTime;
        if (std::fabs(g - 0.7f) < 1e-3f) { EXPECT_NEAR(state.locomotionWeight, 1.0f, 1e-4f); }
        if (std::fabs(g - 0.8f) < 1e-3f) { EXPECT_NEAR(state.locomotionWeight, 0.5f, 0.1f); }
        if (g > 0.86f && g < 1.49f) { EXPECT_EQ(state.locomotionWeight, 0.0f); }
        if (g > 1.61f) { EXPECT_NEAR(state.locomotionWeight, 1.0f, 1e-4f); }
    }
    EXPECT_TRUE(reached);
    // The clip measured 0.3 m clears 0.5 m: a bump of 0.26 m that returns to the ground.
    EXPECT_NEAR(peak, 0.26f, 0.01f);
    EXPECT_NEAR(lift, 0.0f, 1e-4f);
    EXPECT_TRUE(controller.matchingEnabled);
    EXPECT_EQ(state.locomotionWeight, 1.0f);
}

}  // namespace
}  // namespace zorv::anim
