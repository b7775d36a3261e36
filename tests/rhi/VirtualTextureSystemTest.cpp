// The virtual texture's page cache and page table: residency in slot order,
// least-recent eviction with an advancing stamp, the page table following
// every residency change, and the feedback word format.

#include <gtest/gtest.h>

#include <vector>

#include "core/ConsoleSystem.h"
#include "rhi/RendererSettings.h"
#include "rhi/private/renderer/RVTContext.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/renderer/VirtualTextureSystem.h"

using namespace zorv::rhi;

namespace {

PageRequest Page(uint16_t x, uint16_t y, uint8_t mip = 0, uint32_t group = 0) {
    PageRequest r;
    r.x = x;
    r.y = y;
    r.mip = mip;
    r.group = group;
    return r;
}

// One cycle requesting the pages in order.
void Cycle(VirtualTextureSystem& cache, uint64_t stamp, const std::vector<PageRequest>& pages) {
    cache.BeginFeedbackCycle(stamp);
    for (const PageRequest& p : pages) cache.RequestPage(p);
    cache.ProcessPending();
}

TEST(VirtualTextureSystem, PagesTakeSlotsInRequestOrderAndDuplicatesQueueOnce) {
    VirtualTextureSystem cache;
    cache.Initialize({128, 4, 12, 1 << 20});
    std::vector<std::pair<PageRequest, uint32_t>> made;
    cache.onPageResident = [&](const PageRequest& r, uint32_t slot) { made.push_back({r, slot}); };
    cache.BeginFeedbackCycle(1);
    cache.RequestPage(Page(5, 5));
    cache.RequestPage(Page(6, 5));
    cache.RequestPage(Page(5, 5));
    EXPECT_EQ(cache.PendingCount(), 2u);
    cache.ProcessPending();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].second, 0u);
    EXPECT_EQ(made[1].second, 1u);
    EXPECT_EQ(cache.ResidentCount(), 2u);
    EXPECT_EQ(cache.FreeCount(), 2u);
    EXPECT_EQ(cache.PendingCount(), 0u);
    // A resident page is refreshed, not made again.
    Cycle(cache, 2, {Page(5, 5)});
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(cache.Slots()[0].useStamp, 2u);
    // The same coordinates at another mip or group are another page.
    Cycle(cache, 3, {Page(5, 5, 1), Page(5, 5, 0, 2)});
    EXPECT_EQ(made.size(), 4u);
    EXPECT_TRUE(cache.IsResident(Page(5, 5, 1)));
    EXPECT_FALSE(cache.IsResident(Page(7, 7)));
}

TEST(VirtualTextureSystem, AFullCacheEvictsTheLeastRecentAndTellsTheOwner) {
    VirtualTextureSystem cache;
    cache.Initialize({128, 3, 12, 1 << 20});
    std::vector<std::pair<PageRequest, uint32_t>> evicted;
    cache.onPageEvicted = [&](const PageRequest& r, uint32_t slot) { evicted.push_back({r, slot}); };
    Cycle(cache, 1, {Page(0, 0), Page(1, 0), Page(2, 0)});
    Cycle(cache, 2, {Page(0, 0), Page(2, 0)});  // (1, 0) is now the oldest
    Cycle(cache, 3, {Page(3, 0)});
    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_EQ(evicted[0].first.x, 1u);
    EXPECT_EQ(evicted[0].second, 1u);
    EXPECT_FALSE(cache.IsResident(Page(1, 0)));
    EXPECT_TRUE(cache.IsResident(Page(3, 0)));
    EXPECT_EQ(cache.ResidentCount(), 3u);
    EXPECT_EQ(cache.Slots()[1].page.x, 3u);
    // Equal stamps: the lowest slot goes first.
    Cycle(cache, 4, {Page(0, 0), Page(2, 0), Page(3, 0)});
    Cycle(cache, 5, {Page(9, 9)});
    ASSERT_EQ(evicted.size(), 2u);
    EXPECT_EQ(evicted[1].second, 0u);
    EXPECT_EQ(evicted[1].first.x, 0u);
}

TEST(VirtualTextureSystem, InvalidateAndShutdownEmptyTheCache) {
    VirtualTextureSystem cache;
    cache.Initialize({128, 4, 12, 1 << 20});
    Cycle(cache, 1, {Page(1, 1), Page(2, 2)});
    cache.Invalidate();
    EXPECT_EQ(cache.ResidentCount(), 0u);
    EXPECT_EQ(cache.FreeCount(), 4u);
    EXPECT_TRUE(cache.IsEnabled());
    uint32_t firstSlot = kNoSlot;
    cache.onPageResident = [&](const PageRequest&, uint32_t slot) { firstSlot = slot; };
    Cycle(cache, 2, {Page(3, 3)});
    EXPECT_EQ(firstSlot, 0u);
    cache.Shutdown();
    EXPECT_FALSE(cache.IsEnabled());
    Cycle(cache, 3, {Page(4, 4)});
    EXPECT_EQ(cache.ResidentCount(), 0u);
    EXPECT_FALSE(cache.IsResident(Page(4, 4)));
}

TEST(VirtualTextureSystem, FeedbackWordsEncodeDecodeAndDeduplicate) {
    EXPECT_EQ(EncodeFeedbackWord(Page(3, 2)), 0xFF000203u);
    EXPECT_EQ(EncodeFeedbackWord(Page(300, 2)) & 0xFFu, 44u);
    PageRequest r;
    EXPECT_TRUE(DecodeFeedbackWord(0xFF000000u, r));
    EXPECT_EQ(r.x, 0u);
    EXPECT_FALSE(DecodeFeedbackWord(0x00FFFFFFu, r));
    EXPECT_TRUE(DecodeFeedbackWord(EncodeFeedbackWord(Page(7, 9, 5, 3)), r));
    EXPECT_EQ(r.x, 7u);
    EXPECT_EQ(r.y, 9u);
    EXPECT_EQ(r.mip, 5u);
    EXPECT_EQ(r.group, 3u);

    // 2000 distinct pages with repeats and empty words between: the first 1024 in word order.
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 2000; ++i) {
        words.push_back(EncodeFeedbackWord(Page(uint16_t(i % 256), uint16_t(i / 256), uint8_t(i / 512))));
        words.push_back(0);
        if (i % 3 == 0) words.push_back(words[words.size() - 2]);
    }
    const std::vector<PageRequest> list = DecodeFeedbackBuffer(words.data(), uint32_t(words.size()), 1024);
    ASSERT_EQ(list.size(), 1024u);
    EXPECT_EQ(list[0].x, 0u);
    EXPECT_EQ(list[1023].x, 1023u % 256);
    EXPECT_EQ(list[1023].y, 1023u / 256 % 256);
    EXPECT_TRUE(DecodeFeedbackBuffer(nullptr, 4, 1024).empty());
    EXPECT_TRUE(DecodeFeedbackBuffer(words.data(), 0, 1024).empty());
}

TEST(RVTContext, PageTableEntriesNameTheSlotAndIgnoreOutsidePages) {
    RVTContext context;
    context.Initialize({256, 4096, 128, 12});
    EXPECT_EQ(context.SlotsPerRow(), 32u);
    context.MapPage(Page(3, 2), 33);
    EXPECT_EQ(context.GetEntry(3, 2), 0xFF000101u);
    context.MapPage(Page(300, 5), 1);
    EXPECT_EQ(context.GetEntry(300, 5), 0u);
    context.UnmapPage(Page(3, 2));
    EXPECT_EQ(context.GetEntry(3, 2), 0u);
    context.MapPage(Page(4, 4, 2), 0);
    context.ClearPageTable();
    EXPECT_EQ(context.GetEntry(4, 4), 0u);
    context.Reset();
    EXPECT_FALSE(context.IsInitialized());
    context.MapPage(Page(1, 1), 0);
    EXPECT_EQ(context.GetEntry(1, 1), 0u);
    EXPECT_EQ(ClampRVTAtlasSize(1000), 896u);
    EXPECT_EQ(ClampRVTAtlasSize(300), 512u);
    EXPECT_EQ(ClampRVTAtlasSize(2048), 2048u);
}

// Through the renderer's owner: residency keeps the page table in step, eviction
// unmaps the evicted page, and a full cache keeps evicting the oldest page
// because every cycle's stamp is newer than the last.
TEST(RuntimeVirtualTexture, EvictionUnmapsThePageAndTheStampAdvances) {
    RendererSettings settings;
    settings.rvtAtlasSize = 512;  // 4 x 4 = 16 slots
    RuntimeVirtualTexture rvt;
    rvt.Initialize(settings);
    ASSERT_EQ(rvt.cache.Config().slotCount, 16u);
    std::vector<uint32_t> words;
    for (uint16_t i = 0; i < 16; ++i) words.push_back(EncodeFeedbackWord(Page(i, 1)));
    rvt.ProcessFeedback(words.data(), uint32_t(words.size()));
    EXPECT_EQ(rvt.cache.ResidentCount(), 16u);
    EXPECT_EQ(rvt.context.GetEntry(5, 1), EncodePageTableEntry(1, 1, 0, true));  // slot 5: column 1, row 1

    // Cycles of one new page each: the cache is full, so each evicts the oldest resident page.
    for (uint16_t i = 0; i < 20; ++i) {
        const uint32_t word = EncodeFeedbackWord(Page(i, 7));
        rvt.ProcessFeedback(&word, 1);
        EXPECT_EQ(rvt.cache.ResidentCount(), 16u);
        EXPECT_TRUE(rvt.cache.IsResident(Page(i, 7))) << i;
        // The page before stays: it is newer than every page of the first cycle.
        if (i > 0) {
            EXPECT_TRUE(rvt.cache.IsResident(Page(uint16_t(i - 1), 7))) << i;
        }
    }
    // Every page of the first cycle is gone, and none still names a slot in the table.
    uint32_t mapped = 0;
    for (uint16_t i = 0; i < 16; ++i) {
        EXPECT_FALSE(rvt.cache.IsResident(Page(i, 1)));
        EXPECT_EQ(rvt.context.GetEntry(i, 1), 0u) << "evicted page " << i << " still mapped";
    }
    for (uint16_t i = 0; i < 20; ++i) mapped += rvt.context.GetEntry(i, 7) != 0 ? 1 : 0;
    EXPECT_EQ(mapped, 16u);
    // A buffer without requests is no cycle.
    const uint64_t stamp = rvt.cycleStamp;
    const uint32_t empty[3] = {0, 0x00FFFFFF, 0};
    rvt.ProcessFeedback(empty, 3);
    EXPECT_EQ(rvt.cycleStamp, stamp);
    rvt.Shutdown();
    EXPECT_FALSE(rvt.cache.IsEnabled());
}

TEST(RuntimeVirtualTexture, ConsoleCommandsRequestReportAndInvalidate) {
    RendererSettings settings;
    RuntimeVirtualTexture rvt;
    rvt.Initialize(settings);
    zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    struct Case {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        {"r.rvt.request 3 2", "r.rvt.request: page (3, 2) requested; resident=1 free=1023"},
        {"r.rvt.request 3 2", "r.rvt.request: page (3, 2) requested; resident=1 free=1023"},
        {"r.rvt.request 3", "usage: r.rvt.request <pageX> <pageY>"},
        {"r.rvt.request a 2", "usage: r.rvt.request <pageX> <pageY>"},
        {"r.rvt.stats", "r.rvt.stats: resident=1 pending=0 free=1023"},
        {"r.rvt.feedback.demo 1 1", "r.rvt.feedback.demo: feedback infra not initialised"},
        {"r.rvt.feedback.demo 1", "usage: r.rvt.feedback.demo <pageX> <pageY>"},
        {"r.rvt.enabled 00", "r.rvt.enabled = 1"},
        {"r.rvt.enabled 0", "r.rvt.enabled = 0"},
        {"r.lightmap.enabled false", "r.lightmap.enabled = 1"},
        {"r.rvt.visualize -5", "r.rvt.visualize = 0 (frames per log)"},
        {"r.rvt.visualize 3", "r.rvt.visualize = 3 (frames per log)"},
        {"r.rvt.invalidate", "r.rvt.invalidate: cache cleared"},
        {"r.rvt.stats", "r.rvt.stats: resident=0 pending=0 free=1024"},
    };
    for (const Case& c : cases) EXPECT_EQ(console.Execute(c.line), c.reply) << c.line;
    EXPECT_TRUE(settings.lightmapEnabled);
    EXPECT_EQ(rvt.context.GetEntry(3, 2), 0u);
    rvt.Shutdown();
    EXPECT_FALSE(console.HasCommand("r.rvt.stats"));
}

}  // namespace
