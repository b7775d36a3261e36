/*
 * Hands out component type ids from 0 upward, one per call, atomically.
 */
#include "world/ComponentTypeId.h"

#include <atomic>

namespace zorv::core::detail {

uint32_t NextComponentTypeId() {
    static std::atomic<uint32_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace zorv::core::detail
