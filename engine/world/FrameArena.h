#pragma once
// A per-frame bump arena: one block reserved at construction, handed out in
// aligned pieces and taken back all at once by Reset. Main thread only.

#include <cstdint>

#include "core/IAllocator.h"

namespace zorv::core {

class FrameArena final : public IAllocator {
public:
    // When the block cannot be reserved the capacity is 0 and every Allocate
    // returns null: the arena never hands out memory it does not have.
    explicit FrameArena(uint64_t capacity);
    ~FrameArena() override;
    FrameArena(const FrameArena&) = delete;
    FrameArena& operator=(const FrameArena&) = delete;

    // alignment must be a power of two; null (and no change) when the request does not fit.
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Free(void*) override {}
    void Reset() override { m_offset = 0; }
    uint64_t Used() const override { return m_offset; }

    uint64_t Capacity() const { return m_capacity; }
    uint64_t Peak() const { return m_peak; }
    bool IsValid() const { return m_base != nullptr; }
    const unsigned char* Base() const { return m_base; }

private:
    unsigned char* m_base = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_offset = 0;
    uint64_t m_peak = 0;
};

}  // namespace zorv::core
