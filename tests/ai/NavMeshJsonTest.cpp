// The navigation grid document: exact output, round trip and the refused documents.

#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "ai/NavMesh.h"

namespace zorv::ai {
namespace {

using nlohmann::json;

// Two neighbouring cells whose heights differ by 1.25 m, more than the 0.4 m step, so linking
// leaves them apart.
NavMesh TwoCells() {
    NavMesh m;
    m.ResetGrid(-1.0f, 4.0f, 2, 1, 0.5f, 0.4f);
    m.AddCellPolygon(0, 0, 0.25f);
    m.AddCellPolygon(1, 0, 1.5f);
    m.LinkNeighbours();
    return m;
}

// Cells are flat triples of column, row and height in thousandths, so 0.25 is written as 250. The
// step shows the digits of the float 0.4 widened to double, and the keys come out in the JSON
// library's sorted order.
TEST(NavMeshJson, WritesTheDocumentExactly) {
    const json doc = TwoCells().ToJson();
    EXPECT_EQ(doc.dump(),
              R"({"cell":0.5,"cells":[0,0,250,1,0,1500],"cols":2,"origin":[-1.0,4.0],"rows":1,"step":0.4000000059604645,"version":1})");
    NavMesh halves;
    halves.ResetGrid(0, 0, 2, 1, 1.0f, 1e9f);
    // 0.0625 is exact in binary, so its 62.5 thousandths are a true half, rounded away from zero
    // on both sides: 63 and -63.
    halves.AddCellPolygon(0, 0, 0.0625f);
    halves.AddCellPolygon(1, 0, -0.0625f);
    EXPECT_EQ(halves.ToJson()["cells"], json({0, 0, 63, 1, 0, -63}));
    EXPECT_EQ(halves.ToJson()["step"].dump(), "1000000000.0");
}

TEST(NavMeshJson, ReadsBackAndLinksWithinTheStep) {
    json doc = TwoCells().ToJson();
    NavMesh m;
    // The float step must survive its trip through a double exactly, which is why it is compared
    // below without tolerance.
    ASSERT_TRUE(m.FromJson(doc));
    ASSERT_EQ(m.polygons.size(), 2u);
    EXPECT_FLOAT_EQ(m.polygons[1].centre.y, 1.5f);
    EXPECT_EQ(m.stepHeight, 0.4f);
    EXPECT_EQ(m.origin, glm::vec2(-1.0f, 4.0f));
    // Slot 1 is the neighbour in the next column and slot 0 the one in the previous; -1 means
    // none.
    EXPECT_EQ(m.polygons[0].neighbours[1], -1);
    // Without a step in the document, the 1.25 m rise no longer keeps the cells apart. Reading
    // into the same mesh also shows that the old links are replaced.
    doc.erase("step");
    ASSERT_TRUE(m.FromJson(doc));
    EXPECT_EQ(m.polygons[0].neighbours[1], 1);
    EXPECT_EQ(m.polygons[1].neighbours[0], 0);
}

// A document, whether it is accepted and how many polygons the mesh then holds.
struct ReadCase {
    const char* name;
    const char* document;
    bool accepted;
    size_t polygons;
};

class NavMeshRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NavMeshRead, AcceptsOrRefusesWithAnEmptyGrid) {
    NavMesh m;
    // Starts from a filled grid, so a refusal that left the old polygons in place would fail the
    // checks below.
    m.BuildGrid({0, 0, 0}, {4, 0, 4}, 1.0f);  // something to lose
    EXPECT_EQ(m.FromJson(json::parse(GetParam().document)), GetParam().accepted) << GetParam().name;
    EXPECT_EQ(m.polygons.size(), GetParam().polygons) << GetParam().name;
    if (!GetParam().accepted) EXPECT_EQ(m.cols, 0u);
}

// A bad cell entry and a bad document are treated differently: a column outside the grid drops
// only that entry, and numbers left over after the last full triple are ignored, while a bad size
// or a wrong kind refuses the whole document. In overflowing_product each side is 2^32, so the
// product is 2^64 and would wrap to zero in 64 bits, slipping under a simple limit.
INSTANTIATE_TEST_SUITE_P(
    Documents, NavMeshRead,
    ::testing::Values(
        ReadCase{"empty_cells", R"({"cells":[],"cols":3,"rows":2,"cell":1})", true, 0},
        ReadCase{"origin_three", R"({"cells":[0,0,0],"cols":1,"rows":1,"cell":1,"origin":[5,5,5]})", true, 1},
        ReadCase{"col_out_of_range", R"({"cells":[5,0,0],"cols":5,"rows":1,"cell":1})", true, 0},
        ReadCase{"col_negative", R"({"cells":[-1,0,0],"cols":5,"rows":1,"cell":1})", true, 0},
        ReadCase{"col_huge", R"({"cells":[1e30,0,0],"cols":5,"rows":1,"cell":1})", true, 0},
        ReadCase{"negative_height", R"({"cells":[0,0,-1250],"cols":1,"rows":1,"cell":1})", true, 1},
        ReadCase{"trailing_pair", R"({"cells":[0,0,0,0,0],"cols":1,"rows":1,"cell":1})", true, 1},
        ReadCase{"too_many_cells", R"({"cells":[],"cols":4000,"rows":4001,"cell":1})", false, 0},
        ReadCase{"overflowing_product", R"({"cells":[],"cols":4294967296,"rows":4294967296,"cell":1})", false, 0},
        ReadCase{"no_cells", R"({"cols":1,"rows":1,"cell":1})", false, 0},
        ReadCase{"cells_object", R"({"cells":{},"cols":1,"rows":1,"cell":1})", false, 0},
        ReadCase{"zero_cols", R"({"cells":[],"cols":0,"rows":1,"cell":1})", false, 0},
        ReadCase{"no_cell", R"({"cells":[],"cols":1,"rows":1})", false, 0},
        ReadCase{"negative_cell", R"({"cells":[],"cols":1,"rows":1,"cell":-1})", false, 0},
        ReadCase{"not_object", R"([1,2,3])", false, 0},
        // Wrong kinds: refused like the rest, never thrown.
        ReadCase{"cols_text", R"({"cells":[],"cols":"3","rows":1,"cell":1})", false, 0},
        ReadCase{"cols_negative", R"({"cells":[],"cols":-3,"rows":1,"cell":1})", false, 0},
        ReadCase{"cell_text", R"({"cells":[],"cols":1,"rows":1,"cell":"1"})", false, 0},
        ReadCase{"step_null", R"({"cells":[],"cols":1,"rows":1,"cell":1,"step":null})", false, 0},
        ReadCase{"origin_text", R"({"cells":[],"cols":1,"rows":1,"cell":1,"origin":["a",0]})", false, 0},
        ReadCase{"cells_text", R"({"cells":[0,"0",0],"cols":1,"rows":1,"cell":1})", false, 0}),
    [](const auto& info) { return info.param.name; });

// A grid of millions of cells carrying a few polygons loads whole: its
// polygons link and answer as in a small grid, two floors of one cell keep
// their order, and only the cells they stand in are kept.
TEST(NavMeshJson, ASparseGridOfManyCellsKeepsOnlyTheCellsItsPolygonsStandIn) {
    // Polygons are numbered in document order: 0 and 1 are side by side on the ground, 2 is 3 m
    // above 1 in the same cell, and 3 is in the opposite corner. Four polygons therefore occupy
    // three cells.
    NavMesh m;
    ASSERT_TRUE(m.FromJson(json::parse(R"({"cell": 1, "cols": 4000, "rows": 4000, "step": 0.4,
        "cells": [3998, 3999, 0, 3999, 3999, 0, 3999, 3999, 3000, 0, 0, 0]})")));
    ASSERT_EQ(m.polygons.size(), 4u);
    EXPECT_EQ(m.cellPolygons.OccupiedCells(), 3u);
    EXPECT_EQ(m.polygons[0].neighbours[1], 1);
    EXPECT_EQ(m.polygons[1].neighbours[0], 0);
    EXPECT_EQ(m.polygons[2].neighbours[0], -1) << "3 m above the step";
    // The last argument limits the height difference. At 2.9 the upper floor is 0.1 away and the
    // lower one 2.9, past the limit of 2; at 0.1 it is the other way round.
    EXPECT_EQ(m.FindPolygonAt({3999.5f, 2.9f, 3999.5f}, 2.0f), 2u);
    EXPECT_EQ(m.FindPolygonAt({3999.5f, 0.1f, 3999.5f}, 2.0f), 1u);
    EXPECT_EQ(m.FindPolygonAt({2000.5f, 0.0f, 2000.5f}, 2.0f), kNoPolygon);
    EXPECT_EQ(m.FindNearestPolygon({10.5f, 0.0f, 10.5f}), 3u) << "beyond the rings: the full scan";
    EXPECT_EQ(m.FindPolygonPath({3998.5f, 0.0f, 3999.5f}, {3999.5f, 0.0f, 3999.5f}), (std::vector<uint32_t>{0, 1}));
    // Writing gives back the same order, with the two floors of the shared cell unchanged.
    EXPECT_EQ(m.ToJson()["cells"], json({3998, 3999, 0, 3999, 3999, 0, 3999, 3999, 3000, 0, 0, 0}));
    m.Clear();
    EXPECT_EQ(m.cellPolygons.OccupiedCells(), 0u);
    EXPECT_EQ(m.FindPolygonAt({0.5f, 0.0f, 0.5f}, 2.0f), kNoPolygon);
}

// A cell stacked past any level, or more polygons than a grid holds, is
// refused before the polygons are linked: linking compares each with the
// polygons beside it, so two such cells side by side would stall the load.
TEST(NavMeshJson, PolygonsPastAGridsCountsAreRefusedBeforeTheyAreLinked) {
    // Fills the columns in turn and starts a new floor 2 m higher after each round. With two
    // columns, polygon 5 lands in column 1 on the third floor, at 4000 thousandths.
    const auto cells = [](size_t polygons, uint32_t cols) {
        json list = json::array();
        for (size_t i = 0; i < polygons; ++i) list.insert(list.end(), {i % cols, 0, 2000 * (i / cols)});
        return list;
    };
    struct Case {
        const char* name;
        size_t polygons;
        uint32_t cols;
        bool accepted;
    };
    // The first two rows sit on either side of the per-cell limit. The third puts 100000 floors in
    // each of two neighbouring cells, and the last spreads its polygons over 16384 columns to
    // exceed the total.
    const Case cases[] = {
        {"the most floors in a cell", kNavMeshCellPolygonLimit, 1, true},
        {"a floor more", kNavMeshCellPolygonLimit + 1, 1, false},
        {"two cells stacked side by side", 200000, 2, false},
        {"more polygons than a grid holds", kNavMeshFilePolygonLimit + 1, 16384, false},
    };
    for (const Case& c : cases) {
        NavMesh m;
        const bool accepted = m.FromJson({{"cell", 1}, {"cols", c.cols}, {"rows", 1}, {"cells", cells(c.polygons, c.cols)}});
        EXPECT_EQ(accepted, c.accepted) << c.name;
        // A refused document must leave no polygons behind, not the part read before the limit was
        // met.
        EXPECT_EQ(m.polygons.size(), c.accepted ? c.polygons : 0u) << c.name;
    }
}

// The only cell is 2 m wide, so its centre is 1 m in from the origin on both axes: 3 + 1 = 4 and
// -4 + 1 = -3.
TEST(NavMeshJson, NegativeHeightAndOriginAreRead) {
    NavMesh m;
    ASSERT_TRUE(m.FromJson(json::parse(R"({"cells":[0,0,-1250],"cols":1,"rows":1,"cell":2,"origin":[3,-4]})")));
    EXPECT_FLOAT_EQ(m.polygons[0].centre.y, -1.25f);
    EXPECT_EQ(m.polygons[0].centre.x, 4.0f);
    EXPECT_EQ(m.polygons[0].centre.z, -3.0f);
}

}  // namespace
}  // namespace zorv::ai
