/*
 * Reserves one heap block and frees it on destruction; zero capacity or a failed malloc leaves the
 * block null.
 */
#include "core/LinearAllocator.h"

#include <cstdlib>

namespace zorv::core {

LinearAllocator::LinearAllocator(uint64_t capacity) {
    if (capacity == 0 || capacity > SIZE_MAX) return;
    m_block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
    if (m_block) m_capacity = capacity;
}

LinearAllocator::~LinearAllocator() { std::free(m_block); }

}  // namespace zorv::core
