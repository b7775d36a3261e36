#pragma once
// A player's inventory: a fixed array of up to 32 item slots, each holding some
// count of one item up to its own stack limit, and the player's active slot.
// Stack limits belong to the slots and are set by whoever sets it up.

#include <cstdint>

namespace zorv::gameplay {

struct InventorySlot {
    uint32_t itemId = 0;  // 0: no item
    uint32_t count = 0;
    uint32_t maxStack = 0;

    bool IsEmpty() const { return itemId == 0 || count == 0; }
};

struct Inventory {
    static constexpr uint32_t kMaxSlots = 32;

    // Tops up slots that hold the item, then fills empty ones; returns what was stored.
    uint32_t AddItem(uint32_t itemId, uint32_t amount);
    // True once the slots holding the item add up to quantity; item 0 is never held.
    bool HasItem(uint32_t itemId, uint32_t quantity) const;
    // Takes from the last slots in use first; returns how many were taken.
    // An emptied slot loses its item and keeps its stack limit.
    uint32_t RemoveItem(uint32_t itemId, uint32_t quantity);
    // Exchanges two slots in use (item, count and stack limit); false when either is not.
    bool SwapSlots(uint32_t a, uint32_t b);
    // Null for a slot not in use.
    InventorySlot* GetSlot(uint32_t index);
    const InventorySlot* GetSlot(uint32_t index) const;
    // Null when the active slot is not in use.
    InventorySlot* GetActiveSlot() { return GetSlot(activeSlot); }
    const InventorySlot* GetActiveSlot() const { return GetSlot(activeSlot); }

    InventorySlot slots[kMaxSlots] = {};
    uint32_t slotCount = 0;  // leading slots in use, at most kMaxSlots
    uint32_t activeSlot = 0;
};

}  // namespace zorv::gameplay
