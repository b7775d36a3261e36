/*
 * Drives a SceneLandscape through scene documents built in memory and through a heightmap handed
 * over directly, and checks that its heightmap, terrain mesh, splat-map flag and physics body
 * change together. The fixture starts a real PhysicsWorld for each test, so a body id other than
 * 0xFFFFFFFF shows that a collision body was made. Loading with a world creates the body at once,
 * while SetHeightmap leaves that to RebuildCollision.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/engine/SceneLandscape.h"
#include "physics/PhysicsWorld.h"
#include "rhi/assets/Heightmap.h"
#include "tests/core/CapturedLog.h"

namespace {

using nlohmann::json;
using zorv::app::SceneLandscape;

// The heights array always matches cellsX * cellsZ, so Landscape(5, 4) carries 20 equal samples,
// and Landscape(1, 6) cannot be turned down for a wrong sample count, only for its size.
json Landscape(int cellsX, int cellsZ) {
    json heights = json::array();
    for (int i = 0; i < cellsX * cellsZ; ++i) heights.push_back(1.0);
    return json{{"landscape", {{"cellsX", cellsX}, {"cellsZ", cellsZ}, {"cellSize", 2.0}, {"heights", heights}}}};
}

class SceneLandscapeTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override { ASSERT_TRUE(physics.Initialize(zorv::physics::PhysicsWorldSettings{})); }
    void TearDown() override { physics.Shutdown(); }
    zorv::physics::PhysicsWorld physics;
    SceneLandscape landscape;
};

TEST_F(SceneLandscapeTest, ALandscapeGivesMeshSplatFlagAndBody) {
    zorv::test::CapturedLog log;
    landscape.LoadFromDocument(Landscape(5, 4), &physics);
    ASSERT_NE(landscape.GetHeightmap(), nullptr);
    EXPECT_EQ(landscape.GetHeightmap()->cellsX, 5u);
    EXPECT_FALSE(landscape.GetTerrainMesh().vertices.empty());
    EXPECT_TRUE(landscape.IsSplatMapDirty());
    EXPECT_NE(landscape.GetBodyId(), 0xFFFFFFFFu);
    EXPECT_EQ(log.Count("Landscape 5 x 4 loaded with the scene"), 1u);
}

// Each load drops what the previous scene left, body included.
TEST_F(SceneLandscapeTest, ScenesWithoutAUsableLandscapeLeaveNone) {
    // A missing key, a grid one cell wide, a landscape that is a number, a root that is an array
    // and a count given as text must each end as "no landscape", not as an exception.
    for (const json& scene : {json::object(), Landscape(1, 6), json{{"landscape", 3}}, json::array(),
                              json{{"landscape", {{"cellsX", "many"}}}}}) {
        // Loading a good landscape in each round gives the bad scene something to clear; on a
        // fresh object the checks below would prove nothing.
        landscape.LoadFromDocument(Landscape(4, 4), &physics);
        ASSERT_NE(landscape.GetBodyId(), 0xFFFFFFFFu);
        landscape.LoadFromDocument(scene, &physics);
        EXPECT_EQ(landscape.GetHeightmap(), nullptr) << scene.dump();
        EXPECT_TRUE(landscape.GetTerrainMesh().vertices.empty());
        EXPECT_FALSE(landscape.IsSplatMapDirty());
        EXPECT_EQ(landscape.GetBodyId(), 0xFFFFFFFFu);
    }
}

// A null world costs only the body: the heightmap is kept and the id stays at 0xFFFFFFFF.
TEST_F(SceneLandscapeTest, WithoutPhysicsTheLandscapeIsStillKept) {
    landscape.LoadFromDocument(Landscape(3, 3), nullptr);
    EXPECT_NE(landscape.GetHeightmap(), nullptr);
    EXPECT_EQ(landscape.GetBodyId(), 0xFFFFFFFFu);
}

// The editor hands its edited landscape over: mesh and splat map follow, the
// collision waits for the next rebuild (Play), and none takes it away.
TEST_F(SceneLandscapeTest, AnEditedHeightmapIsShownAndCollidesOnlyAfterARebuild) {
    zorv::rhi::Heightmap edited;
    edited.Resize(8, 8, 2.0f, 0.0f);
    edited.SetHeight(3, 3, 5.0f);
    landscape.SetHeightmap(&edited);
    ASSERT_NE(landscape.GetHeightmap(), nullptr);
    EXPECT_FLOAT_EQ(landscape.GetHeightmap()->GetHeight(3, 3), 5.0f);
    EXPECT_FALSE(landscape.GetTerrainMesh().vertices.empty());
    EXPECT_TRUE(landscape.IsSplatMapDirty());
    EXPECT_EQ(landscape.GetBodyId(), 0xFFFFFFFFu);
    landscape.RebuildCollision(&physics);
    EXPECT_NE(landscape.GetBodyId(), 0xFFFFFFFFu);
    landscape.RemoveCollision(&physics);
    EXPECT_EQ(landscape.GetBodyId(), 0xFFFFFFFFu);
    // The flag is cleared first so that the last check can show SetHeightmap(nullptr) raising it
    // again. Loading a scene without a landscape differs: it ends with the flag false.
    landscape.ClearSplatMapDirty();
    landscape.SetHeightmap(nullptr);
    EXPECT_EQ(landscape.GetHeightmap(), nullptr);
    EXPECT_TRUE(landscape.GetTerrainMesh().vertices.empty());
    EXPECT_TRUE(landscape.IsSplatMapDirty()) << "the renderer must drop the terrain it drew";
}

}  // namespace
