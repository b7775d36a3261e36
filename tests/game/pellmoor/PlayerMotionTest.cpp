// The on-foot movement and the chase camera maths against hand-worked values.

#include <cmath>

#include <gtest/gtest.h>

#include "game/pellmoor/PlayerMotion.h"

namespace zorv::game::test {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDt = 1.0f / 60.0f;

// One row of stick and camera input with the velocity it must give. The y part of expected is not
// compared, as height belongs to the jump test.
struct WalkCase {
    const char* name;
    float forward, right, yaw;
    bool sprint;
    glm::vec3 expected;  // horizontal velocity
};

TEST(PlayerOnFoot, AnyDeflectionWalksAtFullSpeedAlongTheCameraYaw) {
    // A diagonal must not be faster than a straight walk, so the speed of 6 is shared between both
    // axes: 6 / √2, about 4.24 each.
    const float h = 6.0f / std::sqrt(2.0f);
    // At yaw 0 forward is +Z and right is +X. A quarter turn makes forward +X and right -Z. Sprint
    // multiplies 6 by 1.8. The last row stays below the dead zone, where the input is scaled but
    // not raised to full speed: 0.0005 × 6 = 0.003.
    const WalkCase cases[] = {
        {"forward", 1.0f, 0.0f, 0.0f, false, {0.0f, 0.0f, 6.0f}},
        {"half stick", 0.2f, 0.0f, 0.0f, false, {0.0f, 0.0f, 6.0f}},
        {"diagonal keys", 1.0f, 1.0f, 0.0f, false, {h, 0.0f, h}},
        {"sprint", 1.0f, 0.0f, 0.0f, true, {0.0f, 0.0f, 10.8f}},
        {"right", 0.0f, 1.0f, 0.0f, false, {6.0f, 0.0f, 0.0f}},
        {"back", -1.0f, 0.0f, 0.0f, false, {0.0f, 0.0f, -6.0f}},
        {"forward, camera turned a quarter", 1.0f, 0.0f, kPi / 2.0f, false, {6.0f, 0.0f, 0.0f}},
        {"right, camera turned a quarter", 0.0f, 1.0f, kPi / 2.0f, false, {0.0f, 0.0f, -6.0f}},
        {"no input", 0.0f, 0.0f, 1.0f, true, {0.0f, 0.0f, 0.0f}},
        {"inside the dead zone", 0.0005f, 0.0f, 0.0f, false, {0.0f, 0.0f, 0.0030f}},
    };
    for (const WalkCase& c : cases) {
        OnFootInput input;
        input.forward = c.forward;
        input.right = c.right;
        input.sprint = c.sprint;
        // Starts as true, so the check below passes only if the function itself writes false.
        bool jumped = true;
        // The incoming velocity is deliberately not zero. None of it may show in the result,
        // because walking replaces the horizontal velocity instead of adding to it.
        const glm::vec3 v = OnFootVelocity({3.0f, 0.0f, -2.0f}, input, c.yaw, true, OnFootTuning{}, kDt, jumped);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.name;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.name;
        EXPECT_FALSE(jumped) << c.name;
    }
}

struct JumpCase {
    const char* name;
    bool grounded, pressed;
    float startY, expectedY;
    bool jumped;
};

TEST(PlayerOnFoot, JumpsOnlyOnThePressedFrameWhileGroundedAndFallsUnderGravity) {
    // On the ground a downward speed is raised to 0 while an upward one is kept, so -3 gives 0 and
    // 2 stays 2. In the air gravity takes 19.6 / 60, about 0.327, per step and a press changes
    // nothing.
    const JumpCase cases[] = {
        {"grounded press", true, true, 0.0f, 6.0f, true},
        {"grounded, not pressed, no sinking", true, false, -3.0f, 0.0f, false},
        {"grounded keeps an upward push", true, false, 2.0f, 2.0f, false},
        {"airborne press is ignored", false, true, 2.0f, 2.0f - 19.6f * kDt, false},
        {"airborne falls", false, false, -1.0f, -1.0f - 19.6f * kDt, false},
    };
    for (const JumpCase& c : cases) {
        OnFootInput input;
        input.jumpPressed = c.pressed;
        bool jumped = false;
        const glm::vec3 v = OnFootVelocity({0.0f, c.startY, 0.0f}, input, 0.0f, c.grounded, OnFootTuning{}, kDt, jumped);
        EXPECT_NEAR(v.y, c.expectedY, 1e-5f) << c.name;
        EXPECT_EQ(jumped, c.jumped) << c.name;
    }
}

TEST(PlayerOnFoot, AStunnedPlayerSlidesToAStop) {
    // One step of 1/60 s keeps 0.96 of the horizontal speed, so 5 becomes 4.8 and -2.5 becomes
    // -2.4. The downward speed is removed on the ground, while in the air gravity still applies.
    const glm::vec3 onGround = StunnedVelocity({5.0f, -1.0f, -2.5f}, true, -19.6f, kDt);
    EXPECT_FLOAT_EQ(onGround.x, 4.8f);
    EXPECT_FLOAT_EQ(onGround.y, 0.0f);
    EXPECT_FLOAT_EQ(onGround.z, -2.4f);
    const glm::vec3 inAir = StunnedVelocity({1.0f, 0.5f, 0.0f}, false, -19.6f, 0.1f);
    EXPECT_NEAR(inAir.y, 0.5f - 1.96f, 1e-5f);
    glm::vec3 v{6.0f, 0.0f, 0.0f};
    for (int i = 0; i < 100; ++i) v = StunnedVelocity(v, true, -19.6f, kDt);
    // The slowing is proportional, so a hundred steps leave 6 × 0.96^100, about 0.1, rather than
    // exactly zero.
    EXPECT_NEAR(v.x, 6.0f * std::pow(0.96f, 100.0f), 1e-4f);
}

TEST(PlayerOnFoot, AngleDifferencesWrapIntoHalfTurns) {
    // One row lies several turns out: 7π + 0.25 has to lose four whole turns to give 0.25 - π. NaN
    // and infinity have no meaningful angle and must come back as 0, so that they cannot spread
    // into the camera.
    const struct { float in, out; } cases[] = {
        {0.5f, 0.5f}, {kPi + 0.5f, 0.5f - kPi}, {-kPi - 0.5f, kPi - 0.5f}, {7.0f * kPi + 0.25f, 0.25f - kPi},
        {NAN, 0.0f}, {INFINITY, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(WrapAngle(c.in), c.out, 1e-4f) << c.in;
}

FollowCameraInput OnFootAt(const glm::vec3& at) {
    FollowCameraInput input;
    input.followedPosition = at;
    return input;
}

TEST(FollowCamera, SnapsFirstThenLagsTowardThePivotAndSitsBehindOnTheBoom) {
    FollowCameraState state;
    // A fresh state has no valid pivot, so the first step takes the target directly instead of
    // gliding there from the origin.
    const FollowCameraPose first = StepFollowCamera(state, OnFootAt({1.0f, 0.0f, 2.0f}), 0.05f);
    EXPECT_TRUE(state.pivotValid);
    EXPECT_FLOAT_EQ(first.pivot.y, 1.6f);
    // Pitch 0.25 lifts the camera by 6 sin 0.25 and puts it 6 cos 0.25 behind.
    EXPECT_NEAR(first.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(first.position.y, 1.6f + 6.0f * std::sin(0.25f), 1e-5f);
    EXPECT_NEAR(first.position.z, 2.0f - 6.0f * std::cos(0.25f), 1e-5f);
    EXPECT_NEAR(first.forward.y, -std::sin(0.25f), 1e-5f);

    // 9 dt = 0.45 of the way to the new target.
    const FollowCameraPose second = StepFollowCamera(state, OnFootAt({11.0f, 0.0f, 2.0f}), 0.05f);
    // The pivot covers 0.45 of the 10 units and lands at 5.5. With a 0.5 s step the factor would
    // be 4.5, so it has to be capped at 1 or the pivot would fly past 11.
    EXPECT_NEAR(second.pivot.x, 1.0f + 10.0f * 0.45f, 1e-4f);
    // A long step does not overshoot.
    const FollowCameraPose third = StepFollowCamera(state, OnFootAt({11.0f, 0.0f, 2.0f}), 0.5f);
    EXPECT_NEAR(third.pivot.x, 11.0f, 1e-4f);

    FollowCameraInput inCar = OnFootAt({0.0f, 0.0f, 0.0f});
    inCar.inCar = true;
    // A new state is needed here: the used one would glide toward the car's height of 1.4 and not
    // show it at once.
    FollowCameraState fresh;
    EXPECT_FLOAT_EQ(StepFollowCamera(fresh, inCar, 0.05f).pivot.y, 1.4f);
}

TEST(FollowCamera, LookPitchAndBoomStopAtTheirLimits) {
    // Each row starts from yaw 0, pitch 0.25 and distance 6. A mouse motion of 100 turns by 100 ×
    // 0.0035 = 0.35, hence pitch 0.6, or -0.1 when inverted. The very large inputs show the
    // limits: pitch -0.4 to 1.2, distance 2.5 to 14.
    struct Case {
        const char* name;
        float dx, dy, wheel;
        bool invert;
        float yaw, pitch, distance;
    } const cases[] = {
        {"mouse right", 100.0f, 0.0f, 0.0f, false, 0.35f, 0.25f, 6.0f},
        {"mouse down", 0.0f, 100.0f, 0.0f, false, 0.0f, 0.6f, 6.0f},
        {"mouse down inverted", 0.0f, 100.0f, 0.0f, true, 0.0f, -0.1f, 6.0f},
        {"pitch top", 0.0f, 1.0e4f, 0.0f, false, 0.0f, 1.2f, 6.0f},
        {"pitch bottom", 0.0f, -1.0e4f, 0.0f, false, 0.0f, -0.4f, 6.0f},
        {"wheel in", 0.0f, 0.0f, 2.0f, false, 0.0f, 0.25f, 4.8f},
        {"wheel far in", 0.0f, 0.0f, 50.0f, false, 0.0f, 0.25f, 2.5f},
        {"wheel far out", 0.0f, 0.0f, -50.0f, false, 0.0f, 0.25f, 14.0f},
    };
    for (const Case& c : cases) {
        FollowCameraState state;
        FollowCameraInput input = OnFootAt({});
        input.mouseDx = c.dx;
        input.mouseDy = c.dy;
        input.wheel = c.wheel;
        input.invertY = c.invert;
        StepFollowCamera(state, input, kDt);
        EXPECT_NEAR(state.yaw, c.yaw, 1e-5f) << c.name;
        EXPECT_NEAR(state.pitch, c.pitch, 1e-5f) << c.name;
        EXPECT_NEAR(state.distance, c.distance, 1e-5f) << c.name;
    }
}

TEST(FollowCamera, InACarTheIdleCameraSwingsBehindTheCarAfterTheThreshold) {
    FollowCameraInput input = OnFootAt({});
    input.inCar = true;
    // The car's heading corresponds to yaw π/2, so a camera starting at yaw 0 has a quarter turn
    // to make up.
    input.followedRotation = glm::angleAxis(kPi / 2.0f, glm::vec3(0.0f, 1.0f, 0.0f));  // facing +X
    // With a 0.1 s step the full swing closes a quarter of the remaining angle. In the
    // small-motion row the mouse turns the camera first, by 0.2 × 0.0035, and the swing then
    // closes a quarter of what is left. That is why just 0.75 of the mouse turn remains in the
    // result.
    const struct {
        const char* name;
        float idleBefore, dx;
        bool inCar;
        float yaw, idleAfter;
    } cases[] = {
        {"before the threshold", 0.6f, 0.0f, true, 0.0f, 0.7f},
        // idle 1.1: swing speed 0.25 faded in to 0.45.
        {"fading in", 1.0f, 0.0f, true, kPi / 2.0f * 0.25f * 0.45f, 1.1f},
        {"full swing", 3.0f, 0.0f, true, kPi / 2.0f * 0.25f, 3.1f},
        {"small motion still counts as idle", 3.0f, 0.2f, true, kPi / 2.0f * 0.25f + 0.2f * 0.0035f * 0.75f, 3.1f},
        {"mouse moved", 3.0f, 1.0f, true, 0.0035f, 0.0f},
        {"on foot never swings", 3.0f, 0.0f, false, 0.0f, 3.1f},
    };
    for (const auto& c : cases) {
        // The state is new for each row, but input is shared, so every field that varies has to be
        // set again below.
        FollowCameraState state;
        state.idleTime = c.idleBefore;
        input.inCar = c.inCar;
        input.mouseDx = c.dx;
        StepFollowCamera(state, input, 0.1f);
        EXPECT_NEAR(state.idleTime, c.idleAfter, 1e-5f) << c.name;
        EXPECT_NEAR(state.yaw, c.yaw, 1e-4f) << c.name;
    }
}

TEST(FollowCamera, ShakeOffsetsThePositionAndDecays) {
    FollowCameraState state;
    state.shake = 1.0f;
    FollowCameraInput input = OnFootAt({});
    // Elapsed time 0 removes the moving part of the shake, leaving the fixed phases: none in x,
    // 1.3 in y and 2.1 in z.
    input.elapsed = 0.0;
    FollowCameraState calm;
    // A second camera without shake takes the same step, so the difference between both positions
    // is the shake alone.
    const glm::vec3 still = StepFollowCamera(calm, input, 0.1f).position;
    const glm::vec3 shaken = StepFollowCamera(state, input, 0.1f).position;
    EXPECT_NEAR(shaken.x - still.x, 0.0f, 1e-5f);
    EXPECT_NEAR(shaken.y - still.y, 0.45f * std::sin(1.3f), 1e-5f);
    EXPECT_NEAR(shaken.z - still.z, 0.45f * std::sin(2.1f), 1e-5f);
    EXPECT_NEAR(state.shake, 0.78f, 1e-5f);
    for (int i = 0; i < 10; ++i) StepFollowCamera(state, input, 0.1f);
    // The first step takes off 0.22. At that rate the shake is used up after five steps, and the
    // remaining ones check that it rests at 0 and does not go negative.
    EXPECT_FLOAT_EQ(state.shake, 0.0f);
}

}  // namespace
}  // namespace zorv::game::test
