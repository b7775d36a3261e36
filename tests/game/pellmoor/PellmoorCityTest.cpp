// The city built at start on a bare world: the road grid and its lanes, the
// buildings kept off the roads and out of the path grid, the crowd and the
// pickups, and the same city from the same seed every time.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsWorld.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

// Builds a city in the constructor and shuts it down in the destructor, so one test can make
// several in turn. GoogleTest's fatal assertions cannot be used in a constructor, so the result is
// kept in ok and each test has to check it first. The context is a local that ends with the
// constructor, while the world and physics it points to live on as members.
struct City {
    zorv::test::TempFolder saved{"pellmoor_saved"};
    core::World world;
    physics::PhysicsWorld physics;
    PellmoorSlice game;
    City() {
        GameContext context;
        context.world = &world;
        context.physicsWorld = &physics;
        context.savedDir = saved.Path().string();
        ok = game.Initialize(context);
    }
    ~City() { game.Shutdown(); }
    size_t CountNamed(const std::string& prefix) {
        size_t n = 0;
        world.Each<NameComponent>([&](EntityID, NameComponent& c) {
            // A search limited to position 0, so this is a "starts with" test: "Building_" counts
            // every numbered building.
            if (std::string(c.name).rfind(prefix, 0) == 0) ++n;
        });
        return n;
    }
    bool ok = false;
};

// Boxes overlap only when they do so on both axes. The comparison is strict, so boxes that just
// touch do not count: half sizes 2 and 3 with centres 5 apart give 5 < 5, which is false.
bool OverlapXZ(const glm::vec3& aCenter, const glm::vec3& aHalf, const glm::vec3& bCenter, const glm::vec3& bHalf) {
    return std::abs(aCenter.x - bCenter.x) < aHalf.x + bHalf.x && std::abs(aCenter.z - bCenter.z) < aHalf.z + bHalf.z;
}

TEST(PellmoorCity, AFreshCityHasItsRoadsLightsBuildingsAndPickupsLoggedInOrder) {
    zorv::test::CapturedLog log;
    City city;
    ASSERT_TRUE(city.ok);
    PellmoorSlice& g = city.game;
    EXPECT_EQ(g.GetRoadNodes().size(), 9u);
    // Three by three nodes are joined by 12 roads, each with a lane in both directions. The 21
    // road entities below are those 12 roads and the 9 intersections.
    EXPECT_EQ(g.GetLanes().size(), 24u);
    EXPECT_EQ(g.GetRoadEntities().size(), 21u);
    EXPECT_EQ(city.CountNamed("Road"), 12u);
    EXPECT_EQ(city.CountNamed("Intersection"), 9u);
    // Two lights for each intersection, one of them for traffic along X, hence the nine counted
    // next.
    ASSERT_EQ(g.GetTrafficLights().size(), 18u);
    EXPECT_EQ(std::count_if(g.GetTrafficLights().begin(), g.GetTrafficLights().end(),
                            [](const TrafficLightRef& t) { return t.alongX; }),
              9);
    EXPECT_EQ(city.CountNamed("Building_"), 4u);
    EXPECT_EQ(g.GetFootprints().size(), 4u);
    ASSERT_EQ(g.GetSnowCaps().size(), 4u);
    // The snow caps exist from the start but stay hidden in a fresh city.
    for (EntityID cap : g.GetSnowCaps()) EXPECT_FALSE(city.world.GetComponent<MeshComponent>(cap).visible);
    EXPECT_EQ(g.GetStreetLights().size(), 9u);
    ASSERT_EQ(g.GetPickups().size(), 10u);
    const uint8_t kinds[10] = {0, 0, 1, 1, 2, 2, 2, 2, 2, 2};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(city.world.GetComponent<PickupStateComponent>(g.GetPickups()[i]).kind, kinds[i]) << i;
    EXPECT_TRUE(city.world.IsAlive(g.GetPlayer()));
    EXPECT_TRUE(city.world.HasComponent<RigidBodyComponent>(g.GetGround()));
    // The crowd size used when the context carries no override.
    EXPECT_EQ(g.GetPedestrians().size(), 500u);

    const std::vector<std::string> wanted = {
        "=== PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
        "  Road network: 9 nodes, 24 lanes",
        "  18 traffic lights over 9 intersections",
        "  Nav grid: 28x28 cells @ 2.0m, ",
        "No renderer in game context; cars keep the default cube mesh",
        "  500 pedestrians spawned (4 building obstacles)",
        "  10 pickups placed",
        "  9 street lights placed",
        "  320 snow particles pooled",
        "  420 rain particles pooled",
        "  72 puddle ripples pooled",
        "PellmoorSlice ready.",
    };
    const auto lines = log.Lines();
    size_t at = 0;
    // The position only moves forward, so other messages may stand in between but a wanted line
    // out of order is not found. Stepping past each match keeps one line from serving two entries.
    for (const std::string& text : wanted) {
        while (at < lines.size() && lines[at].message.find(text) == std::string::npos) ++at;
        ASSERT_LT(at, lines.size()) << "missing in order: " << text << "\n" << log.Dump();
        ++at;
    }
    // The number of blocked cells comes before this text and is left open; only the building count
    // is fixed.
    EXPECT_EQ(log.Count(" blocked by 4 buildings"), 1u);
}

TEST(PellmoorCity, LanesRunOnTheRightOfEachRoadAndNodesHaveTheirExits) {
    City city;
    ASSERT_TRUE(city.ok);
    const auto& nodes = city.game.GetRoadNodes();
    // Corners have two exits, edge nodes three and the centre four, which adds up to the 24 lanes.
    const size_t exits[9] = {2, 3, 2, 3, 4, 3, 2, 3, 2};
    for (size_t n = 0; n < 9; ++n) {
        EXPECT_EQ(nodes[n].lanes.size(), exits[n]) << n;
        for (uint32_t lane : nodes[n].lanes) EXPECT_EQ(city.game.GetLanes()[lane].from, n);
    }
    // The first two lanes share the road between nodes 0 and 1. Its centre line is z = -18, with
    // one lane 1.6 to each side (-19.6 and -16.4) and the ends swapped for the way back.
    const Lane& out = city.game.GetLanes()[0];
    const Lane& back = city.game.GetLanes()[1];
    EXPECT_EQ(out.from, 0u);
    EXPECT_EQ(out.to, 1u);
    EXPECT_EQ(out.start, glm::vec3(-18.0f, 0.05f, -19.6f));
    EXPECT_EQ(out.end, glm::vec3(0.0f, 0.05f, -19.6f));
    EXPECT_EQ(back.start, glm::vec3(0.0f, 0.05f, -16.4f));
    EXPECT_EQ(back.end, glm::vec3(-18.0f, 0.05f, -16.4f));
}

TEST(PellmoorCity, NoBuildingStandsOnARoadAndThePathGridGoesAroundThem) {
    City city;
    ASSERT_TRUE(city.ok);
    core::World& world = city.world;
    std::vector<std::pair<glm::vec3, glm::vec3>> buildings;
    world.Each<NameComponent, Transform>([&](EntityID, NameComponent& n, Transform& t) {
        // The position is the centre and the scale the full size, so half the scale gives the half
        // extents that the overlap test expects.
        if (std::string(n.name).rfind("Building_", 0) == 0) buildings.push_back({t.position, t.scale * 0.5f});
    });
    ASSERT_EQ(buildings.size(), 4u);
    for (EntityID road : city.game.GetRoadEntities()) {
        const Transform& r = world.GetComponent<Transform>(road);
        for (const auto& [center, half] : buildings)
            EXPECT_FALSE(OverlapXZ(center, half, r.position, r.scale * 0.5f))
                << "building at " << center.x << "," << center.z << " on road at " << r.position.x << ","
                << r.position.z;
    }
    const ai::NavGrid& grid = city.game.GetNavGrid();
    ASSERT_EQ(grid.width, 28u);
    ASSERT_EQ(grid.height, 28u);
    size_t blocked = 0;
    for (uint32_t i = 0; i < 28; ++i)
        for (uint32_t j = 0; j < 28; ++j) {
            // Centre of the cell in column j (x) and row i (z). The grid spans -28 to 28 in cells
            // of 2 m, so index 0 gives -27 and index 27 gives 27.
            const float x = 2.0f * j + 1.0f - 28.0f, z = 2.0f * i + 1.0f - 28.0f;
            // Roads run along 0 and ±18 on both axes and are taken as 2 m to either side. Column 4
            // has x = -19, which is 1 m from the line at -18 and so on the road. The strips are
            // not cut off at the outer roads, so the cells beyond them must be walkable too.
            const bool onRoad = std::abs(x) < 2.0f || std::abs(z) < 2.0f || std::abs(std::abs(x) - 18.0f) < 2.0f ||
                                std::abs(std::abs(z) - 18.0f) < 2.0f;
            bool inBuilding = false;
            for (const auto& [center, half] : buildings)
                inBuilding |= std::abs(x - center.x) < half.x && std::abs(z - center.z) < half.z;
            if (onRoad) EXPECT_TRUE(grid.IsWalkable(j, i)) << "road cell " << j << "," << i;
            // Only cells with their centre inside a building are required to be blocked. Cells
            // that a wall merely reaches into are not checked.
            if (inBuilding) EXPECT_FALSE(grid.IsWalkable(j, i)) << "building cell " << j << "," << i;
            blocked += grid.IsWalkable(j, i) ? 0 : 1;
        }
    EXPECT_GT(blocked, 0u);
}

TEST(PellmoorCity, TheSameSeedBuildsTheSameCrowdInsideTheCity) {
    std::vector<glm::vec3> positions[2];
    std::vector<glm::vec4> colors[2];
    for (int run = 0; run < 2; ++run) {
        // Declared inside the loop, so the first city is shut down before the second is built and
        // nothing but the seed can make them alike.
        City city;
        ASSERT_TRUE(city.ok);
        for (EntityID ped : city.game.GetPedestrians()) {
            const glm::vec3 p = city.world.GetComponent<Transform>(ped).position;
            EXPECT_LE(std::abs(p.x), 46.0f);
            EXPECT_LE(std::abs(p.z), 46.0f);
            EXPECT_FLOAT_EQ(p.y, 0.9f);
            positions[run].push_back(p);
            colors[run].push_back(city.world.GetComponent<MaterialParamsComponent>(ped).baseColor);
        }
        EXPECT_EQ(city.game.GetCrowd().agents.size(), city.game.GetPedestrians().size());
    }
    // Exact comparison, with no tolerance: one extra draw from the generator in one of the runs
    // would shift the values after it.
    EXPECT_EQ(positions[0], positions[1]);
    EXPECT_EQ(colors[0], colors[1]);
    // Not all in one spot: the generator moved on between pedestrians.
    EXPECT_NE(positions[0].front(), positions[0].back());
}

TEST(PellmoorCity, ShutdownHandsThePlayersPhysicsCharacterBack) {
    zorv::test::TempFolder saved{"pellmoor_saved"};
    core::World world;
    physics::PhysicsWorld physics;
    // Unlike in City, the physics is really started here, because the player needs a character
    // slot from it. It outlives the three games, so a slot that was not given back would show up
    // as a different number in the next session.
    ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
    GameContext context;
    context.world = &world;
    context.physicsWorld = &physics;
    context.savedDir = saved.Path().string();
    int32_t first = -1;
    for (int session = 0; session < 3; ++session) {
        PellmoorSlice game;
        ASSERT_TRUE(game.Initialize(context));
        ASSERT_GE(game.GetPlayerCharacter(), 0);
        if (session == 0) first = game.GetPlayerCharacter();
        // The slot freed by the last session is taken again.
        EXPECT_EQ(game.GetPlayerCharacter(), first);
        game.Shutdown();
        EXPECT_EQ(game.GetPlayerCharacter(), -1);
    }
    physics.Shutdown();
}

TEST(PellmoorCity, SpawnPointsNearTheEdgeAreClampedIntoTheSquare) {
    City city;
    ASSERT_TRUE(city.ok);
    bool touchedEdge = false;
    for (int i = 0; i < 200; ++i) {
        // The ring of 28 to 38 m around this corner point reaches far outside the square, so many
        // candidates have to be clamped.
        const glm::vec3 p = city.game.FindSpawnPoint({45.0f, 0.0f, -45.0f}, 28.0f, 38.0f);
        ASSERT_LE(std::abs(p.x), 46.0f);
        ASSERT_LE(std::abs(p.z), 46.0f);
        // Exact comparison works because clamping yields the limit itself. Only these two edges
        // can be reached: the opposite ones are 91 m from the centre, beyond the 38 m ring.
        touchedEdge |= p.x == 46.0f || p.z == -46.0f;
        const float r = std::hypot(p.x - 45.0f, p.z + 45.0f);
        // Only the outer radius holds after clamping. A candidate at x = 83, z = -45 is pulled
        // back to x = 46 and ends 1 m from the centre, well under the 28 m minimum. It can never
        // end farther away, since the centre itself lies inside the square.
        EXPECT_LE(r, 38.0f + 1e-3f);
    }
    EXPECT_TRUE(touchedEdge);
}

}  // namespace
}  // namespace zorv::game::test
