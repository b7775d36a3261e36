/*
 * Fills and rearranges a fixed set of slots, each with its own capacity. All methods work only
 * within the leading slotCount slots, limited to the array size, and AddItem reports a partial fit
 * through its return value.
 */
#include "gameplay/InventorySlots.h"

#include <algorithm>
#include <utility>

namespace zorv::gameplay {

uint32_t InventorySlots::AddItem(uint32_t itemId, uint32_t amount) {
    if (itemId == 0 || amount == 0) return 0;
    const uint32_t used = std::min(slotCount, kMaxSlots);
    uint32_t remaining = amount;
    for (uint32_t i = 0; i < used && remaining > 0; ++i) {
        InventorySlot& s = slots[i];
        // A slot at or over capacity is passed by, so the unsigned difference below stays
        // positive.
        if (s.itemId != itemId || s.count >= s.capacity) continue;
        const uint32_t moved = std::min(remaining, s.capacity - s.count);
        s.count += moved;
        remaining -= moved;
    }
    for (uint32_t i = 0; i < used && remaining > 0; ++i) {
        InventorySlot& s = slots[i];
        if (!s.IsEmpty()) continue;
        s.itemId = itemId;
        s.count = std::min(remaining, s.capacity);
        remaining -= s.count;
    }
    return amount - remaining;
}

bool InventorySlots::SwapSlots(uint32_t a, uint32_t b) {
    const uint32_t used = std::min(slotCount, kMaxSlots);
    if (a >= used || b >= used) return false;
    // The capacity travels with the contents, so a swap can never leave a slot holding more than
    // it did relative to its limit.
    std::swap(slots[a], slots[b]);
    return true;
}

InventorySlot* InventorySlots::GetSlot(uint32_t index) {
    return index < std::min(slotCount, kMaxSlots) ? &slots[index] : nullptr;
}

const InventorySlot* InventorySlots::GetSlot(uint32_t index) const {
    return index < std::min(slotCount, kMaxSlots) ? &slots[index] : nullptr;
}

}  // namespace zorv::gameplay
