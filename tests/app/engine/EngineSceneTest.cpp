/*
 * Loads scene files into an engine and checks that a load takes effect as a whole or not at all.
 * The fixture first fills the world with three entities and unusual settings, so kept and replaced
 * state are easy to tell apart. Both tests read results through the pointer taken in set-up, so a
 * load has to refill that same World object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/engine/Engine.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace {

using zorv::app::Engine;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

constexpr const char* kTwoEntityScene = R"({"entities": [
  {"Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "id": 0},
  {"Transform": {"position": [0, 2, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "id": 1, "parent": 0}
], "version": 2})";

class EngineScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        world = engine.GetWorld();
        zorv::WorldSettings settings;
        // These differ from the 1.0 and off expected after loading a scene that names no settings,
        // so a value wrongly kept would show.
        settings.timeScale = 3.0f;
        settings.killZEnabled = true;
        world->SetResource(settings);
        for (int i = 0; i < 3; ++i) world->AddComponent(world->CreateEntity(), zorv::Transform{});
    }
    // Declared before the engine, so it is built first and destroyed last.
    zorv::test::CapturedLog log;
    TempFolder dir{"scene"};
    Engine engine;
    zorv::core::World* world = nullptr;
};

TEST_F(EngineScene, AValidSceneReplacesTheWorldAndResetsItsSettings) {
    WriteTextFile(dir / "two.json", kTwoEntityScene);
    EXPECT_TRUE(engine.LoadScene(dir / "two.json"));
    EXPECT_EQ(world->GetEntityCount(), 2u);
    const zorv::WorldSettings& settings = world->GetOrAddResource<zorv::WorldSettings>();
    EXPECT_EQ(settings.timeScale, 1.0f);
    EXPECT_FALSE(settings.killZEnabled);
}

TEST_F(EngineScene, ASceneThatCannotLoadLeavesTheRunningOneAsItWas) {
    WriteTextFile(dir / "broken.json", R"({"entities": [ {"Transform": )");
    WriteTextFile(dir / "noentities.json", R"({"version": 2})");
    // The entity list is valid but empty: a load that cleared the world before checking the
    // settings would leave 0 entities instead of 3.
    WriteTextFile(dir / "badsettings.json", R"({"entities": [], "worldSettings": {"timeScale": "fast"}})");
    for (const char* name : {"missing.json", "broken.json", "noentities.json", "badsettings.json"}) {
        log.Clear();
        EXPECT_FALSE(engine.LoadScene(dir / name)) << name;
        EXPECT_EQ(world->GetEntityCount(), 3u) << name;
        EXPECT_EQ(world->GetOrAddResource<zorv::WorldSettings>().timeScale, 3.0f) << name;
        bool reported = false;
        for (const auto& l : log.Lines()) reported |= l.level == 4 && l.message == "Scene '" + (dir / name) + "' failed to load";
        EXPECT_TRUE(reported) << name;
    }
}

}  // namespace
