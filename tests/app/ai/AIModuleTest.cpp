// The engine's AI module: "AISystem" on the world with the engine's grid, and
// the grid read from (or cleared by) each scene's side document, or built from
// the scene's static colliders when it stores none.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "ai/AIRuntime.h"
#include "ai/NavMesh.h"
#include "app/ai/AIModule.h"
#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "rhi/assets/Heightmap.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;

struct AIModuleTest : ::testing::Test {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"ai_module"};
    Engine engine;
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    }
    // The world goes first, so no AISystem is left that could step the runtime while the module
    // releases it.
    void TearDown() override {
        engine.SetWorldForTesting(nullptr);
        engine.Find<zorv::app::AIModule>()->Release();
    }
};

TEST_F(AIModuleTest, RegistersTheSystemWithTheEnginesGrid) {
    ASSERT_TRUE(engine.Find<zorv::app::AIModule>()->Start(engine));
    zorv::ai::AIRuntime* runtime = engine.Find<zorv::app::AIModule>()->Runtime();
    ASSERT_NE(runtime, nullptr);
    // The runtime points at the module's own grid object, so a grid rebuilt in place reaches the
    // agents without registering the system again.
    EXPECT_EQ(runtime->navMesh, &engine.Find<zorv::app::AIModule>()->NavMesh());
    EXPECT_EQ(runtime->skipGroundSnap, &zorv::ai::IsDynamicRigidBody);
    bool found = false;
    for (const zorv::core::SystemDescriptor& s : engine.GetWorld()->GetSystems())
        if (s.name == "AISystem") found = s.phase == 1 && s.priority == 5;
    EXPECT_TRUE(found);
    EXPECT_TRUE(log.Contains("AISystem registered"));
}

TEST_F(AIModuleTest, SceneSideDocumentBringsOrClearsTheGrid) {
    const std::string scene = dir / "Level.json";
    zorv::ai::NavMesh source;
    // 4 m by 3 m in cells of 1 m gives the 12 cells expected after the load.
    source.BuildGrid({0, 0, 0}, {4, 0, 3}, 1.0f);
    zorv::test::WriteTextFile(dir / "Level.sidecar.json",
                              nlohmann::json{{"version", 1}, {"navmesh", source.ToJson()}}.dump());
    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(scene, *engine.GetWorld(), nullptr);
    EXPECT_EQ(engine.Find<zorv::app::AIModule>()->NavMesh().polygons.size(), 12u);
    EXPECT_TRUE(log.Contains("Navigation mesh loaded with the scene: 12 cells"));

    // A grid with no cells and a text where the column count belongs. Refusing it must also drop
    // the 12 cells from the previous load, or agents would walk on another level's grid.
    zorv::test::WriteTextFile(dir / "Level.sidecar.json", R"({"version": 1, "navmesh": {"cells": [], "cols": "4"}})");
    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(scene, *engine.GetWorld(), nullptr);
    EXPECT_TRUE(engine.Find<zorv::app::AIModule>()->NavMesh().polygons.empty());
    EXPECT_TRUE(log.Contains("its navigation grid was refused"));

    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(scene, *engine.GetWorld(), nullptr);
    // Puts four cells in by hand, so the empty result after the next load proves clearing and not
    // just a grid that was empty already. That scene has no side document, and the world has no
    // colliders to build from.
    engine.Find<zorv::app::AIModule>()->NavMesh().BuildGrid({0, 0, 0}, {2, 0, 2}, 1.0f);
    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(dir / "NoSidecar.json", *engine.GetWorld(), nullptr);
    EXPECT_TRUE(engine.Find<zorv::app::AIModule>()->NavMesh().polygons.empty());
}

// Adds a box body centred on at with half extents half. Despite the name, motion decides whether
// the body is static, and the tests use it for a dynamic one too.
zorv::EntityID StaticBox(zorv::core::World& world, const glm::vec3& at, const glm::vec3& half, uint8_t motion, bool trigger) {
    const zorv::EntityID e = world.CreateEntity();
    zorv::Transform t;
    t.position = at;
    world.AddComponent(e, t);
    zorv::RigidBodyComponent body;
    body.motionType = motion;
    body.shape.type = zorv::shape_type::Box;
    body.shape.half = half;
    body.isTrigger = trigger;
    world.AddComponent(e, body);
    return e;
}

// A 10 x 10 m floor whose top lies at y = 0 is the quad of the grid builder:
// 324 cells after the border ring is eroded. A wall across it splits it in
// two; moving and trigger bodies are no level geometry.
TEST_F(AIModuleTest, ASceneWithoutAStoredGridGetsOneFromItsStaticColliders) {
    zorv::core::World& world = *engine.GetWorld();
    // Only the path matters: no side document exists beside it yet, so the load falls through to
    // the colliders.
    const std::string scene = dir / "Level.json";
    // The centre at y = -0.5 plus the half height of 0.5 puts the top at 0, and x and z run from 0
    // to 10.
    StaticBox(world, {5, -0.5f, 5}, {5, 0.5f, 5}, zorv::motion_type::Static, false);
    StaticBox(world, {5, 1, 5}, {0.5f, 1, 0.5f}, zorv::motion_type::Dynamic, false);
    StaticBox(world, {2, 1, 2}, {0.5f, 1, 0.5f}, zorv::motion_type::Static, true);
    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(scene, world, nullptr);
    // A reference to the module's grid, so the checks after each later load see the new contents.
    const zorv::ai::NavMesh& grid = engine.Find<zorv::app::AIModule>()->NavMesh();
    // 324 is 18 x 18. With the eroded ring added back that is 20 cells along 10 m, or 0.5 m per
    // cell.
    EXPECT_EQ(grid.polygons.size(), 324u);
    // The count of one mesh shows that the dynamic box and the trigger were left out.
    EXPECT_TRUE(log.Contains("Navigation mesh built with the scene: 324 cells from 1 meshes")) << log.Dump();

    // The wall spans x from 4.75 to 5.25 and z from -1 to 11. It sticks out past the floor at both
    // ends, so no path can lead round it.
    StaticBox(world, {5, 1.5f, 5}, {0.25f, 1.5f, 6}, zorv::motion_type::Static, false);
    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(scene, world, nullptr);
    EXPECT_EQ(grid.FindPolygonAt({5, 0, 5}, 2.0f), zorv::ai::kNoPolygon);
    // Both ends must be on the grid first; otherwise the empty path below could come from a
    // missing start or goal instead of the wall.
    ASSERT_NE(grid.FindPolygonAt({2, 0, 5}, 2.0f), zorv::ai::kNoPolygon);
    ASSERT_NE(grid.FindPolygonAt({8, 0, 5}, 2.0f), zorv::ai::kNoPolygon);
    EXPECT_TRUE(grid.FindPath({2, 0, 5}, {8, 0, 5}).empty());

    // A stored grid wins over the level geometry.
    zorv::ai::NavMesh stored;
    stored.BuildGrid({0, 0, 0}, {4, 0, 3}, 1.0f);
    zorv::test::WriteTextFile(dir / "Level.sidecar.json",
                              nlohmann::json{{"version", 1}, {"navmesh", stored.ToJson()}}.dump());
    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(scene, world, nullptr);
    // The colliders are still in the world, so 12 cells can only come from the stored grid.
    EXPECT_EQ(grid.polygons.size(), 12u);
}

// Without colliders the landscape alone is walked on: a flat 11 x 11 sample
// grid 1 m apart spans 10 x 10 m like the floor above.
TEST_F(AIModuleTest, TheLandscapeJoinsTheLevelGeometry) {
    zorv::rhi::Heightmap landscape;
    landscape.Resize(11, 11, 1.0f, 0.0f);
    // The world is empty and the scene has no side document, which leaves the landscape as the
    // only source.
    engine.Find<zorv::app::AIModule>()->LoadSceneNavMesh(dir / "Open.json", *engine.GetWorld(), &landscape);
    EXPECT_EQ(engine.Find<zorv::app::AIModule>()->NavMesh().polygons.size(), 324u);
    EXPECT_TRUE(log.Contains("Navigation mesh built with the scene: 324 cells from 1 meshes")) << log.Dump();
}

TEST_F(AIModuleTest, ASavedTreeRebuildsItsAgentsAtTheNextStep) {
    // Start registers the system that RunSystems steps below; without it the tree would never run.
    ASSERT_TRUE(engine.Find<zorv::app::AIModule>()->Start(engine));
    const std::string tree = dir / "guard.zorvbt";
    zorv::test::WriteTextFile(tree, R"({"nodes": [{"id": 1, "btType": 6, "params": {"logMessage": "first"}}]})");
    zorv::core::World& world = *engine.GetWorld();
    const zorv::EntityID e = world.CreateEntity();
    zorv::AIControllerComponent c;
    zorv::core::CopyText(c.behaviorTree, tree);
    world.AddComponent(e, c);
    // The first step reads the tree from disk and builds the agent, which logs its message.
    world.RunSystems(1.0 / 60.0);
    EXPECT_TRUE(log.Contains("] first"));

    zorv::test::WriteTextFile(tree, R"({"nodes": [{"id": 1, "btType": 6, "params": {"logMessage": "second"}}]})");
    world.RunSystems(1.0 / 60.0);  // still the cached document
    EXPECT_FALSE(log.Contains("] second"));
    // The change is applied by hand in place of the file watch. It drops the agents built from the
    // old document, so the list is empty until the next step builds them again from the new text.
    EXPECT_EQ(zorv::app::ApplyAssetChange(engine, tree, "", zorv::app::AssetChangeSource::Watch), "AI Document");
    EXPECT_TRUE(engine.Find<zorv::app::AIModule>()->Runtime()->agents.empty());
    world.RunSystems(1.0 / 60.0);
    EXPECT_TRUE(log.Contains("] second")) << log.Dump();
    // This file is never written: the extension alone decides the route.
    EXPECT_EQ(zorv::app::ClassifyAssetChange("AI/home.zorvbb", "").route, "AI Document");
}

TEST_F(AIModuleTest, WithoutAWorldThereIsNoRuntime) {
    engine.SetWorldForTesting(nullptr);
    ASSERT_TRUE(engine.Find<zorv::app::AIModule>()->Start(engine));
    // Start succeeds without a world but leaves no runtime, so code that asks for it has to expect
    // null.
    EXPECT_EQ(engine.Find<zorv::app::AIModule>()->Runtime(), nullptr);
    engine.Find<zorv::app::AIModule>()->DocumentChanged("a.zorvbt");  // nothing to drop
}

}  // namespace
