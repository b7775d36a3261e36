// The LRU byte cache: eviction order under a budget, the counters, and the
// promise that a lookup without counting changes nothing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/LruByteCache.h"

using zorv::app::LruByteCache;

namespace {

// The fill byte lets a test tell two payloads stored under one key apart by content as well as by
// length.
std::vector<uint8_t> Bytes(size_t n, uint8_t v = 1) { return std::vector<uint8_t>(n, v); }

}  // namespace

TEST(LruByteCache, EvictsLeastRecentlyUsedUnderBudget) {
    LruByteCache cache;
    cache.SetBudget(100);
    EXPECT_TRUE(cache.Put("a", Bytes(40), false));
    EXPECT_TRUE(cache.Put("b", Bytes(40), false));
    ASSERT_NE(cache.Get("a"), nullptr);  // a is now the most recent
    // Storing c brings the total to 40 + 40 + 40 = 120, over the budget of 100. The Get above left
    // b as the least recently used, so b goes and 80 bytes remain.
    EXPECT_TRUE(cache.Put("c", Bytes(40), false));
    EXPECT_FALSE(cache.Contains("b"));
    EXPECT_TRUE(cache.Contains("a"));
    EXPECT_TRUE(cache.Contains("c"));
    EXPECT_EQ(cache.TotalBytes(), 80u);
    EXPECT_EQ(cache.KeysByRecency(), (std::vector<std::string>{"c", "a"}));
}

TEST(LruByteCache, ZeroBudgetKeepsEverythingAndOneOversizedEntryStays) {
    LruByteCache unlimited;
    // No budget was set, and the default of zero means no limit: all 50 entries of 1000 bytes
    // stay.
    for (int i = 0; i < 50; ++i) unlimited.Put("k" + std::to_string(i), Bytes(1000), false);
    EXPECT_EQ(unlimited.Size(), 50u);
    EXPECT_EQ(unlimited.TotalBytes(), 50000u);

    LruByteCache small;
    small.SetBudget(10);
    small.Put("a", Bytes(5), false);
    // 5 + 64 = 69 exceeds 10, so a is evicted. The 64 bytes left are still too many, but the
    // newest entry is kept.
    small.Put("big", Bytes(64), false);
    EXPECT_EQ(small.KeysByRecency(), std::vector<std::string>{"big"});
    EXPECT_EQ(small.TotalBytes(), 64u);  // eviction stops at one key
}

TEST(LruByteCache, SetBudgetEvictsAtOnce) {
    LruByteCache cache;
    cache.Put("a", Bytes(30), false);
    cache.Put("b", Bytes(30), false);
    cache.Put("c", Bytes(30), false);
    // Lowering the budget evicts without waiting for the next Put: 90 bytes must fall to 60, which
    // costs the oldest entry, a.
    cache.SetBudget(60);
    EXPECT_FALSE(cache.Contains("a"));
    EXPECT_EQ(cache.TotalBytes(), 60u);
}

TEST(LruByteCache, PutWithoutOverwriteKeepsOldDataButTouches) {
    LruByteCache cache;
    cache.Put("a", Bytes(3, 7), false);
    cache.Put("b", Bytes(3, 8), false);
    // A refused Put returns false and uses up no sequence number, yet it still moves a to the
    // front.
    EXPECT_FALSE(cache.Put("a", Bytes(9, 9), false));
    EXPECT_EQ(*cache.Peek("a"), Bytes(3, 7));
    EXPECT_EQ(cache.KeysByRecency().front(), "a");
    EXPECT_EQ(cache.TotalBytes(), 6u);
    EXPECT_EQ(cache.SequenceCounter(), 2u);

    // Overwriting swaps the old size for the new one, 6 - 3 + 9 = 12, and gives the entry the next
    // sequence number, 3.
    EXPECT_TRUE(cache.Put("a", Bytes(9, 9), true));
    EXPECT_EQ(*cache.Peek("a"), Bytes(9, 9));
    EXPECT_EQ(cache.TotalBytes(), 12u);
    EXPECT_EQ(cache.FindEntry("a")->sequence, 3u);
    EXPECT_EQ(cache.FindEntry("a")->bytes, 9u);
}

TEST(LruByteCache, CountersAndPassiveLookups) {
    LruByteCache cache;
    // Before any lookup the rate is 0, not the result of dividing zero by zero.
    EXPECT_EQ(cache.HitRate(), 0.0);
    cache.Put("a", Bytes(1), false);
    cache.Put("b", Bytes(1), false);
    EXPECT_EQ(cache.Get("missing"), nullptr);
    EXPECT_EQ(cache.Misses(), 1u);
    // Peek and Contains neither count nor reorder.
    ASSERT_NE(cache.Peek("a"), nullptr);
    EXPECT_TRUE(cache.Contains("a"));
    EXPECT_EQ(cache.Hits(), 0u);
    EXPECT_EQ(cache.KeysByRecency(), (std::vector<std::string>{"b", "a"}));
    ASSERT_NE(cache.Get("a"), nullptr);
    // One hit and one miss so far: 1 / (1 + 1) = 0.5.
    EXPECT_DOUBLE_EQ(cache.HitRate(), 0.5);
    cache.ResetStats();
    EXPECT_EQ(cache.Hits() + cache.Misses(), 0u);
}

TEST(LruByteCache, RemoveAndClear) {
    LruByteCache cache;
    cache.SetBudget(500);
    cache.Put("a", Bytes(10), false);
    cache.Put("b", Bytes(20), false);
    cache.Remove("a");
    // Removing an unknown key must leave the byte total alone; only the 10 bytes of a are gone.
    cache.Remove("never");
    EXPECT_EQ(cache.TotalBytes(), 20u);
    EXPECT_EQ(cache.KeysByRecency(), std::vector<std::string>{"b"});
    (void)cache.Get("b");
    // Clear resets contents, sequence and counters but keeps the budget. The Get just before makes
    // the hit count nonzero, so the check on Hits has something to prove.
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.TotalBytes(), 0u);
    EXPECT_EQ(cache.SequenceCounter(), 0u);
    EXPECT_EQ(cache.Hits(), 0u);
    EXPECT_EQ(cache.BudgetBytes(), 500u);
}
