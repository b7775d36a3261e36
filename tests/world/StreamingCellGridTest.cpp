// The streaming cell grid: which cells are wanted around the camera, the order
// of the pending operations, and what popping them does to the cell states.

#include <cmath>
#include <algorithm>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "world/StreamingCell.h"
#include "world/StreamingCellGrid.h"

using namespace zorv::app;

namespace {

using Op = std::tuple<int32_t, int32_t, bool>;

// Turns the queue into plain tuples so a test can compare contents and order with one ==. The
// priority is left out, so tests that care about it read Pending() directly.
std::vector<Op> Ops(const StreamingCellGrid& g) {
    std::vector<Op> out;
    for (const CellOperation& op : g.Pending()) out.emplace_back(op.x, op.z, op.load);
    return out;
}

}  // namespace

// The cases around zero tell floor from truncation: -0.01 / 100 must give -1, where a cast to int
// would give 0 and merge the cells on both sides of the origin. A cell owns its lower edge, so 100
// is in cell 1 and -100 in cell -1.
TEST(StreamingCellGrid, CameraCellIsTheFloorOfPositionOverCellSize) {
    StreamingCellGrid g;
    g.Configure(100.0f, 1);
    const struct {
        float coordinate;
        int32_t cell;
    } cases[] = {{-0.01f, -1}, {0.0f, 0}, {99.99f, 0}, {100.0f, 1}, {-100.0f, -1}, {-100.01f, -2}, {250.0f, 2}};
    for (const auto& c : cases) EXPECT_EQ(g.CellCoordinate(c.coordinate), c.cell) << c.coordinate;
}

TEST(StreamingCellGrid, FirstUpdateQueuesNineLoadsNearestFirst) {
    StreamingCellGrid g;
    g.Configure(100.0f, 1);
    // The middle of cell (0,0), which makes the four side neighbours equally far away, and the
    // four corners too.
    g.Update({50.0f, 0.0f, 50.0f});
    // Equal distances are settled by z and then x, which makes the order repeatable: (0,-1)
    // precedes (-1,0), which precedes (1,0).
    const std::vector<Op> expected = {{0, 0, true},   {0, -1, true}, {-1, 0, true}, {1, 0, true},  {0, 1, true},
                                      {-1, -1, true}, {1, -1, true}, {-1, 1, true}, {1, 1, true}};
    EXPECT_EQ(Ops(g), expected);
    // The priority is the squared distance from the camera to the cell's centre: (1,0) has its
    // centre at (150, 50), 100 away, giving 10000, and a corner gives 10000 + 10000.
    const float priorities[] = {0, 10000, 10000, 10000, 10000, 20000, 20000, 20000, 20000};
    for (size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(g.Pending()[i].priority, priorities[i]) << i;
    EXPECT_EQ(g.GetCellState(1, 1), CellState::Pending);
    EXPECT_EQ(g.GetCellState(2, 2), CellState::None);
}

TEST(StreamingCellGrid, RingZeroWantsOnlyTheCameraCell) {
    StreamingCellGrid g;
    g.Configure(10.0f, 0);
    // The height of 3 plays no part. -5 / 10 floors to -1 and 25 / 10 to 2.
    g.Update({-5.0f, 3.0f, 25.0f});
    EXPECT_EQ(Ops(g), (std::vector<Op>{{-1, 2, true}}));
}

TEST(StreamingCellGrid, MovingOneCellLoadsTheNewColumnBeforeUnloadingTheOld) {
    StreamingCellGrid g;
    g.Configure(100.0f, 1);
    g.Update({50.0f, 0.0f, 50.0f});
    // The argument is an upper bound, and the return value is the number really popped.
    EXPECT_EQ(g.PopOperations(100), 9u);
    EXPECT_EQ(g.CountLoadedCells(), 9u);
    g.Update({150.0f, 0.0f, 50.0f});
    // The wanted columns change from -1..1 to 0..2. Columns 0 and 1 stay loaded and get no
    // operation, which leaves three loads and three unloads.
    ASSERT_EQ(g.PendingCount(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(g.Pending()[i].load);
        EXPECT_EQ(g.Pending()[i].x, 2);
    }
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_FALSE(g.Pending()[i].load);
        EXPECT_EQ(g.Pending()[i].x, -1);
        // Pending covers a queued unload as well as a queued load, so the state alone does not
        // tell which way a cell is going.
        EXPECT_EQ(g.GetCellState(-1, g.Pending()[i].z), CellState::Pending);
    }
    EXPECT_EQ(Ops(g)[0], Op(2, 0, true));  // the nearest of the new column first
    g.PopOperations(6);
    EXPECT_EQ(g.GetCellState(-1, 0), CellState::None);
    EXPECT_EQ(g.GetCellState(2, 0), CellState::Loaded);
    EXPECT_EQ(g.CountLoadedCells(), 9u);
}

TEST(StreamingCellGrid, QueuedLoadLeftBehindTurnsIntoAnUnloadAndBack) {
    StreamingCellGrid g;
    g.Configure(100.0f, 0);
    g.Update({50.0f, 0.0f, 50.0f});  // load (0,0) queued, not popped
    g.Update({550.0f, 0.0f, 50.0f});
    // The load of (0,0) had not run when the camera left. It is turned round in place instead of
    // being dropped, and sorts behind the load of (5,0) although its priority of 0 is the smaller
    // one: loads come before unloads whatever their distance.
    EXPECT_EQ(Ops(g), (std::vector<Op>{{5, 0, true}, {0, 0, false}}));
    EXPECT_FLOAT_EQ(g.Pending()[1].priority, 0.0f);  // the converted load kept its priority
    g.Update({50.0f, 0.0f, 50.0f});  // back again: (0,0) is a load once more, (5,0) an unload
    EXPECT_EQ(Ops(g), (std::vector<Op>{{0, 0, true}, {5, 0, false}}));
    EXPECT_EQ(g.PopOperations(4), 2u);
    // Cell (5,0) was never loaded, yet its unload must still take it from Pending back to None.
    EXPECT_EQ(g.GetCellState(5, 0), CellState::None);
    EXPECT_EQ(g.GetCellState(0, 0), CellState::Loaded);
}

TEST(StreamingCellGrid, ConfigureClampsAndForgets) {
    StreamingCellGrid g;
    g.Update({0, 0, 0});
    g.Configure(0.0f, -5);
    // The size is a divisor when a position becomes a cell, so zero is raised to a small positive
    // minimum.
    EXPECT_FLOAT_EQ(g.CellSize(), 0.0001f);
    EXPECT_EQ(g.Ring(), 0);
    EXPECT_EQ(g.PendingCount(), 0u);
    // Comparisons with NaN are false, so a clamp catches it only if written with that in mind. The
    // result is the same minimum as for zero.
    g.Configure(std::numeric_limits<float>::quiet_NaN(), 2);
    EXPECT_FLOAT_EQ(g.CellSize(), 0.0001f);
}

TEST(StreamingCellGrid, FarAwayOrBrokenCameraStaysInsideTheCellRange) {
    // A camera far beyond what 32-bit cell indices cover, or not a number at all,
    // still plans a ring of valid, distinct cells.
    const struct {
        float x;
        // The centre stays a full ring away from the integer limits: with ring 2 the largest
        // centre is max - 2, so the outermost cell is exactly max and no index overflows. NaN
        // falls back to cell 0.
        int32_t expectCentre;
    } cases[] = {
        {3.0e38f, std::numeric_limits<int32_t>::max() - 2},
        {-3.0e38f, std::numeric_limits<int32_t>::min() + 2},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max() - 2},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        StreamingCellGrid g;
        g.Configure(1.0f, 2);
        g.Update({c.x, 0.0f, 0.0f});
        // Ring 2 gives (2 * 2 + 1) squared = 25 cells.
        ASSERT_EQ(g.PendingCount(), 25u) << c.x;
        // A set of keys exposes indices that wrapped or collapsed onto each other, which the count
        // of operations alone would not show.
        std::set<uint64_t> keys;
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        for (const CellOperation& op : g.Pending()) {
            keys.insert(CellKey(op.x, op.z));
            lo = std::min(lo, op.x);
            hi = std::max(hi, op.x);
            // A NaN priority would break the ordering that sorting relies on, since it compares
            // false with everything.
            EXPECT_FALSE(std::isnan(op.priority));
        }
        EXPECT_EQ(keys.size(), 25u) << c.x;
        EXPECT_EQ(lo, c.expectCentre - 2) << c.x;
        EXPECT_EQ(hi, c.expectCentre + 2) << c.x;
    }
}

TEST(StreamingCellGrid, PopOperationsStopsWhenEmpty) {
    StreamingCellGrid g;
    g.Configure(100.0f, 0);
    g.Update({0, 0, 0});
    g.Update({100, 0, 0});  // (0,0) becomes an unload behind the load of (1,0)
    EXPECT_EQ(g.PopOperations(4), 2u);
    EXPECT_EQ(g.PopOperations(4), 0u);
}

TEST(StreamingCellNames, KeysNamesAndParsing) {
    // x fills the upper 32 bits and z the lower. A negative z must not spread its sign into the
    // upper half, or it would overwrite x.
    EXPECT_EQ(CellKey(-1, 2), 0xFFFFFFFF00000002ull);
    EXPECT_EQ(CellKeyX(CellKey(-1, 2)), -1);
    EXPECT_EQ(CellKeyZ(CellKey(7, -9)), -9);
    EXPECT_EQ(CellFileName(-3, 12), "cell_-3_12.json");
    EXPECT_EQ(CellFileName(0, 0), "cell_0_0.json");

    // Parsing accepts more spellings than CellFileName writes: "cell_+4_-0.json" reads as (4, 0),
    // whose written name is "cell_4_0.json".
    const struct {
        const char* name;
        bool ok;
        int32_t x, z;
    } cases[] = {
        {"cell_-3_12.json", true, -3, 12},
        {"cell_+4_-0.json", true, 4, 0},
        {"cell_2147483647_-2147483648.json", true, 2147483647, -2147483647 - 1},
        {"cell_2147483648_0.json", false, 0, 0},  // out of the 32-bit range
        {"cell_99999999999999999999_1.json", false, 0, 0},
        {"cell_1_2.json.bak", false, 0, 0},
        {"cell_a_2.json", false, 0, 0},
        {"cell_1_2.jso", false, 0, 0},
        {"cell__2.json", false, 0, 0},
        {"Cell_1_2.json", false, 0, 0},
    };
    for (const auto& c : cases) {
        // 77 marks the outputs as untouched. A refused name must leave both alone, even one like
        // "cell_1_2.json.bak" whose numbers are readable.
        int32_t x = 77, z = 77;
        EXPECT_EQ(ParseCellFileName(c.name, x, z), c.ok) << c.name;
        EXPECT_EQ(x, c.ok ? c.x : 77) << c.name;
        EXPECT_EQ(z, c.ok ? c.z : 77) << c.name;
    }
}
