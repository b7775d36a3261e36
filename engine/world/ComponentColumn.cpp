#include "world/ComponentColumn.h"

#include <cstdlib>
#include <utility>

#include "core/Log.h"

namespace zorv::core {

ComponentColumn::~ComponentColumn() { std::free(m_bytes); }

ComponentColumn::ComponentColumn(ComponentColumn&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)), m_elementSize(other.m_elementSize) {}

ComponentColumn& ComponentColumn::operator=(ComponentColumn&& other) noexcept {
    if (this != &other) {
        std::free(m_bytes);
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_elementSize = other.m_elementSize;
    }
    return *this;
}

void ComponentColumn::Reallocate(size_t rows) {
    // realloc can remap a large block instead of copying it. malloc's alignment
    // covers every component (over-aligned types are refused at compile time);
    // one byte at least, so a column of empty elements still has an address.
    const size_t bytes = rows * m_elementSize > 0 ? rows * m_elementSize : 1;
    void* grown = std::realloc(m_bytes, bytes);
    if (!grown) {
        // Callers hold references to rows and have no failure path for this.
        Log<"Core">(LogLevel::Fatal, "ComponentColumn: out of memory growing a column to {} bytes", bytes);
        std::abort();
    }
    m_bytes = static_cast<std::byte*>(grown);
}

}  // namespace zorv::core
