/*
 * Owns the single frame block and keeps the memory tracker's tagged total in step with it, except
 * in ZORV_RUNTIME builds.
 */
#include "core/FrameAllocator.h"

#include "core/Log.h"
#include "core/MemoryTracker.h"

namespace zorv::core {

namespace {
constexpr const char* kTag = "FrameAllocator";
}

FrameAllocator& FrameAllocator::Instance() {
    static FrameAllocator holder;
    return holder;
}

void FrameAllocator::Initialize(uint64_t size) {
    auto allocator = std::make_unique<LinearAllocator>(size);
    // A failed reservation is only logged; the empty allocator is still installed below.
    if (size > 0 && allocator->GetCapacity() == 0) {
        Log<"Memory">(LogLevel::Error, "FrameAllocator::Initialize: cannot reserve {} bytes from the heap", size);
    }
#if !defined(ZORV_RUNTIME)
    // A replaced allocator's bytes leave the tag too, so the account matches the live block.
    if (m_allocator) MemoryTracker::Instance().RemoveTaggedBytes(kTag, m_allocator->GetCapacity());
    MemoryTracker::Instance().AddTaggedBytes(kTag, allocator->GetCapacity());
#endif
    // Frees the previous block, so pointers into it end here; until now both blocks existed.
    m_allocator = std::move(allocator);
}

void FrameAllocator::Reset() {
    if (m_allocator) m_allocator->Reset();
}

void FrameAllocator::Shutdown() {
    if (!m_allocator) return;
#if !defined(ZORV_RUNTIME)
    // The capacity must be read before the allocator is destroyed.
    MemoryTracker::Instance().RemoveTaggedBytes(kTag, m_allocator->GetCapacity());
#endif
    m_allocator.reset();
}

}  // namespace zorv::core
