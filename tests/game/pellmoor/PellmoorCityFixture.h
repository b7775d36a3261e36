/*
 * Gives a derived test a complete city in play: SetUp starts the physics, registers its systems
 * with the world, and only then initialises the game with the shared context. The test advances
 * time by calling Frame, one sixtieth of a second each, and reads car positions from the physics
 * bodies. The game is shut down in TearDown while the world and physics it uses still exist.
 */
#pragma once
// The Pellmoor city running on real physics and fixed steps with the game in
// play, for tests that leave it to itself and watch its traffic.

#include <memory>

#include <gtest/gtest.h>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::game::test {

class PellmoorCityFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kStepsPerSecond = 60;

    // TEST_F needs a default constructor, so a test derives its own fixture and passes its folder
    // name here.
    explicit PellmoorCityFixture(const char* savedFolder) : saved(savedFolder) {}

    void SetUp() override {
        context.crowdOverride = "80";
        context.world = &world;
        context.savedDir = saved.Path().string();
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
        physics::physics_system::Register(world, physics);
        game = std::make_unique<PellmoorSlice>();
        ASSERT_TRUE(game->Initialize(context));
        game->SetPhase(GamePhase::Playing);
    }
    void TearDown() override {
        // Null when SetUp stopped at the physics, before the game was made.
        if (game) game->Shutdown();
    }
    // One fixed step with no input.
    void Frame() {
        platform::Input& input = platform::Input::Instance();
        input.BeginFrame();
        input.EndFrame();
        // Systems first, so the game's update follows the physics of the same step.
        world.RunSystems(kStep);
        game->Update(kStep);
    }
    uint32_t Body(EntityID car) { return world.GetComponent<RigidBodyComponent>(car).bodyId; }
    glm::vec3 BodyAt(EntityID car) {
        glm::vec3 p;
        glm::quat q;
        physics.GetBodyTransform(Body(car), p, q);
        return p;
    }

    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    zorv::test::TempFolder saved;
    GameContext context;
    std::unique_ptr<PellmoorSlice> game;
};

}  // namespace zorv::game::test
