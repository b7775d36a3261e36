/*
 * Hands out rising ids for entries and finds them by linear scan; the change counter goes up on
 * Register and on Unregister, even when no id matches.
 */
#include "anim/MotionDebugRegistry.h"

#include <algorithm>

namespace zorv::anim {

MotionDebugRegistry& MotionDebugRegistry::Instance() {
    static MotionDebugRegistry registry;
    return registry;
}

int32_t MotionDebugRegistry::Register(MotionDebugEntry entry) {
    entry.id = static_cast<int32_t>(m_nextId++);
    m_entries.push_back(std::move(entry));
    ++m_changes;
    return m_entries.back().id;
}

void MotionDebugRegistry::Unregister(int32_t id) {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [id](const MotionDebugEntry& e) { return e.id == id; }),
                    m_entries.end());
    ++m_changes;
}

// The pointer lasts only until the next Register or Unregister, which may move entries.
const MotionDebugEntry* MotionDebugRegistry::Find(int32_t id) const {
    for (const MotionDebugEntry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

}  // namespace zorv::anim
