#include "world/FrameArena.h"

#include <cstdlib>

namespace zorv::core {

FrameArena::FrameArena(uint64_t capacity) {
    if (capacity == 0 || capacity > SIZE_MAX) return;
    m_base = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
    if (m_base) m_capacity = capacity;
}

FrameArena::~FrameArena() { std::free(m_base); }

void* FrameArena::Allocate(uint64_t size, uint64_t alignment) {
    if (!m_base || alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    // Rounding must not wrap: an offset near the top of the range cannot be aligned.
    if (m_offset > UINT64_MAX - (alignment - 1)) return nullptr;
    const uint64_t aligned = (m_offset + alignment - 1) & ~(alignment - 1);
    if (aligned > m_capacity || size > m_capacity - aligned) return nullptr;
    const uint64_t end = aligned + size;
    m_offset = end;
    if (end > m_peak) m_peak = end;
    return m_base + aligned;
}

}  // namespace zorv::core
