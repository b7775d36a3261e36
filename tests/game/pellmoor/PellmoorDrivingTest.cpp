// Cars in the running game on real physics: the physics systems make the
// bodies, the game's input context drives, the vehicle manager moves the car.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

class PellmoorDriveFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    void SetUp() override {
        context.world = &world;
        context.savedDir = saved.Path().string();
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
        physics::physics_system::Register(world, physics);
        game = std::make_unique<PellmoorSlice>();
        ASSERT_TRUE(game->Initialize(context));
        red = game->GetCars()[0];
        Frames({}, 45);  // on the title screen: bodies made, cars settled, nobody driving yet
        game->SetPhase(GamePhase::Playing);
    }
    void TearDown() override {
        if (!game) return;
        Frames({}, 1);  // the input state is process-wide
        game->Shutdown();
    }
    // stickY: the left stick's vertical deflection (up is negative).
    void Frames(std::initializer_list<KeyCode> keys, int count, float stickY = 0.0f) {
        platform::Input& input = platform::Input::Instance();
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<KeyCode>(k), false);
            for (KeyCode key : keys) input.SetKeyDown(key, true);
            input.SetGamepadAxis(platform::GamepadAxis::LeftY, stickY);
            input.EndFrame();
            world.RunSystems(kStep);
            game->Update(kStep);
        }
    }
    uint32_t Body(EntityID car) { return world.GetComponent<RigidBodyComponent>(car).bodyId; }
    glm::vec3 BodyAt(EntityID car, glm::quat* rotation = nullptr) {
        glm::vec3 p;
        glm::quat q;
        physics.GetBodyTransform(Body(car), p, q);
        if (rotation) *rotation = q;
        return p;
    }
    glm::vec3 Emissive(EntityID e) { return world.GetComponent<MaterialParamsComponent>(e).emissive; }
    const physics::VehicleDescription& Vehicle(EntityID car) {
        return *game->GetVehicles().GetVehicle(world.GetComponent<CarComponent>(car).slot);
    }
    // The player put down beside a car, on the car's left.
    void StandBeside(EntityID car, float metres) {
        glm::quat q;
        const glm::vec3 p = BodyAt(car, &q);
        const glm::vec3 side = q * glm::vec3(-1.0f, 0.0f, 0.0f);
        physics.SetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()),
                                     {p.x + metres * side.x, 0.95f, p.z + metres * side.z});
        Frames({}, 2);
    }

    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    zorv::test::TempFolder saved{"pellmoor_drive_saved"};
    GameContext context;
    std::unique_ptr<PellmoorSlice> game;
    EntityID red{};
};

TEST_F(PellmoorDriveFixture, EntersDrivesForwardBrakesReversesAndLeavesThroughTheInputContext) {
    // Out of the traffic's way, on open ground east of the city.
    red = game->SpawnCar({30.0f, 1.1f, 20.0f}, glm::quat(1, 0, 0, 0), glm::vec4(0.8f, 0.2f, 0.1f, 1.0f));
    Frames({}, 45);
    StandBeside(red, 2.5f);
    // Every car has its vehicle from the first playing step; parked cars hold their brakes.
    EXPECT_EQ(game->GetVehicles().ActiveCount(), static_cast<int32_t>(game->GetCars().size()));
    EXPECT_FLOAT_EQ(Vehicle(red).brake, 1.0f);

    Frames({KeyCode::F}, 1);
    ASSERT_TRUE(game->IsInCar()) << log.Dump();
    EXPECT_EQ(game->GetCurrentCar(), red);
    EXPECT_EQ(log.Count("Entered car " + std::to_string(red.Value())), 1u);
    EXPECT_FALSE(world.GetComponent<MeshComponent>(game->GetPlayer()).visible);
    EXPECT_FLOAT_EQ(game->GetFollowCamera().distance, 8.0f);

    glm::quat heading;
    const glm::vec3 from = BodyAt(red, &heading);
    const glm::vec3 fwd = heading * glm::vec3(0.0f, 0.0f, 1.0f);
    // A third of the stick: past the 0.1 dead zone, a quarter of the way to the 0.9 saturation.
    Frames({}, 120, -0.3f);
    const glm::vec3 moved = BodyAt(red) - from;
    EXPECT_GT(glm::dot(moved, fwd), 4.0f);
    EXPECT_LT(glm::length(moved - glm::dot(moved, fwd) * fwd), 0.1f * glm::length(moved));
    EXPECT_NEAR(Vehicle(red).throttle, 0.25f, 1e-5f);
    EXPECT_GT(glm::dot(BodyAt(red, &heading) - from, heading * glm::vec3(0, 0, 1)), 4.0f);  // still on its wheels
    EXPECT_NEAR(world.GetComponent<CarComponent>(red).speedKmh, glm::length(physics.GetLinearVelocity(Body(red))) * 3.6f,
                1e-3f);

    // Pulling back while rolling: brakes, no throttle, the brake light on.
    const CarLightsComponent lights = world.GetComponent<CarLightsComponent>(red);
    Frames({KeyCode::S}, 1);
    EXPECT_FLOAT_EQ(Vehicle(red).brake, 1.0f);
    EXPECT_FLOAT_EQ(Vehicle(red).throttle, 0.0f);
    EXPECT_EQ(Emissive(lights.brakeLight), glm::vec3(3.0f, 0.05f, 0.05f));
    EXPECT_EQ(Emissive(lights.reverseLight), glm::vec3(0.0f));
    // Held on, the car stops and then reverses under the reverse light.
    int frames = 0;
    while (Emissive(lights.reverseLight) == glm::vec3(0.0f) && frames++ < 600) Frames({KeyCode::S}, 1);
    EXPECT_EQ(Emissive(lights.reverseLight), glm::vec3(2.5f));
    EXPECT_LT(glm::dot(physics.GetLinearVelocity(Body(red)), fwd), -0.5f);
    EXPECT_LT(Vehicle(red).throttle, 0.0f);
    // The parts ride with the car.
    glm::quat q;
    const glm::vec3 p = BodyAt(red, &q);
    EXPECT_LT(glm::length(world.GetComponent<Transform>(lights.brakeLight).position - (p + q * glm::vec3(0, 0.15f, -2.0f))),
              1e-3f);

    Frames({KeyCode::F}, 1);
    EXPECT_FALSE(game->IsInCar());
    EXPECT_EQ(log.Count("Exited car"), 1u);
    const glm::vec3 out = physics.GetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()));
    const glm::vec3 at = BodyAt(red, &q);
    const glm::vec3 side = q * glm::vec3(-1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(out.x, at.x + 3.0f * side.x, 0.3f);
    EXPECT_NEAR(out.z, at.z + 3.0f * side.z, 0.3f);
    EXPECT_TRUE(world.GetComponent<MeshComponent>(game->GetPlayer()).visible);
    EXPECT_FLOAT_EQ(game->GetFollowCamera().distance, 6.0f);
    // Back on foot, the car it left is parked again.
    Frames({}, 1);
    EXPECT_FLOAT_EQ(Vehicle(red).brake, 1.0f);
}

// The engine runs as many fixed steps in a frame as its time asks for: many
// at a few frames a second, none in some frames above sixty. A press acts
// once, at the first step after its frame, either way. EnterExit and Weather
// here; Jump, Radio and Weapon1 to Weapon3 are read the same way.
TEST_F(PellmoorDriveFixture, APressActsOnceAtTheFirstStepAfterItsFrame) {
    red = game->SpawnCar({30.0f, 1.1f, 20.0f}, glm::quat(1, 0, 0, 0), glm::vec4(0.8f, 0.2f, 0.1f, 1.0f));
    Frames({}, 45);
    StandBeside(red, 2.5f);
    const auto frame = [&](std::initializer_list<KeyCode> keys, int steps) {
        platform::Input& input = platform::Input::Instance();
        input.BeginFrame();
        for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<KeyCode>(k), false);
        for (KeyCode key : keys) input.SetKeyDown(key, true);
        input.EndFrame();
        for (int i = 0; i < steps; ++i) {
            world.RunSystems(kStep);
            game->Update(kStep);
        }
    };
    struct Row {
        const char* frame;
        int steps;  // in the press's frame; the next frame, the keys still down, has one
    };
    for (const Row row : {Row{"fifteen steps", 15}, Row{"no step", 0}}) {
        SCOPED_TRACE(row.frame);
        const bool wasInCar = game->IsInCar();
        const int32_t weather = game->GetWeatherState();
        frame({KeyCode::F, KeyCode::T}, row.steps);
        frame({KeyCode::F, KeyCode::T}, 1);
        frame({}, 2);
        EXPECT_NE(game->IsInCar(), wasInCar) << log.Dump();
        EXPECT_EQ(game->GetWeatherState(), (weather + 1) % 5);
    }
    EXPECT_EQ(log.Count("Entered car " + std::to_string(red.Value())), 1u);
    EXPECT_EQ(log.Count("Exited car"), 1u);
}

TEST_F(PellmoorDriveFixture, OnlyOrdinaryCarsStrictlyWithinReachCanBeEntered) {
    Transform& player = world.GetComponent<Transform>(game->GetPlayer());
    const glm::vec3 car{30.0f, 1.1f, 20.0f};
    red = game->SpawnCar(car, glm::quat(1, 0, 0, 0), glm::vec4(1.0f));
    player.position = car + glm::vec3(-4.5f, 0.0f, 0.0f);
    EXPECT_FALSE(game->FindNearestCar(4.5f).IsValid());
    player.position = car + glm::vec3(-4.4f, 0.0f, 0.0f);
    EXPECT_EQ(game->FindNearestCar(4.5f), red);

    // A second car at the same distance: the earlier one in the list wins; a police car is passed over.
    const EntityID twin = game->SpawnCar(car + glm::vec3(-8.8f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0), glm::vec4(1.0f));
    EXPECT_EQ(game->FindNearestCar(4.5f), red);
    world.AddComponent(red, PoliceDriverComponent{});
    EXPECT_EQ(game->FindNearestCar(4.5f), twin);
    world.AddComponent(twin, PoliceDriverComponent{});
    EXPECT_FALSE(game->FindNearestCar(4.5f).IsValid());
    // Nothing in reach: EnterExit changes nothing.
    Frames({KeyCode::F}, 1);
    EXPECT_FALSE(game->IsInCar());
}

TEST_F(PellmoorDriveFixture, TrafficFollowsItsLaneOnGreenAndTheLampsCycle) {
    // Lane 0 runs along +x on the south road: its car starts 4 m in, with 14 m to go.
    EntityID onLaneZero{};
    for (const EntityID car : game->GetCars())
        if (world.HasComponent<TrafficDriverComponent>(car) && world.GetComponent<TrafficDriverComponent>(car).lane == 0)
            onLaneZero = car;
    ASSERT_TRUE(onLaneZero.IsValid());
    const Lane lane = game->GetLanes()[0];
    ASSERT_EQ(game->TrafficLightState(true), LightPhase::Green);
    // Straight at its lane's end point, 14 m away on green: 0.9 throttle, no steering.
    Frames({}, 1);
    EXPECT_NEAR(Vehicle(onLaneZero).throttle, 0.9f, 0.01f);
    EXPECT_NEAR(Vehicle(onLaneZero).steering, 0.0f, 1e-2f);
    EXPECT_FLOAT_EQ(Vehicle(onLaneZero).brake, 0.0f);
    // Parked braked behind the title, it rolls from the step after its first input.
    Frames({}, 9);
    EXPECT_GT(BodyAt(onLaneZero).x, lane.start.x + 4.0f);
    Frames({}, 110);
    // 2 s into the cycle both lamps of a crossing show their phase.
    const TrafficLightRef& alongX = game->GetTrafficLights()[0];
    const TrafficLightRef& alongZ = game->GetTrafficLights()[1];
    EXPECT_NEAR(game->GetTrafficLightClock(), 2.0f, 1e-3f);
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(alongX.light).emissive, 1.6f * glm::vec3(0.1f, 0.9f, 0.1f));
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(alongZ.light).emissive, 1.6f * glm::vec3(0.9f, 0.1f, 0.1f));
}

TEST_F(PellmoorDriveFixture, HardStopsDamageOnceInTheCooldownThenTheWreckBurnsAndBlowsOnce) {
    const uint32_t body = Body(red);
    const CarDamageComponent& damage = world.GetComponent<CarDamageComponent>(red);
    // 20 m/s to standstill in one step is far past the cap: 45 a hit.
    auto crash = [&] {
        physics.SetLinearVelocity(body, {0.0f, 0.0f, 20.0f});
        Frames({}, 1);
        physics.SetLinearVelocity(body, glm::vec3(0.0f));
        Frames({}, 1);
    };
    crash();
    EXPECT_FLOAT_EQ(damage.health, 55.0f);
    crash();  // within 0.4 s of the first
    EXPECT_FLOAT_EQ(damage.health, 55.0f);
    Frames({}, 30);
    crash();
    EXPECT_FLOAT_EQ(damage.health, 10.0f);
    const WornLook look = WornPaint(damage.paintColor, 10.0f, false);
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(red).baseColor, look.baseColor);
    Frames({}, 30);
    crash();
    EXPECT_FLOAT_EQ(damage.health, 0.0f);
    ASSERT_TRUE(damage.fuseLit);
    EXPECT_GE(damage.fuse, 1.5f - 3.0f * kStep);
    EXPECT_LE(damage.fuse, 2.5f);
    // The explosion removes the wreck: watch the car, not its component.
    int frames = 0;
    while (world.IsAlive(red) && frames++ < 200) Frames({}, 1);
    EXPECT_FALSE(world.IsAlive(red));
    EXPECT_LE(frames, 151);
    EXPECT_EQ(log.Count("Car exploded!"), 1u);
    EXPECT_EQ(std::count(game->GetCars().begin(), game->GetCars().end(), red), 0);
    Frames({}, 10);
    EXPECT_EQ(log.Count("Car exploded!"), 1u);  // blown once
}

TEST_F(PellmoorDriveFixture, TyreTracksAndTheSnowLayerFollowTheSnowCover) {
    game->roads.snowCover = 1.0f;
    StandBeside(red, 2.5f);
    Frames({KeyCode::F}, 1);
    ASSERT_TRUE(game->IsInCar());
    // The weather melts the cover each step; hold it for the drive.
    for (int i = 0; i < 90; ++i) {
        game->roads.snowCover = 1.0f;
        Frames({KeyCode::W}, 1);
    }
    int shown = 0;
    for (const EntityID mark : game->GetTireTracks())
        if (world.GetComponent<MeshComponent>(mark).visible) {
            ++shown;
            EXPECT_FLOAT_EQ(world.GetComponent<Transform>(mark).position.y, 0.13f);
        }
    EXPECT_EQ(game->GetTireTracks().size(), 400u);
    EXPECT_GE(shown, 4);
    EXPECT_EQ(shown % 2, 0);  // a pair per mark, one per rear wheel
    const EntityID snow = world.GetComponent<CarLightsComponent>(red).snowCover;
    EXPECT_TRUE(world.GetComponent<MeshComponent>(snow).visible);
    EXPECT_NEAR(world.GetComponent<Transform>(snow).scale.y, 0.22f, 1e-6f);
    game->roads.snowCover = 0.0f;
    Frames({}, 1);
    EXPECT_FALSE(world.GetComponent<MeshComponent>(snow).visible);
}

TEST_F(PellmoorDriveFixture, PoliceTurnTowardThePlayerShootAlongAClearLineAndReappearWhenLost) {
    const glm::vec3 player = world.GetComponent<Transform>(game->GetPlayer()).position;
    // Ten metres north of the player, facing away: nothing between them.
    const EntityID cop = game->SpawnCar(player + glm::vec3(0.0f, 0.15f, 10.0f), glm::quat(1, 0, 0, 0), glm::vec4(1.0f));
    PoliceDriverComponent pursuit;
    pursuit.shotCooldown = 0.0f;
    world.AddComponent(cop, pursuit);
    Frames({}, 1);
    const PoliceDriverComponent& driver = world.GetComponent<PoliceDriverComponent>(cop);
    // Target straight behind: full turn to the +X side, 0.75 throttle beyond 8 m, no brake while slow.
    EXPECT_FLOAT_EQ(Vehicle(cop).steering, -1.0f);
    EXPECT_FLOAT_EQ(Vehicle(cop).throttle, 0.75f);
    EXPECT_FLOAT_EQ(Vehicle(cop).brake, 0.0f);
    EXPECT_GE(driver.shotCooldown, 1.3f);
    EXPECT_LE(driver.shotCooldown, 2.2f);
    // Police cars take no impact damage and cannot be entered.
    EXPECT_FALSE(game->FindNearestCar(100.0f) == cop);

    // Stalled far away for more than 6 s: back on the first lane of a crossing over 14 m from the player.
    physics.SetBodyTransform(Body(cop), {40.0f, 1.1f, 40.0f}, glm::quat(1, 0, 0, 0));
    physics.SetLinearVelocity(Body(cop), glm::vec3(0.0f));
    world.GetComponent<PoliceDriverComponent>(cop).lostTimer = 6.0f;
    Frames({}, 1);
    const PoliceDriverComponent& lost = world.GetComponent<PoliceDriverComponent>(cop);
    EXPECT_FLOAT_EQ(lost.lostTimer, 0.0f);
    const Lane& lane = game->GetLanes()[lost.lane];
    const RoadNode& node = game->GetRoadNodes()[lane.from];
    EXPECT_EQ(node.lanes.front(), lost.lane);
    EXPECT_GT(glm::length(glm::vec2(node.position.x - player.x, node.position.z - player.z)), 14.0f);
    glm::quat q;
    const glm::vec3 at = BodyAt(cop, &q);
    EXPECT_NEAR(at.x, lane.start.x, 0.1f);
    EXPECT_NEAR(at.z, lane.start.z, 0.1f);
    const glm::vec3 facing = q * glm::vec3(0, 0, 1);
    EXPECT_GT(glm::dot(glm::normalize(glm::vec2(facing.x, facing.z)),
                       glm::normalize(glm::vec2(lane.end.x - lane.start.x, lane.end.z - lane.start.z))),
              0.99f);
}

TEST_F(PellmoorDriveFixture, AquaplaningWarnsOnceUntilTheCarSlowsAndSoftensTheSteering) {
    screens::ScreenManager screens;
    auto hudScreen = std::make_unique<screens::HUDScreen>();
    screens::HUDScreen* hud = hudScreen.get();
    ASSERT_TRUE(screens.Register(std::move(hudScreen)));
    context.screens = &screens;
    game->Shutdown();
    game = std::make_unique<PellmoorSlice>();
    ASSERT_TRUE(game->Initialize(context));
    Frames({}, 45);
    game->SetPhase(GamePhase::Playing);
    // Off the cash pickup at the start point: its "CASH" would be one more notification.
    physics.SetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()), {0.0f, 0.95f, 6.0f});
    game->roads.wetness = 1.0f;
    red = game->SpawnCar({30.0f, 1.1f, 20.0f}, glm::quat(1, 0, 0, 0), glm::vec4(1.0f));
    Frames({}, 45);
    StandBeside(red, 2.5f);
    Frames({KeyCode::F}, 1);
    ASSERT_TRUE(game->IsInCar());

    // 30 m/s is past 100 km/h: fully afloat on a wet road.
    auto fast = [&](float speed, std::initializer_list<KeyCode> keys, int frames) {
        for (int i = 0; i < frames; ++i) {
            physics.SetLinearVelocity(Body(red), {0.0f, 0.0f, speed});
            game->roads.wetness = 1.0f;  // no rain here: the weather would dry it
            Frames(keys, 1);
        }
    };
    fast(30.0f, {KeyCode::D}, 3);
    EXPECT_TRUE(game->IsAquaplaneWarningShown());
    EXPECT_EQ(hud->GetNotificationCount(), 1u);
    EXPECT_NEAR(Vehicle(red).steering, -0.22f, 1e-4f);  // steering keeps 22 %
    fast(30.0f, {KeyCode::D}, 5);
    EXPECT_EQ(hud->GetNotificationCount(), 1u);
    // Between 0.3 and 0.5 (about 68 km/h) the warning holds; below 0.3 it clears and may show again.
    fast(19.0f, {}, 3);
    EXPECT_TRUE(game->IsAquaplaneWarningShown());
    fast(10.0f, {}, 3);
    EXPECT_FALSE(game->IsAquaplaneWarningShown());
    fast(30.0f, {}, 3);
    EXPECT_EQ(hud->GetNotificationCount(), 2u);
    Frames({}, 1);
    game->Shutdown();  // before the screens go
    game.reset();
}

TEST_F(PellmoorDriveFixture, ShutdownRemovesEveryCarWithItsPartsVehicleAndBody) {
    Frames({}, 1);
    const std::vector<EntityID> cars = game->GetCars();
    const CarLightsComponent lights = world.GetComponent<CarLightsComponent>(red);
    const uint32_t bodies = physics.GetBodyCount();
    ASSERT_GT(game->GetVehicles().ActiveCount(), 0);
    game->Shutdown();
    EXPECT_EQ(game->GetVehicles().ActiveCount(), 0);
    EXPECT_TRUE(game->GetCars().empty());
    for (const EntityID car : cars) EXPECT_FALSE(world.IsAlive(car));
    EXPECT_FALSE(world.IsAlive(lights.brakeLight));
    EXPECT_FALSE(world.IsAlive(lights.snowCover));
    // The player's capsule goes too.
    EXPECT_EQ(physics.GetBodyCount(), bodies - cars.size() - 1);
    game.reset();
}

TEST_F(PellmoorDriveFixture, FullThrottleKeepsTheCarOnItsWheels) {
    red = game->SpawnCar({30.0f, 1.1f, 20.0f}, glm::quat(1, 0, 0, 0), glm::vec4(0.8f, 0.2f, 0.1f, 1.0f));
    Frames({}, 45);
    StandBeside(red, 2.5f);
    Frames({KeyCode::F}, 1);
    ASSERT_TRUE(game->IsInCar());
    const glm::vec3 from = BodyAt(red);
    float lowest = 1.0f;
    for (int i = 0; i < 120; ++i) {
        Frames({KeyCode::W}, 1);
        glm::quat heading;
        BodyAt(red, &heading);
        lowest = std::min(lowest, (heading * glm::vec3(0, 1, 0)).y);
    }
    // The tall car used to lift its nose within half a second and ride on its tail.
    EXPECT_GT(lowest, 0.95f);
    EXPECT_GT(BodyAt(red).z - from.z, 10.0f);
}

}  // namespace
}  // namespace zorv::game::test
