/*
 * Tests a bump allocator and the holder that owns one for frame memory. LinearAllocator hands out
 * rising offsets from a single block, ignores Free and takes everything back at Reset.
 * FrameAllocator passes calls on to the allocator made by Initialize, returns null when it has
 * none, and reports the block to the process-wide MemoryTracker. The tests compare offsets and
 * tracker differences, not absolute addresses or totals.
 */
#include "core/FrameAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/MemoryTracker.h"

using zorv::core::FrameAllocator;
using zorv::core::LinearAllocator;

namespace {

constexpr uint64_t k16MB = 16777216;

// Gives 0 when the tracker has no entry for the tag, so it can be called before any block exists.
uint64_t FrameTagLive() {
    for (const auto& s : zorv::core::MemoryTracker::Instance().GetTagStats())
        if (s.tag == "FrameAllocator") return s.liveBytes;
    return 0;
}

ptrdiff_t OffsetOf(const LinearAllocator& a, const void* p) {
    return static_cast<const unsigned char*>(p) - static_cast<const unsigned char*>(a.GetBlock());
}

}  // namespace

TEST(LinearAllocator, AlignsOffsetWithinBlock) {
    struct Step {
        uint64_t size, alignment;
        ptrdiff_t expectedStart;  // -1: refused
        uint64_t expectedUsed;
    };
    struct Case {
        const char* name;
        uint64_t capacity;
        std::vector<Step> steps;
    };
    // Starts are offsets in the block: after 100 bytes, alignment 64 moves the next start to 128,
    // and 10 more bytes end at 138. In "padding past the end" 33 rounds up to 64, which leaves no
    // room for one byte. In "huge size" 8 plus the request would wrap round to 3 and seem to fit,
    // so a plain sum is not enough.
    const std::vector<Case> cases = {
        {"aligned then padded", 1024, {{100, 16, 0, 100}, {10, 64, 128, 138}}},
        {"zero size still aligns", 1024, {{1, 1, 0, 1}, {0, 256, 256, 256}}},
        {"exact fit then full", k16MB, {{k16MB, 1, 0, k16MB}, {1, 1, -1, k16MB}}},
        {"too big leaves offset", 64, {{10, 1, 0, 10}, {60, 1, -1, 10}, {54, 1, 10, 64}}},
        {"padding past the end", 64, {{33, 1, 0, 33}, {1, 64, -1, 33}}},
        {"huge size does not wrap", 64, {{8, 1, 0, 8}, {std::numeric_limits<uint64_t>::max() - 4, 1, -1, 8}}},
        {"huge alignment does not wrap", 64, {{8, 1, 0, 8}, {1, uint64_t(1) << 63, -1, 8}}},
        {"alignment 0 acts as 1", 64, {{3, 1, 0, 3}, {1, 0, 3, 4}}},
        {"non power of two refused", 64, {{3, 1, 0, 3}, {1, 24, -1, 3}}},
    };
    for (const auto& c : cases) {
        // One allocator serves all steps of a case, so each step starts from the offset the
        // previous one left.
        LinearAllocator a(c.capacity);
        ASSERT_EQ(a.GetCapacity(), c.capacity) << c.name;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            void* p = a.Allocate(s.size, s.alignment);
            if (s.expectedStart < 0)
                EXPECT_EQ(p, nullptr) << c.name << " step " << i;
            else
                EXPECT_EQ(p ? OffsetOf(a, p) : -1, s.expectedStart) << c.name << " step " << i;
            // Checked after refusals too: a failed request must not use up the padding it would
            // have needed.
            EXPECT_EQ(a.Used(), s.expectedUsed) << c.name << " step " << i;
        }
    }
}

TEST(LinearAllocator, ResetRewindsAndFreeDoesNothing) {
    LinearAllocator a(256);
    void* first = a.Allocate(40, 8);
    a.Free(first);
    EXPECT_EQ(a.Used(), 40u);
    a.Reset();
    EXPECT_EQ(a.Used(), 0u);
    // The same address comes back after Reset, so a pointer kept from before now aliases new data.
    EXPECT_EQ(a.Allocate(8, 8), first);
}

TEST(LinearAllocator, UnreservableBlockHandsOutNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer aborts on an impossible malloc instead of returning null";
#endif
    // No block of this size can be had, so the capacity reads 0 rather than the size asked for,
    // and even a zero-size request returns null.
    LinearAllocator a(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(a.GetCapacity(), 0u);
    EXPECT_EQ(a.Allocate(0, 1), nullptr);
    EXPECT_EQ(a.Allocate(1, 1), nullptr);
    LinearAllocator empty(0);
    EXPECT_EQ(empty.Allocate(0, 1), nullptr);
}

TEST(FrameAllocator, LifecycleAndTrackerAccount) {
    FrameAllocator holder;
    // The tracker is shared by the whole process, so later checks compare against this starting
    // amount.
    const uint64_t base = FrameTagLive();

    // Empty holder: nothing to reset, shut down or allocate from.
    holder.Reset();
    holder.Shutdown();
    EXPECT_EQ(holder.GetAllocator(), nullptr);
    EXPECT_EQ(holder.Allocate(8, 8), nullptr);
    EXPECT_EQ(FrameTagLive(), base);

    holder.Initialize(k16MB);
    ASSERT_NE(holder.GetAllocator(), nullptr);
    EXPECT_EQ(holder.GetAllocator()->GetCapacity(), k16MB);
    // The whole block is counted at once; the allocations made from it later do not add to the
    // tag.
    EXPECT_EQ(FrameTagLive(), base + k16MB);
    void* p = holder.Allocate(100, 16);
    EXPECT_EQ(p, holder.GetAllocator()->GetBlock());
    EXPECT_EQ(holder.GetAllocator()->Used(), 100u);
    holder.Reset();
    EXPECT_EQ(holder.GetAllocator()->Used(), 0u);

    // A second Initialize replaces the allocator; the tag counts only the live block.
    holder.Allocate(64, 1);
    holder.Initialize(1024);
    EXPECT_EQ(holder.GetAllocator()->Used(), 0u);
    EXPECT_EQ(holder.GetAllocator()->GetCapacity(), 1024u);
    EXPECT_EQ(FrameTagLive(), base + 1024);

    holder.Shutdown();
    EXPECT_EQ(holder.GetAllocator(), nullptr);
    EXPECT_EQ(FrameTagLive(), base);
    // A repeated Shutdown must not subtract the block again, as the unsigned count would drop
    // below its base or wrap.
    holder.Shutdown();
    EXPECT_EQ(FrameTagLive(), base);

    // Shutdown is not final: the holder can be initialized again and starts out empty.
    holder.Initialize(512);
    EXPECT_EQ(holder.GetAllocator()->Used(), 0u);
    holder.Shutdown();
    EXPECT_EQ(FrameTagLive(), base);
}
