// The engine's AI module: "AISystem" on the world with the engine's grid, and
// the grid read from (or cleared by) each scene's side document.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "ai/AIRuntime.h"
#include "ai/NavMesh.h"
#include "app/AIModule.h"
#include "app/AssetFileChanges.h"
#include "app/Engine.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;

// Members are destroyed in reverse order, so the engine goes first, while the folder it was
// pointed at and the log capture still exist. Each test gets its own engine with an empty world,
// and TearDown takes that world away before the module is released.
struct AIModuleTest : ::testing::Test {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"ai_module"};
    Engine engine;
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    }
    void TearDown() override {
        engine.SetWorldForTesting(nullptr);
        engine.AI().Release();
    }
};

TEST_F(AIModuleTest, RegistersTheSystemWithTheEnginesGrid) {
    ASSERT_TRUE(engine.AI().Start(engine));
    zorv::ai::AIRuntime* runtime = engine.AI().Runtime();
    ASSERT_NE(runtime, nullptr);
    // The runtime holds the address of the module's own grid, not a copy, so a grid loaded later
    // for a scene is the one the agents use.
    EXPECT_EQ(runtime->navMesh, &engine.AI().NavMesh());
    EXPECT_EQ(runtime->skipGroundSnap, &zorv::ai::IsDynamicRigidBody);
    bool found = false;
    // The flag ends true only if the name, phase 1 and priority 5 all belong to the same system.
    for (const zorv::core::SystemDescriptor& s : engine.GetWorld()->GetSystems())
        if (s.name == "AISystem") found = s.phase == 1 && s.priority == 5;
    EXPECT_TRUE(found);
    EXPECT_TRUE(log.Contains("AISystem registered"));
}

TEST_F(AIModuleTest, SceneSideDocumentBringsOrClearsTheGrid) {
    // Level.json itself is never written. The load only needs its name, from which it finds
    // Level.sidecar.json beside it.
    const std::string scene = dir / "Level.json";
    zorv::ai::NavMesh source;
    // An area of 4 by 3 with cells of 1 gives 4 x 3 = 12 polygons, the count expected after the
    // round trip through JSON.
    source.BuildGrid({0, 0, 0}, {4, 0, 3}, 1.0f);
    zorv::test::WriteTextFile(dir / "Level.sidecar.json",
                              nlohmann::json{{"version", 1}, {"navmesh", source.ToJson()}}.dump());
    engine.AI().LoadSceneNavMesh(scene);
    EXPECT_EQ(engine.AI().NavMesh().polygons.size(), 12u);
    EXPECT_TRUE(log.Contains("Navigation grid loaded with the scene: 12 polygons (4 x 3 cells)"));

    // This navmesh has no cells and gives its column count as a string. Refusing it must also
    // remove the 12 polygons of the previous load, or the agents would walk on another scene's
    // grid.
    zorv::test::WriteTextFile(dir / "Level.sidecar.json", R"({"version": 1, "navmesh": {"cells": [], "cols": "4"}})");
    engine.AI().LoadSceneNavMesh(scene);
    EXPECT_TRUE(engine.AI().NavMesh().polygons.empty());
    EXPECT_TRUE(log.Contains("its navigation grid was refused"));

    engine.AI().LoadSceneNavMesh(scene);
    // A grid is built by hand so that there is something to clear. The grid is already empty after
    // the refused document, and without this step the last check would pass even if a scene with
    // no side document left the old grid alone.
    engine.AI().NavMesh().BuildGrid({0, 0, 0}, {2, 0, 2}, 1.0f);
    engine.AI().LoadSceneNavMesh(dir / "NoSidecar.json");
    EXPECT_TRUE(engine.AI().NavMesh().polygons.empty());
}

TEST_F(AIModuleTest, ASavedTreeRebuildsItsAgentsAtTheNextStep) {
    ASSERT_TRUE(engine.AI().Start(engine));
    const std::string tree = dir / "guard.zorvbt";
    // The tree is a single node that logs its message, so the captured log shows which version of
    // the file an agent ran.
    zorv::test::WriteTextFile(tree, R"({"nodes": [{"id": 1, "btType": 6, "params": {"logMessage": "first"}}]})");
    zorv::core::World& world = *engine.GetWorld();
    const zorv::EntityID e = world.CreateEntity();
    zorv::AIControllerComponent c;
    zorv::core::CopyText(c.behaviorTree, tree);
    world.AddComponent(e, c);
    world.RunSystems(1.0 / 60.0);
    EXPECT_TRUE(log.Contains("] first"));

    zorv::test::WriteTextFile(tree, R"({"nodes": [{"id": 1, "btType": 6, "params": {"logMessage": "second"}}]})");
    // Rewriting the file is not enough by itself: the agent keeps running the tree it already has
    // until the change is reported.
    world.RunSystems(1.0 / 60.0);  // still the cached document
    EXPECT_FALSE(log.Contains("] second"));
    zorv::app::AssetChangeTargets targets;
    targets.world = &world;
    targets.ai = &engine.AI();
    // The empty folder leaves the path as written, so it matches the path stored in the component.
    EXPECT_EQ(zorv::app::ApplyAssetChange(tree, "", targets), zorv::app::AssetChange::AIDocument);
    // The agents are dropped at once, inside the call, and the next step builds them again from
    // the new file.
    EXPECT_TRUE(engine.AI().Runtime()->agents.empty());
    world.RunSystems(1.0 / 60.0);
    EXPECT_TRUE(log.Contains("] second")) << log.Dump();
    // The blackboard extension leads to the same kind of change as the tree's.
    EXPECT_EQ(zorv::app::ClassifyAssetChange("AI/home.zorvbb", "").kind, zorv::app::AssetChange::AIDocument);
}

TEST_F(AIModuleTest, WithoutAWorldThereIsNoRuntime) {
    engine.SetWorldForTesting(nullptr);
    // Start still succeeds with no world, so callers have to check Runtime() for null rather than
    // rely on the returned bool.
    ASSERT_TRUE(engine.AI().Start(engine));
    EXPECT_EQ(engine.AI().Runtime(), nullptr);
    engine.AI().DocumentChanged("a.zorvbt");  // nothing to drop
}

}  // namespace
