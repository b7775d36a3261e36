#pragma once
// A DemoGame initialised on a bare world (no renderer, screens or physics
// steps), a Saved folder of its own, and helpers that drive input frames.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/demo/DemoGame.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {

class DemoGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedDir = std::filesystem::temp_directory_path() /
                   ("zorv_demo_test_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(savedDir);
        context.world = &world;
        context.physicsWorld = &physics;
        context.savedDir = savedDir.string();
        game = std::make_unique<DemoGame>();
        ASSERT_TRUE(game->Initialize(context));
        ReleaseAll();
    }
    void TearDown() override {
        if (game) game->Shutdown();
        game.reset();
        ReleaseAll();
        std::error_code ec;
        std::filesystem::remove_all(savedDir, ec);
    }

    // One input frame with these keys down (everything else up).
    void Frame(std::initializer_list<platform::KeyCode> keys, bool leftButton = false) {
        platform::Input& in = platform::Input::Instance();
        in.BeginFrame();
        for (int k = 0; k < platform::kKeyCodeCount; ++k) in.SetKeyDown(static_cast<platform::KeyCode>(k), false);
        for (platform::KeyCode k : keys) in.SetKeyDown(k, true);
        in.SetMouseButton(platform::MouseButton::Left, leftButton, 0.0f, 0.0f, false);
        in.EndFrame();
    }
    void ReleaseAll() { Frame({}); Frame({}); }
    // The frame's fixed steps as the engine runs them: each its own input step (the first the
    // frame's), systems, module update and the input step's pass; one input pass in a frame
    // without a step; then the HUD pass.
    void Steps(int count, double step = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) platform::Input::Instance().NextStep();
            world.RunSystems(step);
            game->Update(step);
            game->InputStep();
        }
        if (count == 0) game->InputStep();
        game->DrawHud();
    }
    EntityID Named(const char* name) {
        EntityID found{};
        world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
            if (std::string(n.name) == name) found = e;
        });
        return found;
    }
    Transform& TransformOf(EntityID e) { return world.GetComponent<Transform>(e); }

    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    GameContext context;
    std::filesystem::path savedDir;
    std::unique_ptr<DemoGame> game;
};

}  // namespace zorv::game::test
