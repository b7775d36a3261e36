#pragma once
// A fixed container of up to 32 item slots, each holding some count of one
// item up to its own capacity. Capacities are set by whoever sets it up.

#include <cstdint>

namespace zorv::gameplay {

struct InventorySlot {
    uint32_t itemId = 0;  // 0: no item
    uint32_t count = 0;
    uint32_t capacity = 0;

    bool IsEmpty() const { return itemId == 0 || count == 0; }
};

struct InventorySlots {
    static constexpr uint32_t kMaxSlots = 32;

    // Tops up slots that hold the item, then fills empty ones; returns what was stored.
    uint32_t AddItem(uint32_t itemId, uint32_t amount);
    // Exchanges two slots in use (item, count and capacity); false when either is not.
    bool SwapSlots(uint32_t a, uint32_t b);
    // Null for a slot not in use.
    InventorySlot* GetSlot(uint32_t index);
    const InventorySlot* GetSlot(uint32_t index) const;

    InventorySlot slots[kMaxSlots] = {};
    uint32_t slotCount = 0;  // leading slots in use, at most kMaxSlots
};

}  // namespace zorv::gameplay
