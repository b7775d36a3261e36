#include "core/FixedNameSet.h"

#include <cstring>

namespace zorv::core {
namespace {

// The whole given name against a held one; a held name is NUL-terminated within its slot.
bool SlotEquals(const char (&slot)[FixedNameSet::kSlotBytes], const char* name) {
    // A longer name differs from the slot at the slot's NUL.
    return std::strncmp(slot, name, FixedNameSet::kSlotBytes) == 0;
}

}  // namespace

void FixedNameSet::Add(const char* name) {
    if (!name || count >= kCapacity || Contains(name)) return;
    char* slot = slots[count];
    std::strncpy(slot, name, kSlotBytes - 1);
    slot[kSlotBytes - 1] = '\0';
    ++count;
}

bool FixedNameSet::Contains(const char* name) const {
    if (!name) return false;
    for (uint32_t i = 0; i < count && i < kCapacity; ++i)
        if (SlotEquals(slots[i], name)) return true;
    return false;
}

void FixedNameSet::Remove(const char* name) {
    if (!name) return;
    for (uint32_t i = 0; i < count && i < kCapacity; ++i) {
        if (!SlotEquals(slots[i], name)) continue;
        const uint32_t last = count - 1;
        if (i != last) std::memcpy(slots[i], slots[last], kSlotBytes);
        std::memset(slots[last], 0, kSlotBytes);
        --count;
        return;
    }
}

}  // namespace zorv::core
