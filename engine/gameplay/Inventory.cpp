/*
 * Stores counted items in the leading slots of a fixed array. Every method first limits slotCount
 * to the array size, so a larger count cannot lead outside it. Adding works from the front and
 * removing from the back, and both return the amount actually moved, which may be less than was
 * asked.
 */
#include "gameplay/Inventory.h"

#include <algorithm>
#include <utility>

namespace zorv::gameplay {

uint32_t Inventory::AddItem(uint32_t itemId, uint32_t amount) {
    if (itemId == 0 || amount == 0) return 0;
    const uint32_t used = std::min(slotCount, kMaxSlots);
    uint32_t remaining = amount;
    // Existing stacks are filled before an empty slot is opened. Adding 10 with 15 of 20 in slot 0
    // and an empty slot 1 of limit 20 puts 5 in each and returns 10.
    for (uint32_t i = 0; i < used && remaining > 0; ++i) {
        InventorySlot& s = slots[i];
        // Skipping slots at or above their limit also keeps the unsigned subtraction below from
        // wrapping.
        if (s.itemId != itemId || s.count >= s.maxStack) continue;
        const uint32_t moved = std::min(remaining, s.maxStack - s.count);
        s.count += moved;
        remaining -= moved;
    }
    for (uint32_t i = 0; i < used && remaining > 0; ++i) {
        InventorySlot& s = slots[i];
        if (!s.IsEmpty()) continue;
        s.itemId = itemId;
        s.count = std::min(remaining, s.maxStack);
        remaining -= s.count;
    }
    return amount - remaining;
}

bool Inventory::SwapSlots(uint32_t a, uint32_t b) {
    const uint32_t used = std::min(slotCount, kMaxSlots);
    if (a >= used || b >= used) return false;
    std::swap(slots[a], slots[b]);
    return true;
}

InventorySlot* Inventory::GetSlot(uint32_t index) {
    return index < std::min(slotCount, kMaxSlots) ? &slots[index] : nullptr;
}

const InventorySlot* Inventory::GetSlot(uint32_t index) const {
    return index < std::min(slotCount, kMaxSlots) ? &slots[index] : nullptr;
}

bool Inventory::HasItem(uint32_t itemId, uint32_t quantity) const {
    if (itemId == 0) return false;
    const uint32_t used = std::min(slotCount, kMaxSlots);
    uint64_t held = 0;  // 32 full slots overflow 32 bits
    for (uint32_t i = 0; i < used; ++i) {
        if (slots[i].itemId != itemId) continue;
        held += slots[i].count;
        if (held >= quantity) return true;
    }
    return false;
}

uint32_t Inventory::RemoveItem(uint32_t itemId, uint32_t quantity) {
    if (itemId == 0 || quantity == 0) return 0;
    uint32_t remaining = quantity;
    // The test decrements i first, so the body sees the last used slot down to slot 0 and the
    // unsigned index never wraps inside it.
    for (uint32_t i = std::min(slotCount, kMaxSlots); i-- > 0 && remaining > 0;) {
        InventorySlot& s = slots[i];
        if (s.itemId != itemId || s.count == 0) continue;
        const uint32_t taken = std::min(s.count, remaining);
        s.count -= taken;
        remaining -= taken;
        // Clearing the id keeps an emptied slot from counting as a holder of the item.
        if (s.count == 0) s.itemId = 0;
    }
    return quantity - remaining;
}

}  // namespace zorv::gameplay
