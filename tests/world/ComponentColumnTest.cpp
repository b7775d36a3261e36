// Byte columns of an archetype: element copies of every size, growth that keeps
// rows, and zero-filled rows where a caller asks for them.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "world/Archetype.h"
#include "world/ComponentColumn.h"

using zorv::EntityID;
using zorv::core::Archetype;
using zorv::core::ComponentInfo;
using zorv::core::CopyElement;

namespace {

// The copy is built from overlapping fixed-size pieces; it must write exactly
// `size` bytes, whatever the size class, and nothing around them.
TEST(ComponentColumn, CopyElementWritesExactlyTheElementForEverySize) {
    constexpr size_t kGuard = 64;
    for (size_t size = 0; size <= 130; ++size) {
        std::vector<std::byte> src(size + 2 * kGuard), dst(size + 2 * kGuard, std::byte{0xEE});
        for (size_t k = 0; k < src.size(); ++k) src[k] = static_cast<std::byte>(k * 13 + 5);
        CopyElement(dst.data() + kGuard, src.data() + kGuard, size);
        for (size_t k = 0; k < dst.size(); ++k) {
            const bool inside = k >= kGuard && k < kGuard + size;
            ASSERT_EQ(dst[k], inside ? src[k] : std::byte{0xEE}) << "size " << size << " byte " << k;
        }
    }
}

// A move's step for one column: the row goes out and the last row takes its place.
// Exactly `size` bytes are written at each end, whatever the size class, and a row
// that is its own last keeps its bytes.
TEST(ComponentColumn, MoveOutAndRefillCopiesTheRowOutAndTheLastRowInForEverySize) {
    using zorv::core::MoveOutAndRefill;
    constexpr size_t kGuard = 64;
    const auto pattern = [](size_t k, size_t salt) { return static_cast<std::byte>(k * 13 + salt * 7 + 5); };
    for (size_t size = 0; size <= 130; ++size) {
        for (const bool rowIsLast : {false, true}) {
            SCOPED_TRACE(testing::Message() << "size " << size << (rowIsLast ? ", row is last" : ""));
            // One column of two rows, each with guards around it, and a target elsewhere.
            const size_t stride = size + 2 * kGuard;
            std::vector<std::byte> column(2 * stride), out(stride, std::byte{0xEE});
            for (size_t k = 0; k < column.size(); ++k) column[k] = pattern(k, 1);
            const std::vector<std::byte> before = column;
            std::byte* const row = column.data() + kGuard;
            const std::byte* const last = rowIsLast ? row : column.data() + stride + kGuard;
            MoveOutAndRefill(out.data() + kGuard, row, last, size);
            for (size_t k = 0; k < stride; ++k) {
                const bool inside = k >= kGuard && k < kGuard + size;
                ASSERT_EQ(out[k], inside ? before[k] : std::byte{0xEE}) << "out byte " << k;
                const size_t lastAt = rowIsLast ? k : stride + k;
                ASSERT_EQ(column[k], inside ? before[lastAt] : before[k]) << "row byte " << k;
                ASSERT_EQ(column[stride + k], before[stride + k]) << "last row byte " << k;
            }
        }
    }
}

TEST(ComponentColumn, GrowingKeepsEveryRow) {
    // Sizes from different copy classes, and an odd one.
    Archetype a({ComponentInfo{1, 3, 1}, ComponentInfo{2, 40, 4}, ComponentInfo{3, 100, 4}});
    constexpr uint32_t kRows = 5000;  // many doublings
    for (uint32_t r = 0; r < kRows; ++r) {
        ASSERT_EQ(a.AddRowUnwritten(EntityID(r, 1)), r);
        for (uint32_t c = 0; c < 3; ++c) std::memset(a.ComponentPtr(c, r), int(r % 251) + 1, a.signature[c].size);
    }
    for (uint32_t r = 0; r < kRows; ++r) {
        ASSERT_EQ(a.Entities()[r], EntityID(r, 1));
        for (uint32_t c = 0; c < 3; ++c) {
            const auto* bytes = static_cast<const uint8_t*>(a.ComponentPtr(c, r));
            for (size_t k = 0; k < a.signature[c].size; ++k) ASSERT_EQ(bytes[k], r % 251 + 1) << r << " " << c;
        }
    }
}

// Large columns leave malloc for a mapping of their own and then grow by moving
// its pages: every step must keep the bytes, and a moved-from column owns nothing.
TEST(ComponentColumn, GrowingPastTheMappedSizeKeepsEveryByte) {
    using zorv::core::ComponentColumn;
    constexpr size_t kElement = 40;
    ComponentColumn column(kElement);
    const auto pattern = [](size_t k) { return static_cast<std::byte>((k * 7 + k / 4093) & 0xFF); };
    size_t rows = 0;
    bool sawMalloc = false, sawMapped = false;
    // 16 rows doubling up to well past the threshold: malloc, the switch, then mapped growth.
    for (size_t grown = 16; grown * kElement <= 4 * ComponentColumn::kMappedBytes; grown *= 2) {
        column.Reallocate(grown);
        (column.IsMapped() ? sawMapped : sawMalloc) = true;
        for (size_t k = 0; k < rows * kElement; ++k) ASSERT_EQ(column.data()[k], pattern(k)) << "after growing to " << grown;
        for (size_t k = rows * kElement; k < grown * kElement; ++k) column.data()[k] = pattern(k);
        rows = grown;
    }
    EXPECT_TRUE(sawMalloc);
#if defined(__linux__)
    EXPECT_TRUE(sawMapped);
#endif
    // A smaller request keeps the mapping and its bytes.
    column.Reallocate(rows / 2);
    ComponentColumn moved(std::move(column));
    EXPECT_EQ(column.data(), nullptr);
    EXPECT_FALSE(column.IsMapped());
    for (size_t k = 0; k < rows * kElement; ++k) ASSERT_EQ(moved.data()[k], pattern(k));
    ComponentColumn assigned(kElement);
    assigned.Reallocate(8);
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.IsMapped());
    EXPECT_EQ(assigned.data()[rows * kElement - 1], pattern(rows * kElement - 1));
}

TEST(ComponentColumn, ZeroSizedElementsStillHaveAnAddress) {
    Archetype a({ComponentInfo{7, 0, 1}});
    const uint32_t r0 = a.AddRowUnwritten(EntityID(0, 1));
    const uint32_t r1 = a.AddRowUnwritten(EntityID(1, 1));
    EXPECT_NE(a.ComponentPtr(0, r0), nullptr);
    EXPECT_EQ(a.RemoveRowSwap(r0), EntityID(1, 1));
    EXPECT_EQ(a.GetEntityCount(), 1u);
    (void)r1;
}

}  // namespace
