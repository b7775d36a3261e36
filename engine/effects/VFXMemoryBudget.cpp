/*
 * Keeps the charged total at or below the limit, so `m_limit - m_used` cannot wrap around.
 */
#include "effects/VFXMemoryBudget.h"

#include <algorithm>

namespace zorv::rhi {

bool VFXMemoryBudget::Take(uint64_t bytes) {
    if (!Fits(bytes)) return false;
    m_used += bytes;
    return true;
}

uint64_t VFXMemoryBudget::TakeUnits(uint64_t units, uint64_t unitBytes) {
    if (unitBytes == 0) return units;
    // Rounds down: with 100 bytes left and units of 30, three are taken.
    const uint64_t taken = std::min(units, (m_limit - m_used) / unitBytes);
    m_used += taken * unitBytes;
    return taken;
}

void VFXMemoryBudget::Give(uint64_t bytes) { m_used -= std::min(bytes, m_used); }

}  // namespace zorv::rhi
