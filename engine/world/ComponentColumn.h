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

namespace detail {
// `n` bytes from `p` and back, in registers when n is a constant.
template <size_t n>
struct Chunk {
    std::byte bytes[n];
};
template <size_t n>
inline Chunk<n> Load(const std::byte* p) {
    Chunk<n> c;
    std::memcpy(c.bytes, p, n);
    return c;
}
template <size_t n>
inline void Store(std::byte* p, const Chunk<n>& c) {
    std::memcpy(p, c.bytes, n);
}
}  // namespace detail

// An archetype move's step for one column: copies the row's element out to `out`
// (another column) and refills the row from `last`, which may be the row itself.
// Every load comes before every store: the target address of a move is known
// late, after the location and edge lookups, and a load issued behind a store
// whose address is still unknown waits for it.
[[gnu::always_inline]] inline void MoveOutAndRefill(std::byte* out, std::byte* row, const std::byte* last,
                                                    size_t size) {
    using detail::Load;
    using detail::Store;
    // Size classes as fixed pieces that may overlap, the commonest sizes first.
    if (size > 32 && size <= 48) {
        // Three 16-byte pieces, the last one overlapping the middle one.
        const auto a0 = Load<16>(row), a1 = Load<16>(row + 16), a2 = Load<16>(row + size - 16);
        const auto b0 = Load<16>(last), b1 = Load<16>(last + 16), b2 = Load<16>(last + size - 16);
        Store(out, a0);
        Store(out + 16, a1);
        Store(out + size - 16, a2);
        Store(row, b0);
        Store(row + 16, b1);
        Store(row + size - 16, b2);
    } else if (size >= 16 && size <= 32) {
        const auto a0 = Load<16>(row), a1 = Load<16>(row + size - 16);
        const auto b0 = Load<16>(last), b1 = Load<16>(last + size - 16);
        Store(out, a0);
        Store(out + size - 16, a1);
        Store(row, b0);
        Store(row + size - 16, b1);
    } else if (size >= 8 && size < 16) {
        const auto a0 = Load<8>(row), a1 = Load<8>(row + size - 8);
        const auto b0 = Load<8>(last), b1 = Load<8>(last + size - 8);
        Store(out, a0);
        Store(out + size - 8, a1);
        Store(row, b0);
        Store(row + size - 8, b1);
    } else if (size > 48 && size <= 64) {
        const auto a0 = Load<16>(row), a1 = Load<16>(row + 16), a2 = Load<16>(row + 32);
        const auto a3 = Load<16>(row + size - 16);
        const auto b0 = Load<16>(last), b1 = Load<16>(last + 16), b2 = Load<16>(last + 32);
        const auto b3 = Load<16>(last + size - 16);
        Store(out, a0);
        Store(out + 16, a1);
        Store(out + 32, a2);
        Store(out + size - 16, a3);
        Store(row, b0);
        Store(row + 16, b1);
        Store(row + 32, b2);
        Store(row + size - 16, b3);
    } else if (size >= 4 && size < 8) {
        const auto a0 = Load<4>(row), a1 = Load<4>(row + size - 4);
        const auto b0 = Load<4>(last), b1 = Load<4>(last + size - 4);
        Store(out, a0);
        Store(out + size - 4, a1);
        Store(row, b0);
        Store(row + size - 4, b1);
    } else {
        CopyElement(out, row, size);
        if (row != last) CopyElement(row, last, size);
    }
}

}  // namespace zorv::core
