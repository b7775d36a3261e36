#pragma once
// Rising, timed number labels (damage numbers) in world space: a fixed array
// that never allocates; when full, a new label drops the oldest.

#include <array>
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "world/EntityID.h"

namespace zorv::gameplay {

class FloatingNumberBuffer {
public:
    static constexpr uint32_t kCapacity = 64;

    struct Entry {
        glm::vec3 position{0.0f};
        float value = 0.0f;
        uint8_t code = 0;
        float age = 0.0f;
        float lifetime = 0.0f;
        uint8_t emphasis = 0;
    };

    // Emphasised labels live 2 s, plain ones 1.5 s.
    void Add(const glm::vec3& position, float value, uint8_t code, bool emphasis);
    // A hit on a target: amounts too small to show as a whole number (damage
    // over time, a fraction a step) are pooled per target and code until they
    // make one; an emphasised hit shows with what was pooled. The value
    // labelled, or nothing while it pools (and for a non-finite value).
    std::optional<float> AddHit(EntityID target, const glm::vec3& position, float value, uint8_t code, bool emphasis);
    // Labels rise 1.5 units a second; those at the end of their lifetime go.
    void Update(float dt);
    void Clear() {
        m_count = 0;
        m_pendingCount = 0;
    }

    uint32_t Count() const { return m_count; }
    // Oldest first; index below Count().
    const Entry& At(uint32_t index) const { return m_entries[index]; }

private:
    std::array<Entry, kCapacity> m_entries{};
    uint32_t m_count = 0;

    struct Pending {
        EntityID target;
        uint8_t code = 0;
        float amount = 0.0f;
    };
    // Oldest first; when full, a new target drops the oldest pool.
    std::array<Pending, kCapacity> m_pending{};
    uint32_t m_pendingCount = 0;
};

}  // namespace zorv::gameplay
