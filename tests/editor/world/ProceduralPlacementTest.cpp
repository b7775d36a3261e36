// The placement graph's spawns: numbered on from the spawns already listed,
// a mesh name that names no built-in shape given the fallback mesh, and an
// empty result spawning nothing.

#include <gtest/gtest.h>

#include <string>

#include "editor/world/PcgEvaluate.h"
#include "editor/world/ProceduralPlacement.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Spawns the default graph's points into a world twice without clearing, then clears and spawns
// again, checking names, meshes and the world's entity count. The placement keeps the list of its
// spawns between calls, and the next number follows from it. The expected count comes from running
// the evaluator on the same graph, so no fixed number of surviving points is assumed.
TEST(ProceduralPlacement, SpawnsAreNumberedOnUntilClearedAndGetTheFallbackMesh) {
    core::World world;
    ProceduralPlacement placement;
    // Parameters are looked up by the default chain's node ids: 1 is the Source, 2 the
    // DensityFilter and 4 the Output.
    placement.Graph().FindParams(1)->seedCount = 3;
    placement.Graph().FindParams(2)->densityThreshold = 0.0f;
    placement.Graph().FindParams(4)->meshPath = "Props/NoSuchShape.gltf";
    const size_t n = EvaluatePcgGraph(placement.Graph()).size();
    ASSERT_GT(n, 0u);

    const auto names = [&] {
        std::vector<std::string> out;
        for (EntityID e : placement.Spawned()) out.emplace_back(core::TextOf(world.GetComponent<NameComponent>(e).name));
        return out;
    };
    EXPECT_EQ(placement.SpawnProceduralPlacements(world, 8), n);
    EXPECT_EQ(placement.SpawnProceduralPlacements(world, 3), n) << "without a clear the list grows";
    ASSERT_EQ(placement.Spawned().size(), 2 * n);
    const std::vector<std::string> listed = names();
    for (size_t i = 0; i < 2 * n; ++i) {
        SCOPED_TRACE(i);
        const EntityID e = placement.Spawned()[i];
        EXPECT_EQ(listed[i], "pcg:" + std::to_string(i));
        // Each call's fallback applies to its own spawns only. With n = 3, entries 0 to 2 keep
        // mesh 8 and entries 3 to 5 get mesh 3.
        EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, i < n ? 8u : 3u) << "no built-in shape: the fallback";
        EXPECT_EQ(world.GetComponent<LockedComponent>(e).value, 1u);
    }

    placement.ClearProceduralSpawns(world);
    EXPECT_TRUE(placement.Spawned().empty());
    // Clearing destroys the entities as well as emptying the list.
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_EQ(placement.SpawnProceduralPlacements(world, 8), n);
    EXPECT_EQ(names().front(), "pcg:0") << "after a clear the numbers start again";

    // A graph whose source makes no points spawns nothing.
    placement.ClearProceduralSpawns(world);
    placement.Graph().FindParams(1)->seedCount = 0;
    EXPECT_EQ(placement.SpawnProceduralPlacements(world, 8), 0u);
    EXPECT_TRUE(placement.Spawned().empty());
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

}  // namespace
}  // namespace zorv::editor
