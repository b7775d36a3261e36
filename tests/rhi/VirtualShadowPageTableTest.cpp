// The virtual shadow map's page table: requests map to distinct physical
// pages, a full pool evicts the least recently requested page and refuses
// once every page is in use this frame, a light move invalidates contents,
// and the residency limits pick the tiles and pages kept. The depth buffer's
// requests then narrow those pages to the ones a visible pixel asked for, and
// each page sits at its own texel rectangle of the atlas.

#include <gtest/gtest.h>

#include <set>
#include <vector>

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


// One word per virtual page, level by level, set for the listed (level, page) pairs.
std::vector<uint32_t> Requests(uint32_t pagesPerTile, std::initializer_list<std::pair<uint32_t, uint32_t>> asked) {
    std::vector<uint32_t> words(size_t(kVSMLevels) * pagesPerTile, 0);
    for (const auto& [level, page] : asked) words[level * pagesPerTile + page] = 1;
    return words;
}

std::set<std::pair<uint32_t, uint32_t>> Mapped(const Table& t) {
    std::set<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t level = 0; level < kVSMLevels; ++level)
        for (uint32_t page = 0; page < t.PagesPerTile(); ++page)
            if (t.PhysicalOf(level, page) != Table::kNoPage) out.insert({level, page});
    return out;
}

TEST(VirtualShadowPageRequests, OnlyRequestedPagesWithinTheLimitsAreMapped) {
    Table t;
    t.Configure(16, 64);
    VsmResidencyLimits limits;
    limits.maxTiles = 2;
    limits.maxPagesPerTile = 8;
    // Before any request arrives every page the limits want is kept.
    VsmFrameResidency frame = ApplyPageRequests(t, limits, nullptr);
    EXPECT_EQ(frame.requested, 16u);
    EXPECT_EQ(t.MappedCount(), 16u);
    (void)t.TakeChanges();

    // Requests beyond the tile cap (level 2) or the page cap (page 9) change nothing.
    const std::vector<uint32_t> asked = Requests(16, {{0, 0}, {0, 7}, {1, 3}, {2, 0}, {1, 9}});
    frame = ApplyPageRequests(t, limits, asked.data());
    EXPECT_EQ(frame.requested, 3u);
    EXPECT_EQ(frame.refused, 0u);
    const std::set<std::pair<uint32_t, uint32_t>> want{{0, 0}, {0, 7}, {1, 3}};
    EXPECT_EQ(Mapped(t), want);
    // The pages that left the view gave their physical pages back; the kept ones moved nowhere.
    size_t unmapped = 0;
    for (const Table::Change& c : t.TakeChanges()) {
        EXPECT_FALSE(c.mapped) << "level " << c.level << " page " << c.page << " was mapped again";
        ++unmapped;
    }
    EXPECT_EQ(unmapped, 13u);

    // The view moves on: the new pages are mapped, the old released, none given twice.
    const uint32_t kept = t.PhysicalOf(1, 3);
    const std::vector<uint32_t> moved = Requests(16, {{1, 3}, {1, 4}, {0, 1}});
    frame = ApplyPageRequests(t, limits, moved.data());
    EXPECT_EQ(frame.requested, 3u);
    EXPECT_EQ(t.PhysicalOf(1, 3), kept);
    const std::set<std::pair<uint32_t, uint32_t>> next{{0, 1}, {1, 3}, {1, 4}};
    EXPECT_EQ(Mapped(t), next);
    std::set<uint32_t> physical;
    for (const auto& [level, page] : next) EXPECT_TRUE(physical.insert(t.PhysicalOf(level, page)).second);

    // A sky-only frame asks for nothing and keeps nothing.
    const std::vector<uint32_t> none = Requests(16, {});
    frame = ApplyPageRequests(t, limits, none.data());
    EXPECT_EQ(frame.requested, 0u);
    EXPECT_EQ(t.MappedCount(), 0u);
}

TEST(VirtualShadowPageRequests, AnUnrequestedPageWaitsOutItsKeepFramesButALimitDropsItAtOnce) {
    Table t;
    t.Configure(16, 64);
    const std::vector<uint32_t> both = Requests(16, {{0, 4}, {1, 2}});
    const std::vector<uint32_t> first = Requests(16, {{0, 4}});
    (void)ApplyPageRequests(t, VsmResidencyLimits{}, both.data(), 3);
    // Three frames without a request keep the page (a jittered pixel may ask again)...
    for (int frame = 0; frame < 3; ++frame) {
        (void)ApplyPageRequests(t, VsmResidencyLimits{}, first.data(), 3);
        EXPECT_NE(t.PhysicalOf(1, 2), Table::kNoPage) << "frame " << frame;
        EXPECT_EQ(t.IdleFrames(1, 2), uint64_t(frame + 1));
    }
    // ...the fourth lets it go; the page asked for every frame stays.
    (void)ApplyPageRequests(t, VsmResidencyLimits{}, first.data(), 3);
    EXPECT_EQ(t.PhysicalOf(1, 2), Table::kNoPage);
    EXPECT_NE(t.PhysicalOf(0, 4), Table::kNoPage);
    EXPECT_EQ(t.IdleFrames(0, 4), 0u);
    // Asked for again, then the tile cap drops its level: gone the same frame.
    (void)ApplyPageRequests(t, VsmResidencyLimits{}, both.data(), 3);
    VsmResidencyLimits oneTile;
    oneTile.maxTiles = 1;
    (void)ApplyPageRequests(t, oneTile, both.data(), 3);
    EXPECT_EQ(t.PhysicalOf(1, 2), Table::kNoPage);
    EXPECT_EQ(t.MappedCount(), 1u);
}

TEST(VirtualShadowPageRequests, MoreRequestsThanPhysicalPagesAreRefusedNotDoubled) {
    Table t;
    t.Configure(16, 4);
    const std::vector<uint32_t> asked = Requests(16, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {3, 15}});
    const VsmFrameResidency frame = ApplyPageRequests(t, VsmResidencyLimits{}, asked.data());
    EXPECT_EQ(frame.requested, 6u);
    EXPECT_EQ(frame.refused, 2u);
    EXPECT_EQ(t.MappedCount(), 4u);
    std::set<uint32_t> physical;
    for (const auto& [level, page] : Mapped(t)) EXPECT_TRUE(physical.insert(t.PhysicalOf(level, page)).second);
    // Next frame the pages that left the view make room for the refused ones.
    const std::vector<uint32_t> later = Requests(16, {{1, 1}, {3, 15}});
    const VsmFrameResidency second = ApplyPageRequests(t, VsmResidencyLimits{}, later.data());
    EXPECT_EQ(second.refused, 0u);
    const std::set<std::pair<uint32_t, uint32_t>> want{{1, 1}, {3, 15}};
    EXPECT_EQ(Mapped(t), want);
}

TEST(VirtualShadowPageRequests, PagesSitAtTheirTexelsInTheirTilesQuadrant) {
    struct Case {
        uint32_t tile, page, pageWidth, pageHeight, pagesX;
        uint32_t x, y;
    };
    const Case cases[] = {
        {0, 0, 128, 128, 16, 0, 0},          {0, 17, 128, 128, 16, 128, 128},
        {1, 0, 128, 128, 16, 2048, 0},       {2, 15, 128, 128, 16, 1920, 2048},
        {3, 255, 128, 128, 16, 3968, 3968},  {1, 9, 256, 128, 8, 2048 + 256, 128},
        {3, 0, 0, 0, 0, 2048, 2048},  // no grid: the tile's corner
    };
    for (const Case& c : cases) {
        const VsmTexel at = VsmPageOrigin(c.tile, c.page, c.pageWidth, c.pageHeight, c.pagesX);
        EXPECT_EQ(at.x, c.x) << "tile " << c.tile << " page " << c.page;
        EXPECT_EQ(at.y, c.y) << "tile " << c.tile << " page " << c.page;
    }
}

}  // namespace
}  // namespace zorv::rhi
