#include "world/EntityAllocator.h"

#include <algorithm>
#include <unordered_set>

#include "world/WorldAssert.h"

namespace zorv::core {

EntityID EntityAllocator::Allocate() {
    uint32_t index;
    if (freeIndices.empty()) {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back(EntitySlot{});
    } else {
        index = freeIndices.back();
        freeIndices.pop_back();
    }
    EntitySlot& slot = slots[index];
    slot.generation += 1;
    // A slot used 2^32 times would wrap to the null generation; skip it so an
    // issued id is always valid.
    if (slot.generation == 0) slot.generation = 1;
    slot.alive = 1;
    ++liveCount;
    return EntityID(index, slot.generation);
}

void EntityAllocator::Release(EntityID id) {
    ZORV_WORLD_ASSERT(id.index < slots.size(), "Release: index out of range");
    ZORV_WORLD_ASSERT(slots[id.index].alive && slots[id.index].generation == id.generation,
                      "Release: entity is not alive");
    slots[id.index].alive = 0;
    freeIndices.push_back(id.index);
    --liveCount;
}

void EntityAllocator::ReuseNext(const std::vector<uint32_t>& indices) {
    std::unordered_set<uint32_t> wanted;
    std::vector<uint32_t> order;
    for (uint32_t index : indices) {
        if (index < slots.size() && !slots[index].alive && wanted.insert(index).second) order.push_back(index);
    }
    if (order.empty()) return;
    std::erase_if(freeIndices, [&](uint32_t index) { return wanted.count(index) != 0; });
    // Taken from the back: the first wanted index goes last.
    freeIndices.insert(freeIndices.end(), order.rbegin(), order.rend());
}

}  // namespace zorv::core
