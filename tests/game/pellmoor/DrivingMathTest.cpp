// The driving rules against hand-worked numbers: steering toward a point, the
// clear line past buildings, the player's pedals on wet roads, leaving a car,
// impact damage, wear paint, the light cycle and the police pedals.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/DrivingMath.h"
#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game::test {
namespace {

// Axes of an unturned car, with forward along +z and right along +x. The tests below run the
// driving functions on tables of named cases, for the player, the police and the traffic, and the
// name is printed when a row fails. Steering requests count right as positive, while the steering
// in DriverInput has the opposite sign, so expected values flip between the functions that make a
// request and those that fill in the pedals. Speeds are in metres per second except where a name
// says km/h.
const glm::vec3 kFwd{0.0f, 0.0f, 1.0f}, kRight{1.0f, 0.0f, 0.0f};

TEST(DrivingMath, SteerTowardTurnsToTheTargetsSideAndFullyWhenItIsBehind) {
    // Steering is 1.8 times the sine of the angle to the target, clamped to 1: for (0.2, 0, 1) the
    // sine is 0.19612, which gives 0.353009. At 45 degrees 1.8 * 0.7071 = 1.27 saturates. Straight
    // behind, the sine is zero and would steer nowhere, so a full turn to the right is expected.
    const struct {
        const char* name;
        glm::vec3 d, fwd, right;
        float steer;
    } cases[] = {
        {"ahead", {0, 0, 5}, kFwd, kRight, 0.0f},
        {"slightly right", {0.2f, 0, 1}, kFwd, kRight, 0.353009f},
        {"slightly left", {-0.2f, 0, 1}, kFwd, kRight, -0.353009f},
        {"45 degrees saturates", {1, 0, 1}, kFwd, kRight, 1.0f},
        {"straight behind turns right", {0, 0, -1}, kFwd, kRight, 1.0f},
        {"behind on the left", {-0.5f, 0, -1}, kFwd, kRight, -1.0f},
        {"just short of behind", {1, 0, -0.2f}, kFwd, kRight, 1.0f},
        {"no distance looks ahead", {0, 0, 0}, kFwd, kRight, 0.0f},
        {"car facing +x", {1, 0, -0.2f}, {1, 0, 0}, {0, 0, -1}, 0.353009f},
    };
    for (const auto& c : cases) EXPECT_NEAR(SteerToward(c.d, c.fwd, c.right), c.steer, 1e-5f) << c.name;
}

TEST(DrivingMath, PathIsBlockedByAFootprintWithinItsRadiusPlusOneMetreOfTheSegment) {
    const std::vector<BuildingFootprint> one{{{10.0f, 0.0f, 0.0f}, 3.0f}};
    const struct {
        const char* name;
        glm::vec3 from, direction;
        float length;
        std::vector<BuildingFootprint> footprints;
        bool clear;
    } cases[] = {
        {"through the centre", {0, 0, 0}, {20, 0, 0}, 20.0f, one, false},
        {"passing 3.9 m away", {0, 0, 3.9f}, {20, 0, 0}, 20.0f, one, false},
        {"passing 4.1 m away", {0, 0, 4.1f}, {20, 0, 0}, 20.0f, one, true},
        {"stopping short", {0, 0, 0}, {5, 0, 0}, 5.0f, one, true},
        {"building behind", {20, 0, 0}, {10, 0, 0}, 10.0f, one, true},
        {"sideways", {0, 0, 0}, {0, 0, 20}, 20.0f, one, true},
        {"heights do not count", {0, 5, 0}, {20, -5, 0}, 20.0f, one, false},
        {"zero length standing inside", {10, 0, 0}, {0, 0, 0}, 0.0f, one, false},
        {"no buildings", {0, 0, 0}, {20, 0, 0}, 20.0f, {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPathClear(c.from, c.direction, c.length, kFwd, c.footprints), c.clear) << c.name;
}

TEST(DrivingMath, AquaplaningGrowsWithSpeedOnWetOrSnowyRoadsAndWeakensSteeringAndHandbrake) {
    // Speed counts from 45 to 100 km/h and is multiplied by the water on the road: 72.5 km/h is
    // halfway, times wetness 0.5, gives 0.25. Snowfall counts 2.5 times, so 0.2 gives 0.5 and 0.8
    // stops at 1. A dry road gives 0 at any speed tested.
    const struct {
        float kmh, snowfall, wetness, factor;
    } roads[] = {
        {100.0f, 0.0f, 1.0f, 1.0f}, {45.0f, 0.0f, 1.0f, 0.0f},  {72.5f, 0.0f, 0.5f, 0.25f},
        {100.0f, 0.2f, 0.0f, 0.5f}, {100.0f, 0.8f, 0.3f, 1.0f}, {200.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& r : roads)
        EXPECT_NEAR(AquaplaneFactor(r.kmh, r.snowfall, r.wetness), r.factor, 1e-6f) << r.kmh << " km/h";

    // At full aquaplaning steering keeps 22 % and the handbrake 40 %.
    const DriverInput floating = PlayerDriveInput(0.5f, 1.0f, true, 1.0f, 20.0f);
    // The player's full right, 1.0, comes out negative because DriverInput steers the other way
    // round.
    EXPECT_NEAR(floating.steering, -0.22f, 1e-6f);
    EXPECT_NEAR(floating.handbrake, 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(floating.throttle, 0.5f);
    const DriverInput dry = PlayerDriveInput(0.0f, -0.5f, false, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(dry.steering, 0.5f);
    EXPECT_FLOAT_EQ(dry.handbrake, 0.0f);
}

TEST(DrivingMath, PullingBackBrakesWhileRollingForwardThenReverses) {
    // The pedal brakes only above 1.5 m/s forward; at exactly 1.5 it already reverses. Braking is
    // full even for a partial pull, -0.6 giving brake 1, while reversing keeps the amount, -0.6
    // giving throttle -0.6.
    const struct {
        const char* name;
        float forward, forwardSpeed, throttle, brake;
    } cases[] = {
        {"20 km/h forward", -1.0f, 20.0f / 3.6f, 0.0f, 1.0f},
        {"just above 1.5 m/s", -0.6f, 1.51f, 0.0f, 1.0f},
        {"at 1.5 m/s reverses", -0.6f, 1.5f, -0.6f, 0.0f},
        {"standing reverses", -1.0f, 0.0f, -1.0f, 0.0f},
        {"already reversing", -1.0f, -3.0f, -1.0f, 0.0f},
        {"accelerating", 1.0f, 10.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const DriverInput in = PlayerDriveInput(c.forward, 0.0f, false, 0.0f, c.forwardSpeed);
        EXPECT_FLOAT_EQ(in.throttle, c.throttle) << c.name;
        EXPECT_FLOAT_EQ(in.brake, c.brake) << c.name;
    }
}

TEST(DrivingMath, LeavingPutsThePlayerThreeMetresToTheCarsLeftAtStandingHeight) {
    const glm::vec3 up{0, 1, 0};
    // The offset is the car's left axis, three metres long, with its height dropped. Facing +x the
    // left is +z, hence z = 3. On its side that axis points straight down, nothing is left of it
    // on the ground, and the exit is the car's own x and z. The height is 0.95 whatever the car's
    // height.
    const struct {
        const char* name;
        glm::vec3 car;
        glm::quat rotation;
        glm::vec3 exit;
    } cases[] = {
        {"facing +z", {5, 1.1f, 2}, glm::quat(1, 0, 0, 0), {2, 0.95f, 2}},
        {"facing +x", {0, 1.0f, 0}, glm::angleAxis(1.5707964f, up), {0, 0.95f, 3}},
        {"nose up on a slope", {0, 4.0f, 0}, glm::angleAxis(0.5f, glm::vec3(1, 0, 0)), {-3, 0.95f, 0}},
        {"on its side", {1, 2.0f, 1}, glm::angleAxis(1.5707964f, glm::vec3(0, 0, 1)), {1, 0.95f, 1}},
    };
    for (const auto& c : cases) {
        const glm::vec3 p = CarExitPoint(c.car, c.rotation);
        EXPECT_NEAR(p.x, c.exit.x, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(p.y, 0.95f) << c.name;
        EXPECT_NEAR(p.z, c.exit.z, 1e-5f) << c.name;
    }
}

TEST(DrivingMath, ImpactsTakeHalfTheDecelerationAbove40CappedAt45AndNothingUpTo44) {
    // Damage is (decel - 40) / 2, but a result of 2 or less is dropped: 44 would give 2 and yields
    // 0, while 44.2 gives 2.1. The 130 row gives exactly the cap, 45. Negative and NaN
    // decelerations must give 0 so that they cannot alter health.
    const struct {
        float decel, damage;
    } cases[] = {{60.0f, 10.0f}, {44.0f, 0.0f},  {44.2f, 2.1f},   {40.0f, 0.0f},
                 {130.0f, 45.0f}, {-90.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(ImpactDamage(c.decel), c.damage, 1e-4f) << c.decel;
}

TEST(DrivingMath, WearDarkensThePaintAndTakesTheGloss) {
    const glm::vec4 paint{0.8f, 0.2f, 0.1f, 0.5f};
    // Colour runs from the paint down to 0.05, faster than health falls: at 50 only 40 % of the
    // way remains, 0.05 + 0.75 * 0.4 = 0.35 for red. Roughness and metallic follow health evenly.
    // A textured car has its colour multiplied by 1.6, so red 0.8 becomes 1.28 and may exceed 1.
    const struct {
        const char* name;
        float health;
        bool textured;
        glm::vec3 rgb;
        float roughness, metallic;
    } cases[] = {
        {"new", 100.0f, false, {0.8f, 0.2f, 0.1f}, 0.7f, 0.08f},
        {"half", 50.0f, false, {0.35f, 0.11f, 0.07f}, 0.85f, 0.04f},
        {"wrecked", 0.0f, false, {0.05f, 0.05f, 0.05f}, 1.0f, 0.0f},
        {"new textured", 100.0f, true, {1.28f, 0.32f, 0.16f}, 0.7f, 0.08f},
    };
    for (const auto& c : cases) {
        const WornLook look = WornPaint(paint, c.health, c.textured);
        EXPECT_NEAR(look.baseColor.r, c.rgb.r, 1e-5f) << c.name;
        EXPECT_NEAR(look.baseColor.g, c.rgb.g, 1e-5f) << c.name;
        EXPECT_NEAR(look.baseColor.b, c.rgb.b, 1e-5f) << c.name;
        // The paint comes in with alpha 0.5, so this shows that the worn look is opaque whatever
        // the input.
        EXPECT_FLOAT_EQ(look.baseColor.a, 1.0f) << c.name;
        EXPECT_NEAR(look.roughness, c.roughness, 1e-5f) << c.name;
        EXPECT_NEAR(look.metallic, c.metallic, 1e-5f) << c.name;
    }
    EXPECT_NEAR(SmokeInterval(0.4f), 0.3f, 1e-6f);
    // 0.7 lies midway between 0.4 and 1.0, and 0.185 midway between 0.3 and 0.07, so the interval
    // is linear there.
    EXPECT_NEAR(SmokeInterval(0.7f), 0.185f, 1e-6f);
    EXPECT_NEAR(SmokeInterval(1.0f), 0.07f, 1e-6f);
}

TEST(DrivingMath, LightCycleGreenAmberRedForEachAxisWithAllRedBetween) {
    // Each phase begins exactly on its boundary: 4.5 is already amber and 6.0 already red. Along x
    // red starts at 6.0 and along z green starts at 7.5, so both are red for 1.5 s and the
    // crossing can empty. From 13.5 both are red again.
    const struct {
        bool alongX;
        float t;
        LightPhase phase;
    } cases[] = {
        {true, 0.0f, LightPhase::Green},  {true, 4.49f, LightPhase::Green}, {true, 4.5f, LightPhase::Amber},
        {true, 5.99f, LightPhase::Amber}, {true, 6.0f, LightPhase::Red},    {true, 14.9f, LightPhase::Red},
        {false, 0.0f, LightPhase::Red},   {false, 7.49f, LightPhase::Red},  {false, 7.5f, LightPhase::Green},
        {false, 11.99f, LightPhase::Green}, {false, 12.0f, LightPhase::Amber}, {false, 13.49f, LightPhase::Amber},
        {false, 13.5f, LightPhase::Red},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrafficLampAt(c.t, c.alongX), c.phase) << (c.alongX ? "along x at " : "along z at ") << c.t;
}

TEST(DrivingMath, IndicatorsBlinkAndHeadingChangesWrapAcrossTheHalfTurn) {
    // The samples fit a lamp lit for 0.35 s and dark for 0.35 s, starting lit at time zero.
    for (const double t : {0.0, 0.2, 0.34, 0.75, 1.45}) EXPECT_TRUE(IndicatorBlinkOn(t)) << t;
    for (const double t : {0.36, 0.6, 1.1, 1.3}) EXPECT_FALSE(IndicatorBlinkOn(t)) << t;
    // 3 - (-3) = 6 is more than half a turn, so a full turn comes off and the short way, about
    // -0.283, remains.
    EXPECT_NEAR(YawDelta(3.0f, -3.0f), 6.0f - 6.2831853f, 1e-5f);
    EXPECT_NEAR(YawDelta(-3.0f, 3.0f), 6.2831853f - 6.0f, 1e-5f);
    EXPECT_NEAR(YawDelta(0.5f, 0.2f), 0.3f, 1e-6f);
}

TEST(DrivingMath, PoliceSlowDownToTurnAndEaseOffNearTheTarget) {
    // Alignment -0.5 means the target is behind: at 2 m/s the car brakes fully, while at 1 m/s it
    // may drive on to make its turn. Throttle eases to 0.4 within the closer rows and to nothing
    // at 3 m. At 4 m the brake comes on for a car doing 4 m/s.
    const struct {
        const char* name;
        float steer, alignment, speed, dist;
        float throttle, brake;
    } cases[] = {
        {"far and straight", 0.4f, 1.0f, 5.0f, 20.0f, 0.9f, 0.0f},
        {"target behind at speed", 0.4f, -0.5f, 2.0f, 20.0f, 0.0f, 1.0f},
        {"target behind, slow", 1.0f, -0.5f, 1.0f, 20.0f, 0.75f, 0.0f},
        {"closing in", 0.0f, 1.0f, 2.0f, 6.0f, 0.4f, 0.0f},
        {"close and fast", 0.0f, 1.0f, 4.0f, 4.0f, 0.4f, 0.8f},
        {"arrived", 0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const DriverInput in = PoliceChaseInput(c.steer, c.alignment, c.speed, c.dist);
        EXPECT_NEAR(in.throttle, c.throttle, 1e-6f) << c.name;
        EXPECT_FLOAT_EQ(in.brake, c.brake) << c.name;
        EXPECT_FLOAT_EQ(in.steering, -c.steer) << c.name;
    }
}

TEST(DrivingMath, ACarIsPlacedAlongAndAcrossItsLane) {
    // A lane along +x offset to its kerb at z = -1.6.
    const glm::vec3 start{-18.0f, 0.05f, -1.6f}, end{0.0f, 0.05f, -1.6f};
    // Along is measured from the start and is not clamped, so a car can be at 20 on an 18 m lane
    // or at -2 before it. Across is positive toward the kerb, here -z: from z = -1.6 to -3.0 is
    // +1.4.
    const struct {
        const char* name;
        glm::vec3 car;
        float along, across;
    } cases[] = {
        {"on the line", {-10.0f, 1.1f, -1.6f}, 8.0f, 0.0f},
        {"toward the kerb", {-10.0f, 1.1f, -3.0f}, 8.0f, 1.4f},
        {"toward the middle", {-10.0f, 1.1f, 0.4f}, 8.0f, -2.0f},
        {"past the end beside the point", {2.0f, 1.1f, 5.0f}, 20.0f, -6.6f},
        {"behind the start", {-20.0f, 1.1f, -1.6f}, -2.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LanePlace at = PlaceOnLane(start, end, c.car);
        EXPECT_NEAR(at.along, c.along, 1e-4f);
        EXPECT_NEAR(at.across, c.across, 1e-4f);
        EXPECT_NEAR(at.length, 18.0f, 1e-4f);
    }
    EXPECT_NEAR(glm::length(PointOnLane(start, end, 5.0f, 0.0f) - glm::vec3(-13.0f, 0.05f, -1.6f)), 0.0f, 1e-4f);
    // Unlike PlaceOnLane, PointOnLane clamps the distance along the lane: 40 stops at the end, and
    // across -1 moves the point from z = -1.6 to -0.6.
    EXPECT_NEAR(glm::length(PointOnLane(start, end, 40.0f, -1.0f) - glm::vec3(0.0f, 0.05f, -0.6f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(PointOnLane(start, end, -3.0f, 0.0f) - start), 0.0f, 1e-4f);
    // A lane whose ends coincide has no direction to divide out; a length of zero tells the caller
    // so.
    EXPECT_EQ(PlaceOnLane(start, start, end).length, 0.0f);
}

TEST(DrivingMath, TrafficSlowsForJunctionsAndTurnsAndStopsOnRedOnlyWhereItCan) {
    EXPECT_FLOAT_EQ(TrafficTargetSpeed(0.0f, 30.0f, false), 9.0f);
    EXPECT_FLOAT_EQ(TrafficTargetSpeed(1.0f, 30.0f, false), 3.0f);
    EXPECT_FLOAT_EQ(TrafficTargetSpeed(0.0f, 12.0f, false), 6.0f);
    EXPECT_FLOAT_EQ(TrafficTargetSpeed(0.0f, 12.0f, true), 4.5f);
    // Only red stops a car, and only closer than 9 m: 9.0 is still too far, 8.9 is not. At 6 m/s
    // 8.9 m is room enough but 7.0 m is not, so that car drives on instead of halting inside the
    // junction. A standing car is held at 5.3 m.
    const struct {
        const char* name;
        LightPhase light;
        float remaining, speed;
        bool stop;
    } cases[] = {
        {"green", LightPhase::Green, 7.0f, 0.0f, false},     {"amber", LightPhase::Amber, 7.0f, 6.0f, false},
        {"red, far off", LightPhase::Red, 9.0f, 6.0f, false}, {"red, room to stop", LightPhase::Red, 8.9f, 6.0f, true},
        {"red, standing", LightPhase::Red, 5.3f, 0.0f, true},  {"red, too close to stop", LightPhase::Red, 7.0f, 6.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrafficMustStop(c.light, c.remaining, c.speed), c.stop);
    }
    const DriverInput below = TrafficPedals(4.0f, 9.0f, 0.0f), coasting = TrafficPedals(9.2f, 9.0f, 0.0f),
                      over = TrafficPedals(12.0f, 6.0f, 0.0f);
    EXPECT_FLOAT_EQ(below.throttle, 0.9f);
    // 9.2 is only just above the target of 9, so neither pedal is used, which keeps the car from
    // switching between throttle and brake around its target.
    EXPECT_FLOAT_EQ(coasting.throttle + coasting.brake, 0.0f);
    EXPECT_FLOAT_EQ(over.throttle, 0.0f);
    EXPECT_FLOAT_EQ(over.brake, 1.0f);
}

}  // namespace
}  // namespace zorv::game::test
