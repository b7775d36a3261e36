#pragma once
// A packed column of one component type's bytes, one element per archetype row.
// The archetype decides how many rows it holds; the column only owns the bytes.
// Rows are left unwritten when grown: a row added for a move is written straight
// away, so clearing it first would be wasted work.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorv::core {

class ComponentColumn {
public:
    explicit ComponentColumn(size_t elementSize) : m_elementSize(elementSize) {}
    ~ComponentColumn();
    ComponentColumn(ComponentColumn&& other) noexcept;
    ComponentColumn& operator=(ComponentColumn&& other) noexcept;
    ComponentColumn(const ComponentColumn&) = delete;
    ComponentColumn& operator=(const ComponentColumn&) = delete;

    std::byte* data() { return m_bytes; }
    const std::byte* data() const { return m_bytes; }
    size_t GetElementSize() const { return m_elementSize; }
    std::byte* Element(size_t row) { return m_bytes + row * m_elementSize; }
    const std::byte* Element(size_t row) const { return m_bytes + row * m_elementSize; }

    // Room for `rows` elements; kept bytes are preserved, new ones are unwritten.
    void Reallocate(size_t rows);

    // Columns from this size on get a mapping of their own, in huge pages where
    // the system offers them: filling a column of a million rows would otherwise
    // take a page fault every 4 KiB.
    static constexpr size_t kMappedBytes = size_t(2) << 20;
    // Whether the bytes live in such a mapping (for tests and diagnostics).
    bool IsMapped() const { return m_mapped; }

private:
    void Release();

    std::byte* m_bytes = nullptr;
    size_t m_elementSize = 0;
    size_t m_capacityBytes = 0;
    bool m_mapped = false;
};

// Copies one element between two rows that do not overlap. Components are mostly
// a few dozen bytes, where a library call costs more than the copy: two fixed-size
// copies that may overlap each other cover every size in a range.
inline void CopyElement(std::byte* dst, const std::byte* src, size_t size) {
    if (size >= 16 && size <= 32) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + size - 16, src + size - 16, 16);
    } else if (size > 32 && size <= 64) {
        std::memcpy(dst, src, 32);
        std::memcpy(dst + size - 32, src + size - 32, 32);
    } else if (size >= 8 && size < 16) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + size - 8, src + size - 8, 8);
    } else {
        std::memcpy(dst, src, size);
    }
}

}  // namespace zorv::core
