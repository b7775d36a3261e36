#include "world/ComponentColumn.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/Log.h"

namespace zorv::core {

namespace {

[[noreturn]] void OutOfMemory(size_t bytes) {
    // Callers hold references to rows and have no failure path for this.
    Log<"Core">(LogLevel::Fatal, "ComponentColumn: out of memory growing a column to {} bytes", bytes);
    std::abort();
}

#if defined(__linux__)
constexpr size_t kHugePage = size_t(2) << 20;

size_t RoundToHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// `bytes` (a multiple of kHugePage) of fresh mapping starting on a huge-page
// boundary, so the kernel can back every page of it with a huge one.
std::byte* MapAligned(size_t bytes) {
    void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const size_t tail = start + bytes + kHugePage - (aligned + bytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    // Only advice: without huge pages the mapping still works in small ones.
    (void)madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<std::byte*>(aligned);
}
#endif

}  // namespace

ComponentColumn::~ComponentColumn() { Release(); }

void ComponentColumn::Release() {
#if defined(__linux__)
    if (m_mapped) {
        munmap(m_bytes, m_capacityBytes);
        m_bytes = nullptr;
        m_mapped = false;
        return;
    }
#endif
    std::free(m_bytes);
    m_bytes = nullptr;
}

ComponentColumn::ComponentColumn(ComponentColumn&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)),
      m_elementSize(other.m_elementSize),
      m_capacityBytes(std::exchange(other.m_capacityBytes, 0)),
      m_mapped(std::exchange(other.m_mapped, false)) {}

ComponentColumn& ComponentColumn::operator=(ComponentColumn&& other) noexcept {
    if (this != &other) {
        Release();
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_elementSize = other.m_elementSize;
        m_capacityBytes = std::exchange(other.m_capacityBytes, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

void ComponentColumn::Reallocate(size_t rows) {
    // One byte at least, so a column of empty elements still has an address.
    const size_t bytes = rows * m_elementSize > 0 ? rows * m_elementSize : 1;
#if defined(__linux__)
    if (m_mapped && bytes <= m_capacityBytes) return;
    if (bytes >= kMappedBytes) {
        const size_t mappedBytes = RoundToHugePages(bytes);
        std::byte* grown = MapAligned(mappedBytes);
        if (!grown) OutOfMemory(bytes);
        if (m_mapped) {
            // Moving the pages costs page-table updates only; copying is the fallback.
            if (mremap(m_bytes, m_capacityBytes, m_capacityBytes, MREMAP_MAYMOVE | MREMAP_FIXED, grown) == MAP_FAILED) {
                std::memcpy(grown, m_bytes, m_capacityBytes);
                munmap(m_bytes, m_capacityBytes);
            }
        } else {
            if (m_capacityBytes > 0) std::memcpy(grown, m_bytes, std::min(m_capacityBytes, bytes));
            std::free(m_bytes);
        }
        m_bytes = grown;
        m_capacityBytes = mappedBytes;
        m_mapped = true;
        return;
    }
#endif
    // malloc's alignment covers every component (over-aligned types are refused
    // at compile time); realloc can remap a large block instead of copying it.
    void* grown = std::realloc(m_bytes, bytes);
    if (!grown) OutOfMemory(bytes);
    m_bytes = static_cast<std::byte*>(grown);
    m_capacityBytes = bytes;
}

}  // namespace zorv::core
