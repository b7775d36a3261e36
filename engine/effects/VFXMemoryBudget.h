#pragma once
// The memory playing VFX systems hold together: each instance's own records,
// and the particle slots and ribbon points its pools grow to, are charged
// here before they are allocated and given back when they are freed. A file
// asks for up to 64 emitters of 65,536 particles with 64 trail points each
// (about 3.5 GB an instance), and a scene or a script for any number of
// instances, so what does not fit is refused instead. One thread at a time.

#include <cstdint>

namespace zorv::rhi {

// 256 MB: four million plain particles (64 bytes each with their free-list
// entry), twice what 32 emitters at the particle limit keep alive and a
// hundred times what the renderer draws in a frame (43,690 sprites), while a
// hostile scene's effects stay a fraction of a game's memory.
inline constexpr uint64_t kMaxVFXMemoryBytes = 256ull << 20;

class VFXMemoryBudget {
public:
    explicit VFXMemoryBudget(uint64_t limit = kMaxVFXMemoryBytes) : m_limit(limit) {}

    bool Fits(uint64_t bytes) const { return bytes <= m_limit - m_used; }
    // Charges the bytes when they fit; false (nothing charged) when they do not.
    bool Take(uint64_t bytes);
    // Charges as many whole units of unitBytes as fit, at most `units`; returns how many.
    uint64_t TakeUnits(uint64_t units, uint64_t unitBytes);
    // Returns bytes taken before (never more than are charged).
    void Give(uint64_t bytes);

    uint64_t Used() const { return m_used; }
    uint64_t Limit() const { return m_limit; }

private:
    uint64_t m_limit = 0;
    uint64_t m_used = 0;
};

}  // namespace zorv::rhi
