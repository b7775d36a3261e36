// Physics-backed wheeled vehicles: creation rules, driving, waking, removal.

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::kInvalidId;
using physics::VehicleDescription;

// A 4 x 1.2 m car, front wheels steering, rear wheels driven.
VehicleDescription Car() {
    VehicleDescription d;
    d.chassisHalfExtents = {0.9f, 0.3f, 2.0f};
    d.wheelCount = 4;
    // Forward is +z and right is -x, so wheels 0 and 1 are the front pair, with wheel 0 on the
    // left and wheel 1 on the right.
    const glm::vec3 at[4] = {{0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, -1.4f}, {-0.8f, -0.2f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        d.wheels[i].position = at[i];
        d.wheels[i].maxSteerAngle = i < 2 ? 0.5f : 0.0f;
        d.wheels[i].driven = i >= 2;
    }
    return d;
}

struct VehicleTest : PhysicsFixture {
    // The box has the same half extents as the chassis in Car(), and the default height lets the
    // car drop onto its suspension from above its resting position.
    uint32_t Chassis(glm::vec3 at = {0, 1.2f, 0}) {
        return world.AddBody(BoxBody(motion_type::Dynamic, {0.9f, 0.3f, 2.0f}, 1500.0f, 7), at, kIdentity);
    }
    // Repeats the input ahead of each step. The sleep test depends on this, as its long rest is
    // itself a run of zero inputs.
    void Drive(uint32_t vehicle, float forward, float right, float brake, float handBrake, int steps) {
        for (int i = 0; i < steps; ++i) {
            world.SetVehicleInput(vehicle, forward, right, brake, handBrake);
            world.Step(kStep);
        }
    }
    // Projects the velocity on the chassis's own forward axis, so reversing gives a negative value
    // and sideways sliding does not count.
    float ForwardSpeed(uint32_t chassis) {
        glm::vec3 p;
        glm::quat q;
        world.GetBodyTransform(chassis, p, q);
        return glm::dot(world.GetLinearVelocity(chassis), q * glm::vec3(0, 0, 1));
    }
};

TEST_F(VehicleTest, CreationRulesAndLogLines) {
    CapturedLog log;
    AddGround();
    VehicleDescription none = Car();
    // With no wheel marked as driven the vehicle falls back to driving all of them, which the log
    // line shows as 4 driven.
    for (auto& w : none.wheels) w.driven = false;
    const uint32_t a = Chassis({0, 1.2f, 0});
    EXPECT_EQ(world.CreateWheeledVehicle(none, a), 0u);
    EXPECT_EQ(CountLines(log, "Wheeled vehicle 0 created on body " + std::to_string(a) + " (4 wheels, 4 driven)"),
              1u);

    VehicleDescription three = Car();
    three.wheels[0].driven = true;  // wheels 0, 2, 3
    const uint32_t b = Chassis({10, 1.2f, 0});
    EXPECT_EQ(world.CreateWheeledVehicle(three, b), 1u);
    EXPECT_EQ(CountLines(log, "Wheeled vehicle 1 created on body " + std::to_string(b) + " (4 wheels, 3 driven)"),
              1u);

    VehicleDescription one = Car();
    one.wheelCount = 1;
    // Clearing the log first lets the empty check prove that too few wheels are refused without a
    // message, unlike a removed chassis further down.
    log.Clear();
    EXPECT_EQ(world.CreateWheeledVehicle(one, Chassis({20, 1.2f, 0})), kInvalidId);
    EXPECT_TRUE(log.Lines().empty());
    VehicleDescription many = Car();
    // A request for more than eight wheels is cut to eight instead of refused.
    many.wheelCount = 12;
    const uint32_t c = world.CreateWheeledVehicle(many, Chassis({30, 1.2f, 0}));
    EXPECT_EQ(world.GetVehicleWheelCount(c), 8u);

    const uint32_t gone = Chassis({40, 1.2f, 0});
    world.RemoveBody(gone);
    EXPECT_EQ(world.CreateWheeledVehicle(Car(), gone), kInvalidId);
    EXPECT_EQ(CountLines(log, "CreateWheeledVehicle: chassis body " + std::to_string(gone) + " not found"), 1u);
    EXPECT_EQ(world.CreateWheeledVehicle(Car(), kInvalidId), kInvalidId);

    world.DestroyWheeledVehicle(1);
    EXPECT_EQ(world.GetVehicleWheelCount(1), 0u);
    // Index 1 is free again while 0 and 2 are still taken, and body b can carry a new vehicle once
    // its old one is destroyed.
    EXPECT_EQ(world.CreateWheeledVehicle(Car(), b), 1u);
    StepN(30);
}

TEST_F(VehicleTest, AcceleratesSteersAndBrakes) {
    AddGround(500.0f);
    const uint32_t chassis = Chassis();
    const uint32_t car = world.CreateWheeledVehicle(Car(), chassis);
    ASSERT_NE(car, kInvalidId);
    Drive(car, 0, 0, 1, 0, 60);  // settle on the suspension
    const glm::vec3 start = Position(chassis);
    // The box is 0.3 m in half height, so a car lying flat would have its centre near y = 0.3; 1.2
    // is the height it was dropped from.
    EXPECT_GT(start.y, 0.4f);  // held up by the wheels, not lying on the ground
    EXPECT_LT(start.y, 1.2f);

    Drive(car, 1, 0, 0, 0, 180);
    const float speed = ForwardSpeed(chassis);
    EXPECT_GT(speed, 6.0f);
    const glm::vec3 straight = Position(chassis);
    EXPECT_GT(straight.z - start.z, 8.0f);
    EXPECT_NEAR(straight.x, start.x, 0.3f);

    // Steering right (forward is +z, right is -x) turns the car towards -x.
    Drive(car, 0.3f, 1, 0, 0, 90);
    glm::vec3 p;
    glm::quat q;
    world.GetBodyTransform(chassis, p, q);
    EXPECT_LT(p.x, straight.x - 1.0f);
    // On level ground an x component of -0.3 means the nose has turned by about 17 degrees.
    EXPECT_LT((q * glm::vec3(0, 0, 1)).x, -0.3f);

    Drive(car, 0, 0, 1, 0, 180);
    EXPECT_LT(std::abs(ForwardSpeed(chassis)), 0.3f);
}

TEST_F(VehicleTest, BrakesStopSoonerThanCoastingAndTheHandBrakeHolds) {
    AddGround(500.0f);
    float travelled[3];
    for (int mode = 0; mode < 3; ++mode) {  // coast, brake, hand brake
        // Earlier cars stay in the world, so each run starts 20 m further along x to keep them
        // apart.
        const uint32_t chassis = Chassis({20.0f * mode, 1.2f, 0});
        const uint32_t car = world.CreateWheeledVehicle(Car(), chassis);
        Drive(car, 0, 0, 1, 0, 60);
        // Set after settling, so that each mode starts from the same 10 m/s with the car already
        // resting on its wheels.
        world.SetLinearVelocity(chassis, {0, 0, 10});
        const float z0 = Position(chassis).z;
        Drive(car, 0, 0, mode == 1 ? 1.0f : 0.0f, mode == 2 ? 1.0f : 0.0f, 180);
        travelled[mode] = Position(chassis).z - z0;
    }
    EXPECT_GT(travelled[0], 2.0f * travelled[1]);
    EXPECT_GT(travelled[0], 1.5f * travelled[2]);
    EXPECT_LT(travelled[1], 10.0f);
}

TEST_F(VehicleTest, InputWakesASleepingChassisOnlyWhenNotZero) {
    AddGround();
    const uint32_t chassis = Chassis();
    const uint32_t car = world.CreateWheeledVehicle(Car(), chassis);
    Drive(car, 0, 0, 1, 0, 60);
    Drive(car, 0, 0, 0, 0, 300);  // rest long enough to fall asleep
    ASSERT_FALSE(world.IsBodyActive(chassis));
    // Zero input must leave the body asleep. If it woke the chassis, the 300 zero inputs above
    // would have kept it from falling asleep at all.
    world.SetVehicleInput(car, 0, 0, 0, 0);
    EXPECT_FALSE(world.IsBodyActive(chassis));
    const float z0 = Position(chassis).z;
    Drive(car, 1, 0, 0, 0, 60);
    EXPECT_TRUE(world.IsBodyActive(chassis));
    EXPECT_GT(Position(chassis).z, z0 + 0.5f);
}

TEST_F(VehicleTest, WheelTransformsAndRemovingTheChassisDestroysTheVehicle) {
    AddGround();
    const uint32_t chassis = Chassis();
    const uint32_t car = world.CreateWheeledVehicle(Car(), chassis);
    Drive(car, 0, 0, 1, 0, 60);
    glm::vec3 wheel{-99.0f};
    glm::quat rot;
    world.GetWheelTransform(car, 0, wheel, rot);
    EXPECT_NEAR(wheel.x, Position(chassis).x + 0.8f, 0.05f);
    EXPECT_NEAR(wheel.y, 0.35f, 0.05f);  // the wheel centre one radius above the ground
    glm::vec3 untouched{-99.0f};
    // Valid wheel indices here are 0 to 3; index 4 must leave the output as it was, which the -99
    // marker reveals.
    world.GetWheelTransform(car, 4, untouched, rot);
    EXPECT_EQ(untouched, glm::vec3(-99.0f));

    world.RemoveBody(chassis);
    EXPECT_EQ(world.GetVehicleWheelCount(car), 0u);
    // The vehicle index is stale now: input for it must be ignored, and the steps that follow must
    // cope with the chassis being gone.
    world.SetVehicleInput(car, 1, 0, 0, 0);
    StepN(10);
}

TEST_F(VehicleTest, AChassisTippedPastSixtyDegreesIsHeldAtTheLimit) {
    struct Case {
        const char* name;
        glm::vec3 axis;
        float degrees;
    };
    const Case cases[] = {{"nose up", {1, 0, 0}, 80.0f}, {"on its side", {0, 0, 1}, 85.0f},
                          {"both", glm::normalize(glm::vec3(1, 0, 1)), 120.0f}, {"upside down", {1, 0, 0}, 180.0f}};
    AddGround();
    float x = 0.0f;
    for (const Case& c : cases) {
        const glm::quat tipped = glm::angleAxis(glm::radians(c.degrees), c.axis);
        const uint32_t chassis = world.AddBody(BoxBody(motion_type::Dynamic, {0.9f, 0.3f, 2.0f}, 1500.0f, 7),
                                               {x, 4.0f, 0.0f}, tipped);
        x += 12.0f;
        ASSERT_NE(world.CreateWheeledVehicle(Car(), chassis), kInvalidId) << c.name;
        float worst = 1.0f;
        for (int i = 0; i < 90; ++i) {
            world.Step(kStep);
            glm::vec3 p;
            glm::quat q;
            world.GetBodyTransform(chassis, p, q);
            // The dot product is the cosine of the tilt: 1 upright, 0.5 at 60 degrees, -1 upside
            // down. It is sampled after each step, so the starting tilt, such as 0.17 at 80
            // degrees, is not counted, but the correction has to be complete by the end of the
            // first step.
            worst = std::min(worst, glm::dot(q * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)));
        }
        EXPECT_GE(worst, 0.5f - 1e-3f) << c.name;  // never past 60 degrees after the first step
    }
}

}  // namespace
}  // namespace zorv::test
