#include "gameplay/FloatingNumberBuffer.h"

#include <algorithm>

namespace zorv::gameplay {

void FloatingNumberBuffer::Add(const glm::vec3& position, float value, uint8_t code, bool emphasis) {
    if (m_count == kCapacity) {
        std::move(m_entries.begin() + 1, m_entries.end(), m_entries.begin());
        m_count = kCapacity - 1;
    }
    Entry& entry = m_entries[m_count++];
    entry.position = position;
    entry.value = value;
    entry.code = code;
    entry.age = 0.0f;
    entry.lifetime = emphasis ? 2.0f : 1.5f;
    entry.emphasis = emphasis ? 1 : 0;
}

void FloatingNumberBuffer::Update(float dt) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        Entry entry = m_entries[i];
        entry.position.y += 1.5f * dt;
        entry.age += dt;
        if (entry.age < entry.lifetime) m_entries[kept++] = entry;
    }
    m_count = kept;
}

}  // namespace zorv::gameplay
