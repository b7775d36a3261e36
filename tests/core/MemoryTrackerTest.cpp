/*
 * Checks a tracker that keeps two kinds of books: per-tag byte counters fed by a size alone, and
 * per-address records of single allocations that feed the same counters. Apart from the last test,
 * which goes through the macros to the process-wide instance and compares against a reading taken
 * beforehand, the tests build their own tracker and can expect exact totals. Leak reports are read
 * back as log lines through a CapturedLog constructed before the report it reads.
 */
#include "core/MemoryTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"

using zorv::core::MemoryTagStats;
using zorv::core::MemoryTracker;

namespace {

// The result points into the vector passed in and is null when the tag is absent. Called on a
// temporary, it is usable only until the end of that full expression, so keep the stats in a
// variable when reading them over several lines.
const MemoryTagStats* FindTag(const std::vector<MemoryTagStats>& stats, const std::string& tag) {
    for (const auto& s : stats)
        if (s.tag == tag) return &s;
    return nullptr;
}

}  // namespace

TEST(MemoryTracker, TaggedBytesClampAndKeepPeaks) {
    MemoryTracker t;
    t.AddTaggedBytes("RHI/Texture", 0);
    EXPECT_TRUE(t.GetTagStats().empty()) << "zero bytes must not create or count a tag";

    t.AddTaggedBytes("RHI/Bloom", 100);
    // Taking 300 from 100 stops at zero instead of wrapping the unsigned counter. The peak stays
    // at 100 and the removal still counts as one free.
    t.RemoveTaggedBytes("RHI/Bloom", 300);
    auto stats = t.GetTagStats();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].tag, "RHI/Bloom");
    EXPECT_EQ(stats[0].liveBytes, 0u);
    EXPECT_EQ(stats[0].peakBytes, 100u);
    EXPECT_EQ(stats[0].allocationCount, 1u);
    EXPECT_EQ(stats[0].freeCount, 1u);
    EXPECT_EQ(t.TotalLiveBytes(), 0u);
    EXPECT_EQ(t.PeakBytes(), 100u);

    // Removing from an unknown tag creates nothing but still lowers the total.
    t.AddTaggedBytes("RHI/Mesh", 80);
    t.RemoveTaggedBytes("Unknown", 50);
    EXPECT_EQ(t.TotalLiveBytes(), 30u);
    // The total is 80 - 50 = 30 by now, so this second removal of 50 also stops at zero.
    t.RemoveTaggedBytes("Unknown", 50);
    EXPECT_EQ(t.TotalLiveBytes(), 0u);
    EXPECT_EQ(FindTag(t.GetTagStats(), "Unknown"), nullptr);
    EXPECT_EQ(t.PeakBytes(), 100u);
    // Like adding zero bytes, removing zero is not counted, so freeCount stays 0.
    t.RemoveTaggedBytes("RHI/Mesh", 0);
    EXPECT_EQ(FindTag(t.GetTagStats(), "RHI/Mesh")->freeCount, 0u);
}

TEST(MemoryTracker, TagStatsSortedByteWise) {
    MemoryTracker t;
    // Inserted out of order on purpose. Comparing bytes puts capitals before "a", and "RHI" before
    // the longer names that begin with it.
    for (const char* tag : {"RHI/Texture", "FrameAllocator", "RHI/Bloom", "RHI", "a"}) t.AddTaggedBytes(tag, 1);
    std::vector<std::string> order;
    for (const auto& s : t.GetTagStats()) order.push_back(s.tag);
    EXPECT_EQ(order, (std::vector<std::string>{"FrameAllocator", "RHI", "RHI/Bloom", "RHI/Texture", "a"}));
}

TEST(MemoryTracker, TrackedAllocations) {
    MemoryTracker t;
    int a = 0, b = 0;
    // A null address is ignored altogether: not even its tag appears.
    t.TrackAllocation(nullptr, 10, "X", __FILE__, __LINE__);
    EXPECT_TRUE(t.GetTagStats().empty());

    // The same address twice keeps one record but both sizes in the totals.
    t.TrackAllocation(&a, 10, "X", __FILE__, __LINE__);
    // The record for this address now says 20 bytes under "Y", while the totals hold 10 + 20 = 30.
    // The untrack below therefore takes off 20 from "Y" and leaves 10 bytes under "X" that no
    // record backs.
    t.TrackAllocation(&a, 20, "Y", __FILE__, __LINE__);
    EXPECT_EQ(t.TotalLiveBytes(), 30u);
    t.UntrackAllocation(&b);  // never tracked
    EXPECT_EQ(t.TotalLiveBytes(), 30u);
    t.UntrackAllocation(&a);
    EXPECT_EQ(t.TotalLiveBytes(), 10u);
    auto stats = t.GetTagStats();
    EXPECT_EQ(FindTag(stats, "X")->liveBytes, 10u);
    EXPECT_EQ(FindTag(stats, "Y")->liveBytes, 0u);
    EXPECT_EQ(FindTag(stats, "Y")->freeCount, 1u);
    EXPECT_EQ(FindTag(stats, "X")->freeCount, 0u);
    t.UntrackAllocation(&a);  // already gone
    EXPECT_EQ(FindTag(t.GetTagStats(), "Y")->freeCount, 1u);

    // A zero-size allocation is still a record and counts as an addition.
    t.TrackAllocation(&b, 0, "Z", __FILE__, __LINE__);
    EXPECT_EQ(FindTag(t.GetTagStats(), "Z")->allocationCount, 1u);
    zorv::test::CapturedLog capture;
    // The record of &b is the only one left, and a record is enough for a leak even at zero bytes.
    EXPECT_TRUE(t.ReportLeaks());
    bool listed = false;
    // rfind with position 0 tests for a prefix; the rest of the line holds a file path and a
    // pointer that differ from build to build and run to run.
    for (const auto& line : capture.Lines()) listed |= line.message.rfind("  Leak: 0 bytes [Z] at ", 0) == 0;
    EXPECT_TRUE(listed);
}

TEST(MemoryTracker, ReportLeaks) {
    zorv::test::CapturedLog capture;
    MemoryTracker t;
    t.AddTaggedBytes("FrameAllocator", 64);
    EXPECT_FALSE(t.ReportLeaks()) << "tag bytes alone are not leaks";
    auto info = capture.Lines();
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].level, static_cast<uint8_t>(zorv::core::LogLevel::Info));
    EXPECT_EQ(info[0].category, "Memory");
    EXPECT_EQ(info[0].message, "No memory leaks detected. Peak usage: 64 bytes");

    int a = 0, b = 0;
    t.TrackAllocation(&a, 16, "RHI/Mesh", "mesh.cpp", 12);
    t.TrackAllocation(&b, 32, "RHI/Mesh", "mesh.cpp", 40);
    // The second round shows that reporting leaves the records in place: the same leaks come out
    // again.
    for (int round = 0; round < 2; ++round) {
        capture.Clear();
        EXPECT_TRUE(t.ReportLeaks());
        auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 5u);  // header, summary, two leaks, footer
        for (const auto& line : lines)
            EXPECT_EQ(line.level, static_cast<uint8_t>(zorv::core::LogLevel::Warning));
        EXPECT_EQ(lines[0].message, "=== MEMORY LEAK REPORT ===");
        // The count covers the two records, but the bytes are the whole live total: 64 tagged + 16
        // + 32 = 112.
        EXPECT_EQ(lines[1].message, "2 unfreed allocation(s), 112 bytes total");
        EXPECT_EQ(lines[4].message, "=== END LEAK REPORT ===");
        std::vector<std::string> leaks{lines[2].message, lines[3].message};
        // The order of the leak lines is not part of the contract, so they are sorted as text,
        // which puts "16 bytes" before "32 bytes".
        std::sort(leaks.begin(), leaks.end());
        EXPECT_EQ(leaks[0], fmt::format("  Leak: 16 bytes [RHI/Mesh] at mesh.cpp:12 (ptr: {:#x})", reinterpret_cast<uintptr_t>(&a)));
        EXPECT_EQ(leaks[1], fmt::format("  Leak: 32 bytes [RHI/Mesh] at mesh.cpp:40 (ptr: {:#x})", reinterpret_cast<uintptr_t>(&b)));
        EXPECT_NE(leaks[0].find("(ptr: 0x"), std::string::npos);
    }
}

TEST(MemoryTracker, ConcurrentUpdatesBalance) {
    MemoryTracker t;
    constexpr int kThreads = 8, kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> slots(kThreads * kRounds);
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            for (int r = 0; r < kRounds; ++r) {
                // Every round of every thread gets an address of its own, for example thread 1 in
                // round 5 uses slot 2005. A shared address would replace another thread's record
                // and upset the balance.
                void* p = &slots[i * kRounds + r];
                t.TrackAllocation(p, 8, "T", __FILE__, __LINE__);
                t.AddTaggedBytes("U", 4);
                t.UntrackAllocation(p);
                t.RemoveTaggedBytes("U", 4);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(t.TotalLiveBytes(), 0u);
    auto stats = t.GetTagStats();
    EXPECT_EQ(FindTag(stats, "T")->allocationCount, uint64_t(kThreads * kRounds));
    EXPECT_EQ(FindTag(stats, "T")->freeCount, uint64_t(kThreads * kRounds));
    EXPECT_EQ(FindTag(stats, "U")->liveBytes, 0u);
    EXPECT_FALSE(t.ReportLeaks());
}

TEST(MemoryTracker, HooksReachTheProcessTracker) {
    auto& t = MemoryTracker::Instance();
    // Other code in the process may already have bytes in this tracker, so the checks compare with
    // this reading: 24 + 8 = 32 more, then back to it.
    const uint64_t before = t.TotalLiveBytes();
    int x = 0;
    ZORV_TRACK_ALLOC(&x, 24, "HookTest");
    ZORV_TRACK_CATEGORY_ALLOC("HookTestCategory", 8);
    EXPECT_EQ(t.TotalLiveBytes(), before + 32);
    // The free by address passes no size, as the record holds it; the category free has no address
    // to look up and must repeat the 8.
    ZORV_TRACK_FREE(&x);
    ZORV_TRACK_CATEGORY_FREE("HookTestCategory", 8);
    EXPECT_EQ(t.TotalLiveBytes(), before);
}
