/*
 * Stores getters by type index and calls them at each lookup, so a reader gets what the module
 * holds at that moment. A getter that answers null is passed over for the next one of its type.
 * Withdrawing a module erases its entries under every type.
 */
#include "app/engine/Publications.h"

#include <algorithm>
#include <utility>

namespace zorv::app {

uint32_t NextPublishedTypeIndex() {
    static uint32_t next = 0;
    return next++;
}

void Publications::Add(uint32_t type, const EngineModule& owner, std::function<void*()> get) {
    // Grows to the highest index seen: index 4 in an empty table makes five lists, four of them
    // empty.
    if (m_byType.size() <= type) m_byType.resize(type + 1);
    m_byType[type].push_back({&owner, std::move(get)});
}

void* Publications::Find(uint32_t type) const {
    if (type >= m_byType.size()) return nullptr;
    for (const Entry& entry : m_byType[type])
        if (void* object = entry.get()) return object;
    return nullptr;
}

void Publications::Withdraw(const EngineModule& owner) {
    for (std::vector<Entry>& entries : m_byType)
        std::erase_if(entries, [&owner](const Entry& entry) { return entry.owner == &owner; });
}

}  // namespace zorv::app
