// The engine's gameplay and save-game modules without Initialize: what their
// start-up adds to the world and the services, and the sequence camera taking the view.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/gameplay/GameplayModule.h"
#include "app/gameplay/SaveGamesModule.h"
#include "core/EventBus.h"
#include "gameplay/CameraManager.h"
#include "gameplay/SaveSystem.h"
#include "gameplay/SequenceEvent.h"
#include "gameplay/SequenceRuntime.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace {

using zorv::EntityID;
using zorv::app::Engine;
using zorv::app::GameplayModule;

// Runs the save and gameplay modules on an Engine that was never initialised: the fixture gives it
// a mode, a temporary folder and an empty world, then starts the modules on it.
class EngineGameplay : public ::testing::Test {
protected:
    void SetUp() override {
        // Folder and world must be in place before the modules start, because starting them
        // derives the SaveGames path from the folder and adds systems to the world.
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        ASSERT_TRUE(saves.Start(engine));
        ASSERT_TRUE(module.Start(engine));
    }
    void TearDown() override {
        module.Stop(engine);
        // SaveSystem is a process-wide singleton, so the backends and directory set during
        // start-up would otherwise reach later tests.
        zorv::gameplay::SaveSystem::Get().SetBackends({}, {});
        zorv::gameplay::SaveSystem::Get().SetSaveDirectory("");
    }
    zorv::core::World& World() { return *engine.GetWorld(); }

    // Members are built in this order and destroyed in reverse: the log captures before the
    // modules start, and the modules go before the engine they were started on.
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"gameplay_module"};
    Engine engine;
    zorv::app::SaveGamesModule saves;
    GameplayModule module;
};

TEST_F(EngineGameplay, StartRegistersTheSystemsAndTheServices) {
    std::vector<std::string> names;
    // Looking the systems up by name leaves their order, and further systems in the world, out of
    // the test.
    for (const auto& s : World().GetSystems()) names.push_back(s.name);
    for (const char* name : {"ProjectileSystem", "InteractionSystem", "DoorSystem", "PickupVisualSystem",
                             "StatusEffectSystem", "KnockbackSystem"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_TRUE(log.Contains(
        "Extended gameplay systems registered (projectile, interaction, door, pickup, status, knockback)"));
    EXPECT_EQ(zorv::gameplay::SaveSystem::Get().GetSaveDirectory(), dir.Path().string() + "/SaveGames");
    EXPECT_TRUE(log.Contains("Save system live: '" + dir.Path().string() + "/SaveGames' (JSON backend)"));
    ASSERT_NE(module.GetCameraManager(), nullptr);
    EXPECT_EQ(module.GetCameraManager()->cameras.at(0).name, "EditorCamera");
    EXPECT_FALSE(module.OverridesView());

    // A save then a load through the installed JSON backends keeps the entities.
    const EntityID e = World().CreateEntity();
    World().AddComponent(e, zorv::Transform{});
    ASSERT_TRUE(zorv::gameplay::SaveSystem::Get().SaveToSlot(World(), "quick"));
    // This entity is created after the save, so the load has to remove it. A count of 1 shows that
    // loading replaces the world's entities; adding the saved one to the two present would give 3.
    World().CreateEntity();
    ASSERT_TRUE(zorv::gameplay::SaveSystem::Get().LoadFromSlot(World(), "quick"));
    EXPECT_EQ(World().GetEntityCount(), 1u);
}

TEST_F(EngineGameplay, SequenceCameraCutTakesTheViewAndFollowsItsEntity) {
    const EntityID cam = World().CreateEntity();
    zorv::Transform t;
    t.position = {1, 2, 3};
    World().AddComponent(cam, t);
    zorv::CameraComponent lens;
    lens.fov = 35.0f;
    World().AddComponent(cam, lens);
    zorv::NameComponent name;
    zorv::core::CopyText(name.name, "ShotCam");
    World().AddComponent(cam, name);
    // The test calls the runtime's callbacks itself instead of playing a sequence, so it covers
    // what the module attached to them.
    zorv::gameplay::SequenceRuntime& runtime = *module.GetSequenceRuntime();

    std::vector<std::string> events;
    const uint64_t id = zorv::core::EventBus::Instance().Subscribe<zorv::gameplay::SequenceEvent>(
        [&](const zorv::gameplay::SequenceEvent& e) { events.emplace_back(e.name); });
    runtime.onEvent("cue", 0.5f);
    // The subscription ends right after the call, so the event has to be delivered while onEvent
    // runs. It must end before the test does, because the handler refers to the local events
    // vector.
    zorv::core::EventBus::Instance().Unsubscribe(id);
    EXPECT_EQ(events, std::vector<std::string>{"cue"});
    EXPECT_TRUE(log.Contains("Sequence event 'cue' at 0.50s"));

    runtime.onCameraCut(cam);
    // The view is checked after a fixed step and a frame, which bring the entity's position (1, 2,
    // 3) and its field of view of 35 into the camera manager's output.
    module.FixedStep(engine, 1.0 / 60.0);
    module.Frame(engine, 1.0 / 60.0);
    ASSERT_TRUE(module.OverridesView());
    const zorv::gameplay::CameraManager& cameras = *module.GetCameraManager();
    EXPECT_EQ(cameras.GetCamera(cameras.current)->name, "SequenceCamera");
    EXPECT_EQ(cameras.outPosition, glm::vec3(1, 2, 3));  // the first selection jumps
    EXPECT_EQ(cameras.outFov, 35.0f);

    // A default EntityID stands for no camera, and the next Frame gives the view back without a
    // fixed step in between.
    runtime.onCameraCut(EntityID{});
    module.Frame(engine, 1.0 / 60.0);
    EXPECT_FALSE(module.OverridesView());
}

}  // namespace
