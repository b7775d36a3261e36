// The per-frame bump arena.

#include <gtest/gtest.h>

#include "world/FrameArena.h"

using zorv::core::FrameArena;

// Allocates from small arenas and checks the returned addresses against Base() and the byte count
// against Used(). Requests are served one after another from a single block, and only Reset
// rewinds it; a refused request returns null and leaves the count as it was.
TEST(FrameArenaTest, AlignsAndCountsSkippedBytes) {
    FrameArena arena(64);
    ASSERT_TRUE(arena.IsValid());
    auto* base = arena.Base();
    EXPECT_EQ(arena.Allocate(10, 1), base);
    // Offset 10 is rounded up to 16, and 4 more bytes make 20, so the 6 skipped bytes count as
    // used.
    EXPECT_EQ(arena.Allocate(4, 16), base + 16);
    EXPECT_EQ(arena.Used(), 20u);
    // Size 0 uses only the alignment padding.
    EXPECT_EQ(arena.Allocate(0, 8), base + 24);
    EXPECT_EQ(arena.Used(), 24u);
}

TEST(FrameArenaTest, FillsToCapacityExactlyAndRefusesOneByteMore) {
    FrameArena arena(64);
    ASSERT_NE(arena.Allocate(60, 1), nullptr);
    EXPECT_EQ(arena.Allocate(5, 1), nullptr);
    EXPECT_EQ(arena.Used(), 60u);
    EXPECT_NE(arena.Allocate(4, 1), nullptr);
    EXPECT_EQ(arena.Used(), 64u);
    EXPECT_EQ(arena.Allocate(1, 1), nullptr);
    // A huge request or alignment cannot wrap around to a small offset.
    arena.Reset();
    EXPECT_EQ(arena.Allocate(UINT64_MAX, 1), nullptr);
    ASSERT_NE(arena.Allocate(1, 1), nullptr);
    // One byte is in use, so rounding up would give offset 2^63, far past the 64 bytes.
    EXPECT_EQ(arena.Allocate(1, uint64_t(1) << 63), nullptr);
    EXPECT_EQ(arena.Used(), 1u);
}

TEST(FrameArenaTest, ResetRewindsAndKeepsThePeak) {
    FrameArena arena(128);
    (void)arena.Allocate(100, 4);
    arena.Reset();
    EXPECT_EQ(arena.Used(), 0u);
    EXPECT_EQ(arena.Allocate(8, 8), arena.Base());
    EXPECT_EQ(arena.Peak(), 100u);
    // Free gives nothing back: the 8 bytes stay in use.
    arena.Free(const_cast<unsigned char*>(arena.Base()));
    EXPECT_EQ(arena.Used(), 8u);
}

TEST(FrameArenaTest, RefusesBadAlignmentAndHasNoMemoryWithoutABlock) {
    FrameArena arena(64);
    EXPECT_EQ(arena.Allocate(4, 3), nullptr);
    EXPECT_EQ(arena.Allocate(4, 0), nullptr);
    FrameArena empty(0);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Allocate(1, 1), nullptr);
}
