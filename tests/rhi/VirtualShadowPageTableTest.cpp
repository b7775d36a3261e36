// The virtual shadow map's page table: requests map to distinct physical
// pages, a full pool evicts the least recently requested page and refuses
// once every page is in use this frame, a light move invalidates contents,
// and the residency limits pick the tiles and pages kept.

#include <gtest/gtest.h>

#include <set>

#include "rhi/private/renderer/VirtualShadowPageTable.h"

namespace zorv::rhi {
namespace {

using Table = VirtualShadowPageTable;

TEST(VirtualShadowPageTable, RequestsGetDistinctPagesAndKeepThemAcrossFrames) {
    Table t;
    t.Configure(16, 64);
    t.BeginFrame();
    std::set<uint32_t> given;
    for (uint32_t level = 0; level < kVSMLevels; ++level) {
        for (uint32_t page = 0; page < 16; ++page) {
            const uint32_t p = t.Request(level, page);
            ASSERT_NE(p, Table::kNoPage);
            EXPECT_TRUE(given.insert(p).second) << "physical page " << p << " given twice";
            EXPECT_TRUE(t.NeedsRender(level, page));
        }
    }
    EXPECT_EQ(t.MappedCount(), 64u);
    EXPECT_EQ(t.TakeChanges().size(), 64u);
    t.BeginFrame();
    // A page already mapped keeps its physical page and makes no change.
    EXPECT_EQ(t.Request(2, 5), t.PhysicalOf(2, 5));
    EXPECT_TRUE(t.TakeChanges().empty());
    // Out-of-range virtual pages are refused, not wrapped onto real ones.
    EXPECT_EQ(t.Request(kVSMLevels, 0), Table::kNoPage);
    EXPECT_EQ(t.Request(0, 16), Table::kNoPage);
    EXPECT_EQ(t.MappedCount(), 64u);
}

TEST(VirtualShadowPageTable, FullPoolEvictsTheLeastRecentlyRequestedPage) {
    Table t;
    t.Configure(8, 3);
    t.BeginFrame();
    const uint32_t a = t.Request(0, 0);
    t.BeginFrame();
    const uint32_t b = t.Request(0, 1);
    t.BeginFrame();
    const uint32_t c = t.Request(0, 2);
    (void)t.Request(0, 0);  // (0, 0) is recent again: (0, 1) is now the oldest
    (void)t.TakeChanges();
    t.BeginFrame();
    const uint32_t d = t.Request(1, 0);
    EXPECT_EQ(d, b);
    EXPECT_EQ(t.PhysicalOf(0, 1), Table::kNoPage);
    EXPECT_EQ(t.PhysicalOf(0, 0), a);
    EXPECT_EQ(t.PhysicalOf(0, 2), c);
    EXPECT_EQ(t.EvictionCount(), 1u);
    const std::vector<Table::Change> changes = t.TakeChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[0].mapped);
    EXPECT_EQ(changes[0].page, 1u);
    EXPECT_TRUE(changes[1].mapped);
    EXPECT_EQ(changes[1].level, 1u);
    EXPECT_EQ(changes[1].physical, b);
}

TEST(VirtualShadowPageTable, PoolFullWithThisFramesRequestsRefusesWithoutStealing) {
    Table t;
    t.Configure(8, 2);
    t.BeginFrame();
    const uint32_t a = t.Request(0, 0);
    const uint32_t b = t.Request(0, 1);
    EXPECT_EQ(t.Request(0, 2), Table::kNoPage);
    EXPECT_EQ(t.Request(3, 7), Table::kNoPage);
    EXPECT_EQ(t.RefusedThisFrame(), 2u);
    EXPECT_EQ(t.PhysicalOf(0, 0), a);
    EXPECT_EQ(t.PhysicalOf(0, 1), b);
    EXPECT_EQ(t.EvictionCount(), 0u);
    // Next frame the unrequested page may go.
    t.BeginFrame();
    EXPECT_EQ(t.RefusedThisFrame(), 0u);
    (void)t.Request(0, 1);
    EXPECT_EQ(t.Request(0, 2), a);
    // An empty pool refuses everything.
    Table none;
    none.Configure(8, 0);
    none.BeginFrame();
    EXPECT_EQ(none.Request(0, 0), Table::kNoPage);
}

TEST(VirtualShadowPageTable, ReleaseFreesThePageForTheNextRequest) {
    Table t;
    t.Configure(4, 2);
    t.BeginFrame();
    const uint32_t a = t.Request(0, 0);
    (void)t.Request(0, 1);
    t.Release(0, 0);
    t.Release(0, 0);  // twice: no second free
    EXPECT_EQ(t.MappedCount(), 1u);
    EXPECT_FALSE(t.NeedsRender(0, 0));
    EXPECT_EQ(t.Request(1, 3), a);
    EXPECT_EQ(t.Request(2, 0), Table::kNoPage);
}

TEST(VirtualShadowPageTable, LightMoveInvalidatesEveryMappedPage) {
    Table t;
    t.Configure(4, 8);
    t.BeginFrame();
    for (uint32_t page = 0; page < 3; ++page) {
        (void)t.Request(1, page);
        t.MarkRendered(1, page);
        EXPECT_FALSE(t.NeedsRender(1, page));
    }
    t.Invalidate();
    for (uint32_t page = 0; page < 3; ++page) EXPECT_TRUE(t.NeedsRender(1, page));
    // Unmapped pages have nothing to redraw.
    EXPECT_FALSE(t.NeedsRender(1, 3));
    EXPECT_FALSE(t.NeedsRender(0, 0));
}

TEST(VirtualShadowPageTable, ResidencyLimitsPickTilesAndPages) {
    struct Case {
        const char* what;
        VsmResidencyLimits limits;
        std::array<uint32_t, kVSMLevels> keptPerTile;
    };
    const Case cases[] = {
        {"defaults keep all", {4, 256, 1000.0f}, {256, 256, 256, 256}},
        {"max tiles 1", {1, 256, 1000.0f}, {256, 0, 0, 0}},
        {"max tiles 0 counts as 1", {0, 256, 1000.0f}, {256, 0, 0, 0}},
        {"max distance 60", {4, 256, 60.0f}, {256, 256, 256, 0}},
        {"max distance 40", {4, 256, 40.0f}, {256, 256, 0, 0}},
        {"max distance at a boundary keeps nothing past it", {4, 256, 25.0f}, {256, 0, 0, 0}},
        {"max pages 0", {4, 0, 1000.0f}, {0, 0, 0, 0}},
        {"max pages 10", {4, 10, 1000.0f}, {10, 10, 10, 10}},
        {"max pages above the grid", {4, 300, 1000.0f}, {256, 256, 256, 256}},
    };
    for (const Case& c : cases) {
        for (uint32_t tile = 0; tile < kVSMLevels; ++tile) {
            uint32_t kept = 0;
            for (uint32_t page = 0; page < kVSMMaxPagesPerTile; ++page) kept += VsmPageWanted(c.limits, 256, tile, page);
            EXPECT_EQ(kept, c.keptPerTile[tile]) << c.what << ", tile " << tile;
        }
    }
}

}  // namespace
}  // namespace zorv::rhi
