// The demo's navigation-mesh wireframe: every polygon edge once, lifted off
// the ground, nearest the viewer first within the budget; and the game hands
// it over only while the tools' switch asks for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "ai/NavMesh.h"
#include "game/demo/DemoNavMeshLines.h"
#include "tests/game/demo/DemoTestSupport.h"

namespace zorv::game {
namespace {

using Point = std::tuple<float, float, float>;
using Edge = std::pair<Point, Point>;

// Sorts the two ends, so an edge shared by two cells gives one key whichever way each cell walks
// round it. The comparison is exact, which works here because the grid corners are whole numbers.
Edge Undirected(const glm::vec3& a, const glm::vec3& b) {
    Point p{a.x, a.y, a.z}, q{b.x, b.y, b.z};
    return p < q ? Edge{p, q} : Edge{q, p};
}

TEST(DemoNavMeshLines, EachEdgeOnceLiftedAndNearestFirstWithinTheBudget) {
    ai::NavMesh mesh;
    mesh.BuildGrid(glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 2.0f), 1.0f);
    ASSERT_EQ(mesh.polygons.size(), 6u);
    std::set<Edge> expected;
    for (const ai::NavPolygon& p : mesh.polygons)
        for (uint32_t k = 0; k < p.vertexCount; ++k) expected.insert(Undirected(p.vertices[k], p.vertices[(k + 1) % p.vertexCount]));
    // Three cells by two give 3 * 3 = 9 edges along x and 2 * 4 = 8 along z. Walking each cell
    // separately would give 24.
    ASSERT_EQ(expected.size(), 17u) << "3 x 2 cells: 9 edges along x, 8 along z";

    std::vector<DebugLine> lines = {DebugLine{}};  // what was there stays
    AppendNavMeshWireframe(mesh, glm::vec3(0.0f), 1000, lines);
    // The line already there plus 17 edges, which is why the loop below starts at 1.
    ASSERT_EQ(lines.size(), 18u);
    std::set<Edge> drawn;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i].from.y, 0.03f);
        EXPECT_FLOAT_EQ(lines[i].to.y, 0.03f);
        // Takes the lift off again, so the drawn edges can be compared with the mesh's own.
        drawn.insert(Undirected(lines[i].from - glm::vec3(0, 0.03f, 0), lines[i].to - glm::vec3(0, 0.03f, 0)));
    }
    // 17 new lines and 17 distinct edges together prove that none is drawn twice.
    EXPECT_EQ(drawn, expected);

    // A budget of 4 takes the cell nearest the viewer: the far corner cell spans x 2..3, z 1..2.
    std::vector<DebugLine> few;
    // The viewer stands on the far corner, and a budget of 4 is just enough for the four sides of
    // that cell.
    AppendNavMeshWireframe(mesh, glm::vec3(3.0f, 0.0f, 2.0f), 4, few);
    ASSERT_EQ(few.size(), 4u);
    for (const DebugLine& line : few) {
        for (const glm::vec3& end : {line.from, line.to}) {
            EXPECT_GE(end.x, 2.0f);
            EXPECT_GE(end.z, 1.0f);
        }
    }
    std::vector<DebugLine> none;
    AppendNavMeshWireframe(ai::NavMesh{}, glm::vec3(0.0f), 10, none);
    EXPECT_TRUE(none.empty());
}

class DemoWireframe : public test::DemoGameFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, which starts the game with this context. The lambda reads the
        // member on each call, so a test can flip the switch while the game runs.
        context.navMeshWireframe = [this] { return wanted; };
        DemoGameFixture::SetUp();
    }
    bool wanted = false;
};

TEST_F(DemoWireframe, TheNavMeshIsDrawnOnlyWhileTheSwitchIsOn) {
    std::vector<DebugLine> lines;
    game->CollectDebugLines(lines);
    EXPECT_TRUE(lines.empty());
    wanted = true;
    game->CollectDebugLines(lines);
    ASSERT_FALSE(game->NavigationMesh().polygons.empty());
    EXPECT_EQ(lines.size(), kNavMeshWireframeLines) << "the demo's grid has more edges than the budget";
    wanted = false;
    // CollectDebugLines appends, so the earlier lines must go before an empty result means
    // anything.
    lines.clear();
    game->CollectDebugLines(lines);
    EXPECT_TRUE(lines.empty());
}

TEST_F(DemoWireframe, WithoutTheSwitchNothingIsDrawn) {
    // The fixture's game already has the switch, so it is shut down before another one is started
    // in the same world.
    game->Shutdown();
    game.reset();
    GameContext bare = context;
    // A missing switch counts as off, and the game must not try to call it.
    bare.navMeshWireframe = nullptr;
    game = std::make_unique<DemoGame>();
    ASSERT_TRUE(game->Initialize(bare));
    std::vector<DebugLine> lines;
    game->CollectDebugLines(lines);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace zorv::game
