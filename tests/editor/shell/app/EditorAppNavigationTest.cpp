// Build > Build Navigation Mesh: the level's static colliders and landscape
// become the grid saved with the level's side document; a level without any stores none.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ai/NavMesh.h"
#include "editor/shell/app/EditorApp.h"
#include "rhi/assets/Heightmap.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/SceneOFPA.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

EntityID Floor(core::World& world) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = {5.0f, -0.5f, 5.0f};
    world.AddComponent(e, t);
    RigidBodyComponent body;
    body.motionType = motion_type::Static;
    body.shape.type = shape_type::Box;
    body.shape.half = {5.0f, 0.5f, 5.0f};
    world.AddComponent(e, body);
    return e;
}

nlohmann::json SavedSidecar(const std::string& scenePath) {
    nlohmann::json sidecar;
    EXPECT_TRUE(core::ReadSceneSidecar(scenePath, sidecar));
    return sidecar;
}

TEST_F(EditorFrames, BuildNavigationStoresTheGridOfTheStaticCollidersWithTheLevel) {
    test::CapturedLog log;
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    // The level's crate has a mesh but no collider: nothing to walk on.
    EXPECT_EQ(Console("editor.build.navigation"), "Navigation: nothing to build (no static colliders)");
    EXPECT_TRUE(log.Has("Navigation: no static colliders to walk on"));

    const EntityID floor = Floor(world);
    ASSERT_TRUE(ClickText("Build"));
    ASSERT_TRUE(ClickText("Build Navigation Mesh"));
    const std::string built = "Built NavMesh: 324 walkable cells (0.50 m) from 1 meshes, 12 triangles";
    EXPECT_EQ(app->StatusText(), built);
    EXPECT_TRUE(log.Has(built));
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(Console("editor.save"), "saved");
    nlohmann::json sidecar = SavedSidecar(scenePath);
    ASSERT_TRUE(sidecar.contains("navmesh")) << sidecar.dump();
    EXPECT_TRUE(sidecar.contains("layers"));
    ai::NavMesh stored;
    ASSERT_TRUE(stored.FromJson(sidecar["navmesh"]));
    EXPECT_EQ(stored.polygons.size(), 324u);

    // Without the floor the stale grid goes too.
    world.DestroyEntity(floor);
    EXPECT_EQ(Console("editor.build.navigation"), "Navigation: nothing to build (no static colliders)");
    EXPECT_EQ(Console("editor.save"), "saved");
    EXPECT_FALSE(SavedSidecar(scenePath).contains("navmesh"));
}

// A landscape carried in the level's side document is walked on too: 11 x 11
// flat samples 1 m apart span the same 10 x 10 m as the floor above.
TEST_F(EditorFrames, BuildNavigationWalksTheLevelsLandscape) {
    rhi::Heightmap landscape;
    landscape.Resize(11, 11, 1.0f, 0.0f);
    ASSERT_TRUE(core::WriteSceneSidecar(scenePath, nlohmann::json{{"version", 1}, {"landscape", landscape.ToJson()}}));
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    EXPECT_EQ(Console("editor.build.navigation"), "Built NavMesh: 324 walkable cells (0.50 m) from 1 meshes, 200 triangles");
    EXPECT_EQ(Console("editor.save"), "saved");
    const nlohmann::json sidecar = SavedSidecar(scenePath);
    EXPECT_TRUE(sidecar.contains("landscape"));
    EXPECT_TRUE(sidecar.contains("navmesh"));
}

// A landscape sculpted since the scene opened is walked on before any save:
// the default 64 x 64 grid, once brushed, is 7938 triangles of the build.
TEST_F(EditorFrames, BuildNavigationWalksTheLandscapeAsSculptedNotAsSaved) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    EXPECT_EQ(Console("editor.build.navigation"), "Navigation: nothing to build (no static colliders)");
    Console("editor.landscape stroke 20 20 0.5");
    const std::string built = Console("editor.build.navigation");
    EXPECT_TRUE(built.starts_with("Built NavMesh: ") && built.ends_with(" from 1 meshes, 7938 triangles")) << built;
}

}  // namespace
}  // namespace zorv::editor
