/*
 * Keeps one column per signature entry, in signature order, and grows them together with the
 * entity ids.
 */
#include "world/Archetype.h"

namespace zorv::core {

Archetype::Archetype(std::vector<ComponentInfo> sortedSignature) : signature(std::move(sortedSignature)) {
    columns.reserve(signature.size());
    for (const ComponentInfo& c : signature) columns.emplace_back(static_cast<size_t>(c.size));
}

void Archetype::GrowRows() {
    // 64 bits keep the doubling from wrapping before the clamp: 0 gives 16, then 32.
    const uint64_t doubled = m_rowCapacity < 16 ? 16 : uint64_t(m_rowCapacity) * 2;
    const uint32_t rows = doubled > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(doubled);
    for (ComponentColumn& c : columns) c.Reallocate(rows);
    m_entities.Reallocate(rows);
    m_rowCapacity = rows;
}

void Archetype::SetEdge(uint32_t typeId, const ArchetypeEdge& edge) {
    // Skipped ids get Unknown edges, which FindEdge reports as null for Add and Remove.
    if (typeId >= edges.size()) edges.resize(static_cast<size_t>(typeId) + 1);
    edges[typeId] = edge;
}

}  // namespace zorv::core
