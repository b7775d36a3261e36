/*
 * Checks the inventory's stacking rules through tables of bags before and after each call. Adding
 * tops up matching slots before it fills empty ones, while removing works from the last slot back
 * to the first. Both return the amount really moved, which may be less than asked. All operations
 * look only at the first slotCount slots, and several tests place an item just beyond them to
 * prove it.
 */
#include <gtest/gtest.h>

#include "gameplay/Inventory.h"

namespace {

using zorv::gameplay::InventorySlot;
using zorv::gameplay::Inventory;

// Slots are given as item id, count, stack limit and are put in from index 0, raising slotCount by
// one each. The list must fit the array, as nothing checks it here.
Inventory Bag(std::initializer_list<InventorySlot> slots) {
    Inventory bag;
    for (const InventorySlot& s : slots) bag.slots[bag.slotCount++] = s;
    return bag;
}

TEST(Inventory, AddTopsUpThenFillsEmptySlots) {
    // In the "full" row just the last slot has room, 4 of 5, so 1 of the 4 items is stored and 3
    // are dropped. In the last row a limit of 0 leaves the first slot empty, and the second takes
    // 2 of the 3.
    struct Case {
        const char* name;
        Inventory bag;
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
        // Bags may have fewer than three slots; both limits keep the loop inside the slots in use
        // and the expected counts.
        for (uint32_t i = 0; i < c.bag.slotCount && i < 3; ++i) EXPECT_EQ(c.bag.slots[i].count, c.counts[i]) << c.name;
    }
}

TEST(Inventory, SwapExchangesWholeSlotsInUse) {
    Inventory bag = Bag({{7, 3, 5}, {9, 1, 10}});
    bag.slots[2] = {4, 4, 4};  // beyond slotCount: not in use
    EXPECT_TRUE(bag.SwapSlots(0, 1));
    EXPECT_EQ(bag.slots[0].itemId, 9u);
    EXPECT_EQ(bag.slots[0].maxStack, 10u);
    EXPECT_EQ(bag.slots[1].itemId, 7u);
    EXPECT_EQ(bag.slots[1].count, 3u);
    EXPECT_TRUE(bag.SwapSlots(1, 1));
    // Index 2 equals slotCount, so the swap is refused although that slot holds something.
    EXPECT_FALSE(bag.SwapSlots(0, 2));
    EXPECT_EQ(bag.slots[2].itemId, 4u);
    // Swapped slots keep their own stack limits for the next add.
    EXPECT_EQ(bag.AddItem(7, 10), 2u);
}

// The last check adds 0xFFFFFFF0 and 0x20, which would wrap to 0x10 in 32 bits and look like far
// too few. The total must be kept wider, or the search must stop before it wraps.
TEST(Inventory, HasItemSumsSlotsInUse) {
    Inventory bag = Bag({{7, 3, 5}, {9, 2, 5}, {7, 4, 5}});
    bag.slots[3] = {7, 50, 50};  // beyond slotCount: never counted
    // Slots 0 and 2 hold 3 + 4 = 7 of item 7, so 7 is held and 8 is not. A quantity of 0 asks
    // whether the item is there at all: true for 7, false for the absent 5 and for item 0.
    struct Case {
        uint32_t item, quantity;
        bool held;
    } cases[] = {
        {7, 7, true}, {7, 8, false}, {7, 0, true}, {9, 2, true}, {9, 3, false}, {5, 0, false}, {0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(bag.HasItem(c.item, c.quantity), c.held) << c.item << " x" << c.quantity;
    // Counts whose sum passes 32 bits still reach a large quantity.
    EXPECT_TRUE(Bag({{3, 0xFFFFFFF0u, UINT32_MAX}, {3, 0x20u, UINT32_MAX}}).HasItem(3, UINT32_MAX));
}

TEST(Inventory, RemoveTakesFromTheLastSlotsFirst) {
    // First row: the last slot gives its 4 and the first gives 1, leaving 2 there. An emptied slot
    // loses its item id but keeps its stack limit. A slot that already had count 0 is passed over
    // and keeps its id.
    struct Case {
        const char* name;
        Inventory bag;
        uint32_t item, quantity, removed;
        InventorySlot after[3];
    } cases[] = {
        {"5 of 3+4", Bag({{7, 3, 5}, {9, 1, 5}, {7, 4, 5}}), 7, 5, 5, {{7, 2, 5}, {9, 1, 5}, {0, 0, 5}}},
        {"10 of 6", Bag({{7, 2, 5}, {7, 4, 6}, {9, 1, 5}}), 7, 10, 6, {{0, 0, 5}, {0, 0, 6}, {9, 1, 5}}},
        {"item absent", Bag({{7, 2, 5}}), 8, 1, 0, {{7, 2, 5}}},
        {"quantity 0", Bag({{7, 2, 5}}), 7, 0, 0, {{7, 2, 5}}},
        {"item 0", Bag({{0, 0, 5}}), 0, 1, 0, {{0, 0, 5}}},
        {"count 0 slot skipped", Bag({{7, 0, 5}, {7, 1, 5}}), 7, 3, 1, {{7, 0, 5}, {0, 0, 5}}},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.bag.RemoveItem(c.item, c.quantity), c.removed) << c.name;
        for (uint32_t i = 0; i < c.bag.slotCount; ++i) {
            EXPECT_EQ(c.bag.slots[i].itemId, c.after[i].itemId) << c.name << " slot " << i;
            EXPECT_EQ(c.bag.slots[i].count, c.after[i].count) << c.name << " slot " << i;
            EXPECT_EQ(c.bag.slots[i].maxStack, c.after[i].maxStack) << c.name << " slot " << i;
        }
    }
    // Slots beyond slotCount are never touched.
    Inventory bag = Bag({{7, 1, 5}});
    // Same item, but outside the slots in use: removing 5 may take just the 1 from slot 0.
    bag.slots[1] = {7, 9, 9};
    EXPECT_EQ(bag.RemoveItem(7, 5), 1u);
    EXPECT_EQ(bag.slots[1].count, 9u);
    // An emptied slot takes a different item up to its own stack limit.
    EXPECT_EQ(bag.AddItem(8, 7), 5u);
    EXPECT_EQ(bag.slots[0].itemId, 8u);
}

TEST(Inventory, SlotAccessStopsAtTheSlotsInUse) {
    Inventory bag = Bag({{7, 3, 5}, {9, 1, 5}});
    ASSERT_NE(bag.GetSlot(1), nullptr);
    EXPECT_EQ(bag.GetSlot(1)->itemId, 9u);
    EXPECT_EQ(bag.GetSlot(2), nullptr);
    EXPECT_EQ(bag.GetSlot(UINT32_MAX), nullptr);
    // Addresses are compared, so the call has to return the slot inside the bag and not a copy.
    EXPECT_EQ(bag.GetActiveSlot(), &bag.slots[0]);  // a new inventory's active slot is the first
    bag.activeSlot = 1;
    EXPECT_EQ(bag.GetActiveSlot(), &bag.slots[1]);
    bag.activeSlot = 2;  // at slotCount: not in use
    EXPECT_EQ(bag.GetActiveSlot(), nullptr);
    EXPECT_EQ(Inventory{}.GetActiveSlot(), nullptr);  // no slots in use at all
    EXPECT_FALSE(bag.SwapSlots(0, bag.slotCount));
    // Indices end at 31 whatever slotCount says, because the array has 32 slots.
    bag.slotCount = 40;  // a corrupt count is held to the array
    EXPECT_EQ(bag.GetSlot(32), nullptr);
    EXPECT_NE(bag.GetSlot(31), nullptr);
}

}  // namespace
