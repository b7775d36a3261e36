#pragma once
// Bump allocator over one heap block; memory comes back only through Reset.

#include <cstdint>

#include "core/IAllocator.h"

namespace zorv::core {

class LinearAllocator final : public IAllocator {
public:
    // When the block cannot be reserved the capacity is 0 and nothing is ever handed out.
    explicit LinearAllocator(uint64_t capacity);
    ~LinearAllocator() override;

    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;

    void* Allocate(uint64_t size, uint64_t alignment) override {
        // Alignment is relative to the block's start. Invalid alignments and
        // sizes past the end are refused without wrapping the offset.
        if (alignment == 0) alignment = 1;
        if ((alignment & (alignment - 1)) != 0 || !m_block) return nullptr;
        const uint64_t misalign = m_offset & (alignment - 1);
        const uint64_t padding = misalign ? alignment - misalign : 0;
        const uint64_t room = m_capacity - m_offset;
        if (padding > room || size > room - padding) return nullptr;
        const uint64_t start = m_offset + padding;
        m_offset = start + size;
        return m_block + start;
    }
    void Free(void*) override {}
    void Reset() override { m_offset = 0; }
    uint64_t Used() const override { return m_offset; }

    uint64_t GetCapacity() const { return m_capacity; }
    const void* GetBlock() const { return m_block; }

private:
    unsigned char* m_block = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_offset = 0;
};

}  // namespace zorv::core
