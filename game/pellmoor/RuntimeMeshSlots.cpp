#include "game/pellmoor/RuntimeMeshSlots.h"

namespace zorv::game {

RuntimeMeshSlots& RuntimeMeshSlots::Instance() {
    static RuntimeMeshSlots slots;
    return slots;
}

uint32_t RuntimeMeshSlots::Acquire(const void* owner, std::string_view name, const std::function<uint32_t()>& allocate,
                                   const std::function<bool(uint32_t)>& update) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->owner != owner || it->name != name) continue;
        if (update(it->slot)) return it->slot;
        // The renderer no longer holds this slot as ours: take a fresh one.
        m_entries.erase(it);
        break;
    }
    const uint32_t slot = allocate();
    if (slot != kNone) m_entries.push_back({owner, std::string(name), slot});
    return slot;
}

}  // namespace zorv::game
