/*
 * Checks how InventorySlots stores, swaps and hands out slots. Adding first tops up slots that
 * hold the item, then uses empty ones, and returns how many were stored. Only the first slotCount
 * slots take part, whatever the rest of the array holds.
 */
#include <gtest/gtest.h>

#include "gameplay/InventorySlots.h"

namespace {

using zorv::gameplay::InventorySlot;
using zorv::gameplay::InventorySlots;

// Each slot is given as item id, count, capacity. There is no bounds check, so the list must fit
// the slot array.
InventorySlots Bag(std::initializer_list<InventorySlot> slots) {
    InventorySlots bag;
    for (const InventorySlot& s : slots) bag.slots[bag.slotCount++] = s;
    return bag;
}

TEST(InventorySlots, AddTopsUpThenFillsEmptySlots) {
    // In the second row, slot 0 goes from 3 to 5 and takes 2 of the 4, the empty slot takes the
    // other 2, and item 9 is left alone.
    struct Case {
        const char* name;
        InventorySlots bag;
        uint32_t item, amount, stored;
        uint32_t counts[3];
    } cases[] = {
        {"no slots", Bag({}), 7, 4, 0, {0, 0, 0}},
        {"top up then empty", Bag({{7, 3, 5}, {0, 0, 5}, {9, 1, 5}}), 7, 4, 4, {5, 2, 1}},
        {"full: surplus dropped", Bag({{7, 5, 5}, {9, 5, 5}, {7, 4, 5}}), 7, 4, 1, {5, 5, 5}},
        {"zero amount", Bag({{0, 0, 5}}), 7, 0, 0, {0, 0, 0}},
        {"item 0", Bag({{0, 0, 5}}), 0, 3, 0, {0, 0, 0}},
        {"capacity 0 takes the id only", Bag({{0, 0, 0}, {0, 0, 2}}), 7, 3, 2, {0, 2, 0}},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.bag.AddItem(c.item, c.amount), c.stored) << c.name;
        for (uint32_t i = 0; i < c.bag.slotCount && i < 3; ++i) EXPECT_EQ(c.bag.slots[i].count, c.counts[i]) << c.name;
    }
}

TEST(InventorySlots, SwapExchangesWholeSlotsInUse) {
    InventorySlots bag = Bag({{7, 3, 5}, {9, 1, 10}});
    bag.slots[2] = {4, 4, 4};  // beyond slotCount: not in use
    EXPECT_TRUE(bag.SwapSlots(0, 1));
    EXPECT_EQ(bag.slots[0].itemId, 9u);
    EXPECT_EQ(bag.slots[0].capacity, 10u);
    EXPECT_EQ(bag.slots[1].itemId, 7u);
    EXPECT_EQ(bag.slots[1].count, 3u);
    EXPECT_TRUE(bag.SwapSlots(1, 1));
    // Slot 2 is filled but not in use, so the swap is refused and its content stays.
    EXPECT_FALSE(bag.SwapSlots(0, 2));
    EXPECT_EQ(bag.slots[2].itemId, 4u);
    // Swapped slots keep their own capacities for the next add.
    EXPECT_EQ(bag.AddItem(7, 10), 2u);
}

TEST(InventorySlots, SlotAccessStopsAtTheSlotsInUse) {
    InventorySlots bag = Bag({{7, 3, 5}, {9, 1, 5}});
    ASSERT_NE(bag.GetSlot(1), nullptr);
    EXPECT_EQ(bag.GetSlot(1)->itemId, 9u);
    EXPECT_EQ(bag.GetSlot(2), nullptr);
    EXPECT_EQ(bag.GetSlot(UINT32_MAX), nullptr);
    EXPECT_FALSE(bag.SwapSlots(0, bag.slotCount));
    // The array has 32 slots, so 31 is the last valid index even when slotCount claims more.
    bag.slotCount = 40;  // a corrupt count is held to the array
    EXPECT_EQ(bag.GetSlot(32), nullptr);
    EXPECT_NE(bag.GetSlot(31), nullptr);
}

}  // namespace
