/*
 * Keeps two arrays packed at the front: the visible labels and the pools of hits still too small
 * to show. AddHit gathers amounts in a pool and passes the sum to Add once it is large enough,
 * while Update moves and ages the labels alone, so pools never expire with time.
 */
#include "gameplay/FloatingNumberBuffer.h"

#include <algorithm>
#include <cmath>

namespace zorv::gameplay {

void FloatingNumberBuffer::Add(const glm::vec3& position, float value, uint8_t code, bool emphasis) {
    if (m_count == kCapacity) {
        // Moving towards the front is sound for overlapping ranges and keeps the oldest label at
        // index 0.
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

std::optional<float> FloatingNumberBuffer::AddHit(EntityID target, const glm::vec3& position, float value, uint8_t code,
                                                  bool emphasis) {
    // One NaN or infinity added to a pool would spoil every later sum in it.
    if (!std::isfinite(value)) return std::nullopt;
    uint32_t index = 0;
    while (index < m_pendingCount && !(m_pending[index].target == target && m_pending[index].code == code)) ++index;
    // Three hits of 0.4 give 0.4, 0.8, then 1.2: the third returns 1.2 and its pool is removed.
    const float total = (index < m_pendingCount ? m_pending[index].amount : 0.0f) + value;
    // Below one whole point the label would read "0"; a sum of fractions lands a hair short of 1.
    if (emphasis || std::fabs(total) >= 1.0f - 1e-4f) {
        if (index < m_pendingCount) {
            std::move(m_pending.begin() + index + 1, m_pending.begin() + m_pendingCount, m_pending.begin() + index);
            --m_pendingCount;
        }
        Add(position, total, code, emphasis);
        return total;
    }
    if (index == m_pendingCount) {
        if (m_pendingCount == kCapacity) {
            std::move(m_pending.begin() + 1, m_pending.end(), m_pending.begin());
            --m_pendingCount;
            // The shift freed the last place, so the new pool goes there and the order by age
            // holds.
            index = m_pendingCount;
        }
        m_pending[index] = Pending{target, code, 0.0f};
        ++m_pendingCount;
    }
    m_pending[index].amount = total;
    return std::nullopt;
}

void FloatingNumberBuffer::Update(float dt) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        // Survivors are written back over the same array; kept never passes i, so no unread label
        // is overwritten.
        Entry entry = m_entries[i];
        entry.position.y += 1.5f * dt;
        entry.age += dt;
        if (entry.age < entry.lifetime) m_entries[kept++] = entry;
    }
    m_count = kept;
}

}  // namespace zorv::gameplay
