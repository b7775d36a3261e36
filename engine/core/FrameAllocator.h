#pragma once
// Per-frame scratch memory: one block reserved at start-up, rewound every frame.
// Main thread only.

#include <cstdint>
#include <memory>

#include "core/LinearAllocator.h"

namespace zorv::core {

class FrameAllocator {
public:
    static FrameAllocator& Instance();

    // Replaces any current allocator and records the block under "FrameAllocator".
    void Initialize(uint64_t size);
    void Reset();
    void Shutdown();

    // Null when there is no allocator or the request does not fit this frame.
    void* Allocate(uint64_t size, uint64_t alignment) {
        return m_allocator ? m_allocator->Allocate(size, alignment) : nullptr;
    }

    LinearAllocator* GetAllocator() const { return m_allocator.get(); }

private:
    std::unique_ptr<LinearAllocator> m_allocator;
};

}  // namespace zorv::core
