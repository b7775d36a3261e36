#pragma once
// Slot table of a World: hands out entity indices with generations and
// reuses released indices last-in-first-out.

#include <cstdint>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {

struct EntitySlot {
    uint32_t generation = 0;
    uint8_t alive = 0;
};

class EntityAllocator {
public:
    EntityID Allocate();
    void Release(EntityID id);
    // The next allocations take these indices, in this order, where they are free;
    // a world reloaded from a file keeps its entities' places this way.
    void ReuseNext(const std::vector<uint32_t>& indices);

    bool IsAlive(EntityID id) const {
        return id.index < slots.size() && slots[id.index].alive && slots[id.index].generation == id.generation;
    }
    uint32_t GetLiveCount() const { return liveCount; }
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(slots.size()); }
    const EntitySlot& Slot(uint32_t index) const { return slots[index]; }

private:
    std::vector<EntitySlot> slots;
    std::vector<uint32_t> freeIndices;
    uint32_t liveCount = 0;
};

}  // namespace zorv::core
