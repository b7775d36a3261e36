// The city game's cars on a bare world (no renderer): the two parked cars
// keep the cube at its car size, carry their vehicle settings, headlight and
// five parts, and the car mesh switch leaves them alone without meshes.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/ConsoleSystem.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsWorld.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

// GoogleTest builds a new fixture object for each test, so every test starts from its own world
// and game. The game is declared last and is therefore destroyed first, before the world, physics
// and saved folder whose addresses or path it was given. The physics world is passed on without
// being initialised here and no step is run, so the tests see what Initialize and their own calls
// leave behind.
class PellmoorCars : public ::testing::Test {
protected:
    void SetUp() override {
        context.world = &world;
        context.physicsWorld = &physics;
        context.savedDir = saved.Path().string();
        // The log member already exists at this point, so it catches the messages of Initialize. A
        // failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(game.Initialize(context));
    }
    void TearDown() override { game.Shutdown(); }
    std::string NameOf(EntityID e) { return world.GetComponent<NameComponent>(e).name; }

    zorv::test::CapturedLog log;
    zorv::test::TempFolder saved{"pellmoor_saved"};
    core::World world;
    physics::PhysicsWorld physics;
    GameContext context;
    PellmoorSlice game;
};

TEST_F(PellmoorCars, TheParkedCarsAreNumberedPaintedAndKeepTheCubeWithoutARenderer) {
    // One message for the whole game, not one for each of its eight cars.
    EXPECT_EQ(log.Count("No renderer in game context; cars keep the default cube mesh"), 1u);
    // Without a renderer there is no mesh to switch to, so no command either.
    EXPECT_FALSE(core::ConsoleSystem::Instance().HasCommand("g.carmesh"));
    // The two parked cars, then the six traffic cars.
    ASSERT_EQ(game.GetCars().size(), 8u);
    struct Expected {
        const char* name;
        glm::vec3 position;
        glm::vec4 paint;
        float yaw;
    };
    // The yaws are a quarter turn either way, rounded to four decimals, which the 1e-3 tolerance
    // on lastYaw below allows for.
    const Expected expected[2] = {{"Car_0", {8.0f, 1.1f, 2.0f}, {0.85f, 0.15f, 0.12f, 1.0f}, -1.5708f},
                                  {"Car_1", {-8.0f, 1.1f, -2.0f}, {0.15f, 0.35f, 0.8f, 1.0f}, 1.5708f}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        const EntityID car = game.GetCars()[i];
        EXPECT_EQ(NameOf(car), expected[i].name);
        const Transform& t = world.GetComponent<Transform>(car);
        EXPECT_EQ(t.position, expected[i].position);
        EXPECT_EQ(t.scale, glm::vec3(1.8f, 1.0f, 4.0f));
        EXPECT_EQ(world.GetComponent<MeshComponent>(car).meshID, 0u);
        EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(car).baseColor, expected[i].paint);
        EXPECT_EQ(world.GetComponent<CarDamageComponent>(car).paintColor, expected[i].paint);
        EXPECT_FLOAT_EQ(world.GetComponent<CarDamageComponent>(car).health, 100.0f);

        const RigidBodyComponent& body = world.GetComponent<RigidBodyComponent>(car);
        EXPECT_EQ(body.motionType, motion_type::Dynamic);
        EXPECT_EQ(body.shape.type, shape_type::Box);
        // Half of the 1.8 x 1.0 x 4.0 scale checked above, so the collision box has the size of
        // the drawn cube. Change one and the other must follow.
        EXPECT_EQ(body.shape.half, glm::vec3(0.9f, 0.5f, 2.0f));
        EXPECT_FLOAT_EQ(body.mass, 1400.0f);
        EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(car));

        const physics::VehicleDescription& v = world.GetComponent<CarComponent>(car).vehicle;
        EXPECT_EQ(v.vehicleId, -1);
        EXPECT_FLOAT_EQ(v.chassisMass, 1400.0f);
        EXPECT_FLOAT_EQ(v.maxTorque, 1500.0f);
        ASSERT_EQ(v.wheelCount, 4u);
        for (uint32_t w = 0; w < 4; ++w) {
            // Wheels 0 and 1 steer but are not driven; wheels 2 and 3 are driven but do not steer.
            // The steering limit is in radians: 35 degrees is 0.6108652.
            EXPECT_EQ(v.wheels[w].driven, w >= 2) << w;
            EXPECT_FLOAT_EQ(v.wheels[w].maxSteerAngle, w < 2 ? 0.6108652f : 0.0f) << w;
            EXPECT_FLOAT_EQ(v.wheels[w].radius, 0.4f);
            EXPECT_FLOAT_EQ(v.wheels[w].maxBrakeTorque, 1800.0f);
        }
        // The headlight component is there from the spawn on, but gives no light yet.
        EXPECT_FLOAT_EQ(world.GetComponent<SpotLightComponent>(car).intensity, 0.0f);

        const CarLightsComponent& lights = world.GetComponent<CarLightsComponent>(car);
        EXPECT_NEAR(lights.lastYaw, expected[i].yaw, 1e-3f);
        const EntityID parts[5] = {lights.brakeLight, lights.reverseLight, lights.turnSignalLeft,
                                   lights.turnSignalRight, lights.snowCover};
        const char* names[5] = {"BrakeLight", "ReverseLight", "TurnSignalL", "TurnSignalR", "CarSnow"};
        for (int p = 0; p < 5; ++p) {
            // Fatal on purpose: the lines after it read components of this entity, which needs it
            // to be alive.
            ASSERT_TRUE(world.IsAlive(parts[p])) << names[p];
            EXPECT_EQ(NameOf(parts[p]), names[p]);
            EXPECT_EQ(world.GetComponent<Transform>(parts[p]).position, expected[i].position);
        }
        // Slightly smaller than the car's 1.8 x 4.0 outline, by 0.1 across and 0.4 along.
        EXPECT_EQ(world.GetComponent<Transform>(lights.snowCover).scale, glm::vec3(1.7f, 0.06f, 3.6f));
    }
    // No mesh built: switching changes nothing.
    game.ApplyCarMesh(false);
    EXPECT_EQ(game.GetActiveCarMesh(), 0u);
    EXPECT_EQ(world.GetComponent<Transform>(game.GetCars()[0]).scale, glm::vec3(1.8f, 1.0f, 4.0f));
}

TEST_F(PellmoorCars, TrafficCarsStartFourMetresIntoTheirLanesFacingAlongThem) {
    // Each car starts seven lanes after the one before, wrapping at the city's 24 lanes: car 4
    // gets 28 - 24 = 4 and car 5 gets 35 - 24 = 11.
    const uint32_t lanes[6] = {0, 7, 14, 21, 4, 11};
    // Five paints used in turn, so the sixth car has the colour of the first.
    const glm::vec4 paints[6] = {{0.85f, 0.8f, 0.2f, 1}, {0.2f, 0.7f, 0.3f, 1},  {0.75f, 0.75f, 0.78f, 1},
                                 {0.1f, 0.1f, 0.12f, 1}, {0.8f, 0.45f, 0.1f, 1}, {0.85f, 0.8f, 0.2f, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const EntityID car = game.GetCars()[2 + i];
        ASSERT_TRUE(world.HasComponent<TrafficDriverComponent>(car));
        EXPECT_EQ(world.GetComponent<TrafficDriverComponent>(car).lane, lanes[i]);
        EXPECT_EQ(world.GetComponent<CarDamageComponent>(car).paintColor, paints[i]);
        const Lane& lane = game.GetLanes()[lanes[i]];
        const glm::vec3 along = glm::normalize(lane.end - lane.start);
        const Transform& t = world.GetComponent<Transform>(car);
        // For lane 0, which runs along +X from (-18, -19.6), this puts the car at x = -14, z =
        // -19.6. The height is the cars' own 1.1, not the lane's.
        EXPECT_NEAR(t.position.x, lane.start.x + 4.0f * along.x, 1e-4f);
        EXPECT_NEAR(t.position.z, lane.start.z + 4.0f * along.z, 1e-4f);
        EXPECT_FLOAT_EQ(t.position.y, 1.1f);
        // A car's front is its local +Z. The dot product is 1 when it faces along the lane and
        // would be -1 for a car facing oncoming traffic.
        const glm::vec3 forward = t.rotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::dot(forward, along), 1.0f, 1e-4f);
    }
    EXPECT_FALSE(world.HasComponent<TrafficDriverComponent>(game.GetCars()[0]));
}

// Names count from zero over parked and traffic cars together, so with eight cars present the next
// one is Car_8. The quaternion takes w first: (1, 0, 0, 0) is no rotation, hence a lastYaw of 0.
TEST_F(PellmoorCars, LaterCarsContinueTheNumbering) {
    const EntityID third = game.SpawnCar({0.0f, 1.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(1.0f));
    ASSERT_EQ(game.GetCars().size(), 9u);
    EXPECT_EQ(game.GetCars().back(), third);
    EXPECT_EQ(NameOf(third), "Car_8");
    EXPECT_NEAR(world.GetComponent<CarLightsComponent>(third).lastYaw, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace zorv::game::test
