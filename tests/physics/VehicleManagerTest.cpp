// Vehicle manager: slots, the standalone drivetrain model and physics-backed vehicles.

#include <cmath>

#include "physics/PhysicsWorld.h"
#include "physics/VehicleManager.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::kInvalidId;
using physics::VehicleDescription;
using physics::VehicleManager;

// The split by index matters below: wheels 0 and 1 steer up to 0.6 rad and carry no drive, wheels
// 2 and 3 are driven and cannot steer. Wheel radius, brake torque, gear and rpm limits stay at
// their defaults, so the literals 0.35, 2000, 800 and 6000 in these tests must follow those
// defaults.
VehicleDescription RearDriven() {
    VehicleDescription d;
    for (int i = 0; i < 4; ++i) {
        d.wheels[i].driven = i >= 2;
        d.wheels[i].maxSteerAngle = i < 2 ? 0.6f : 0.0f;
    }
    return d;
}

TEST(VehicleManagerSlots, ThirtyTwoSlotsThenAWarningAndFreedSlotsAreReused) {
    CapturedLog log;
    auto manager = std::make_unique<VehicleManager>();
    for (int i = 0; i < 32; ++i) EXPECT_EQ(manager->CreateVehicle(VehicleDescription{}, kInvalidId), i);
    EXPECT_EQ(CountLines(log, "Vehicle 0 created (4 wheels, standalone)"), 1u);
    EXPECT_EQ(manager->CreateVehicle(VehicleDescription{}, kInvalidId), -1);
    EXPECT_EQ(CountLines(log, "Max vehicles reached (32)"), 1u);
    // One of these three calls hits a live vehicle, so the count falls once, from 32 to 31; a
    // repeated or out-of-range id must not lower it again.
    manager->DestroyVehicle(5);
    manager->DestroyVehicle(5);  // inactive: ignored
    manager->DestroyVehicle(40);
    EXPECT_EQ(manager->ActiveCount(), 31);
    EXPECT_EQ(manager->GetWheelStates(5), nullptr);
    EXPECT_EQ(manager->CreateVehicle(VehicleDescription{}, kInvalidId), 5);
    // Suspension starts half-way between its lengths.
    EXPECT_FLOAT_EQ(manager->GetWheelStates(5)[0].suspensionLength, 0.3f);
}

TEST(VehicleManagerStandalone, DrivetrainModel) {
    VehicleManager m;
    // Neutral at full throttle: engine at maxRpm, no wheel turns.
    VehicleDescription neutral = RearDriven();
    neutral.gear = 0;
    const int32_t n = m.CreateVehicle(neutral, kInvalidId);
    // The arguments after the id are throttle, steering, brake and hand brake.
    m.SetInput(n, 1, 0, 0, 0);
    // At rest with full brake.
    const int32_t braked = m.CreateVehicle(RearDriven(), kInvalidId);
    m.SetInput(braked, 0, 0, 1, 0);
    // First gear at full throttle.
    const int32_t go = m.CreateVehicle(RearDriven(), kInvalidId);
    m.SetInput(go, 1, 0.5f, 0, 0);

    m.Update(0.0f);  // changes nothing
    // This vehicle already has full throttle, which takes it to 6000 once time passes, so still
    // reading 800 shows that a zero step leaves the engine alone.
    EXPECT_FLOAT_EQ(m.GetVehicle(n)->rpm, 800.0f);

    float lastOmega = 0.0f, lastRpm = 800.0f;
    bool rpmRose = false;
    for (int i = 0; i < 600; ++i) {
        m.Update(1.0f / 60.0f);
        const physics::VehicleWheelState* w = m.GetWheelStates(go);
        EXPECT_GT(w[2].angularVelocity, lastOmega);  // driven wheels gain speed every update
        lastOmega = w[2].angularVelocity;
        EXPECT_EQ(w[0].angularVelocity, 0.0f);  // the front wheels are not driven
        const float rpm = m.GetVehicle(go)->rpm;
        EXPECT_GE(rpm, 800.0f);
        EXPECT_LE(rpm, 6000.0f);
        if (rpm > 800.0f) rpmRose = true;
        if (!rpmRose) {
            EXPECT_FLOAT_EQ(rpm, 800.0f);
        }
        lastRpm = rpm;
        // Wrapped once per update: below a full turn plus this update's angle (while that is small).
        if (w[2].angularVelocity / 60.0f < 3.0f) {
            // At 60 rad/s an update adds 1 rad, so the limit is about 7.28. The guard skips the
            // check from 180 rad/s, where an update adds 3 rad.
            EXPECT_LT(w[2].rotation, 6.2831f + w[2].angularVelocity / 60.0f + 1e-3f);
        }
    }
    EXPECT_TRUE(rpmRose);
    EXPECT_GT(lastRpm, 800.0f);
    EXPECT_FLOAT_EQ(m.GetWheelStates(go)[0].steerAngle, 0.3f);
    EXPECT_EQ(m.GetWheelStates(go)[2].steerAngle, 0.0f);
    EXPECT_TRUE(m.GetVehicle(go)->grounded);
    // The speed follows the driven wheels, as the front ones stand still: 10 rad/s on a 0.35 m
    // wheel is 3.5 m/s, or 12.6 km/h.
    EXPECT_NEAR(m.GetVehicle(go)->speedKmh, lastOmega * 0.35f * 3.6f, 1e-3f);

    EXPECT_FLOAT_EQ(m.GetVehicle(n)->rpm, 6000.0f);
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(m.GetWheelStates(n)[w].angularVelocity, 0.0f);
        EXPECT_EQ(m.GetWheelStates(braked)[w].angularVelocity, 0.0f);
    }
}

TEST(VehicleManagerStandalone, HandbrakeBrakesUndrivenWheelsFully) {
    VehicleManager m;
    const int32_t id = m.CreateVehicle(RearDriven(), kInvalidId);
    // The pointer reaches the manager's own wheel states: the test seeds a speed through it and
    // reads the results through it after the update.
    physics::VehicleWheelState* w = m.GetWheelStates(id);
    for (int i = 0; i < 4; ++i) w[i].angularVelocity = 20.0f;
    m.SetInput(id, 0, 0, 0, 1);
    EXPECT_TRUE(m.GetVehicle(id)->handbrake);
    const float dt = 1.0f / 60.0f, r = 0.35f, brake = 2000.0f;
    m.Update(dt);
    // Front (undriven) wheels brake with their full torque although the brake input is 0.
    float expected = 20.0f + (r * (-brake / r)) / (5.0f * r * r) * dt;
    // A second, separate slow-down of 2000 / 0.35 / 10 / 60, about 9.52 rad/s per update. The next
    // line applies it against the spin direction and gives 0 when it exceeds the remaining speed,
    // so this part cannot reverse the wheel.
    const float drop = brake / r / 10.0f * dt;
    expected = drop > std::fabs(expected) ? 0.0f : expected - std::copysign(drop, expected);
    EXPECT_FLOAT_EQ(w[0].angularVelocity, expected);
    EXPECT_FLOAT_EQ(w[1].angularVelocity, expected);
    EXPECT_FLOAT_EQ(w[2].angularVelocity, 20.0f);  // rear wheels: brake input 0
    // The analogue value becomes a flag: 1 sets it and 0.4 does not, so the switch point lies
    // between them.
    m.SetInput(id, 0, 0, 0, 0.4f);
    EXPECT_FALSE(m.GetVehicle(id)->handbrake);
}

TEST(VehicleManagerPhysics, BackedVehicleForwardsInputAndReportsChassisSpeed) {
    CapturedLog log;
    physics::PhysicsWorld world;
    ASSERT_TRUE(world.Initialize(physics::PhysicsWorldSettings{}));
    world.AddBody(BoxBody(motion_type::Static, {100, 1, 100}, 1, 5), {0, -1, 0}, kIdentity);
    VehicleDescription d = RearDriven();
    d.chassisHalfExtents = {0.9f, 0.3f, 2.0f};
    const glm::vec3 at[4] = {{0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, -1.4f}, {-0.8f, -0.2f, -1.4f}};
    for (int i = 0; i < 4; ++i) d.wheels[i].position = at[i];
    const uint32_t chassis =
        world.AddBody(BoxBody(motion_type::Dynamic, {0.9f, 0.3f, 2.0f}, 1500.0f, 7), {0, 1.2f, 0}, kIdentity);

    VehicleManager m;
    // The mode is settled at creation: a chassis id alone does not make the vehicle
    // physics-backed, and setting the world afterwards does not convert it.
    const int32_t standalone = m.CreateVehicle(d, chassis);  // no physics world yet
    EXPECT_FALSE(m.IsPhysicsBacked(standalone));
    m.SetPhysicsWorld(&world);
    const int32_t car = m.CreateVehicle(d, chassis);
    ASSERT_TRUE(m.IsPhysicsBacked(car));
    EXPECT_EQ(CountLines(log, "Vehicle 1 created (4 wheels, Bullet-backed)"), 1u);
    // Two id spaces meet here: the car is slot 1 in the manager but vehicle 0 in the physics
    // world, because the standalone vehicle took a manager slot without creating one in the world.
    EXPECT_EQ(m.GetVehicle(car)->vehicleId, 0);
    EXPECT_FALSE(m.IsPhysicsBacked(standalone));  // never changes mode

    m.SetInput(car, 1, 0, 0, 0);
    for (int i = 0; i < 120; ++i) {
        // Update comes before Step so that the stored input reaches the physics vehicle ahead of
        // the step that uses it.
        m.Update(kStep);
        world.Step(kStep);
    }
    const float speed = glm::length(world.GetLinearVelocity(chassis));
    // The last Step ran after the last Update, so one more Update is needed to bring speedKmh in
    // line with the current chassis velocity.
    m.Update(kStep);
    EXPECT_GT(speed, 3.0f);
    EXPECT_NEAR(m.GetVehicle(car)->speedKmh, glm::length(world.GetLinearVelocity(chassis)) * 3.6f, 1e-3f);
    EXPECT_TRUE(m.GetVehicle(car)->grounded);

    m.DestroyVehicle(car);
    EXPECT_EQ(world.GetVehicleWheelCount(0), 0u);
}

}  // namespace
}  // namespace zorv::test
