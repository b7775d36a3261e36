#pragma once
// One archetype per distinct component set: a packed byte column per
// component type and the entity of every row.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "world/ComponentColumn.h"
#include "world/ComponentTypeId.h"
#include "world/EntityID.h"
#include "world/WorldAssert.h"

namespace zorv::core {

class Archetype;

// Where adding or removing one component type leads from an archetype. Learnt on
// the first move and kept: archetypes never move or die while their World lives.
struct ArchetypeEdge {
    enum class Kind : uint8_t { Unknown, Add, Remove };
    Archetype* target = nullptr;  // null for a remove that leaves no component
    uint32_t column = 0;          // the type's column: in the target for Add, in this archetype for Remove
    Kind kind = Kind::Unknown;
};

class Archetype {
public:
    explicit Archetype(std::vector<ComponentInfo> sortedSignature);

    // Appends a row whose every element the caller writes next (archetype moves).
    uint32_t AddRowUnwritten(EntityID e) {
        const uint32_t row = m_count;
        if (row == m_rowCapacity) GrowRows();
        // As one 8-byte store: assigned field by field, the id is rebuilt in a vector register.
        std::memcpy(EntityData() + row, &e, sizeof e);
        m_count = row + 1;
        return row;
    }
    // Linear scan: signatures are short.
    int32_t FindColumn(uint32_t typeId) const {
        for (size_t i = 0; i < signature.size(); ++i)
            if (signature[i].typeId == typeId) return static_cast<int32_t>(i);
        return -1;
    }
    void* ComponentPtr(uint32_t column, uint32_t row) {
        ZORV_WORLD_ASSERT(column < signature.size(), "ComponentPtr: column out of range");
        ZORV_WORLD_ASSERT(row < m_count, "ComponentPtr: row out of range");
        return columns[column].Element(row);
    }
    // Fills the row with the last row's data; returns the entity that moved, or the null id.
    EntityID RemoveRowSwap(uint32_t row) {
        ZORV_WORLD_ASSERT(row < m_count, "RemoveRowSwap: row out of range");
        const uint32_t last = m_count - 1;
        EntityID moved{};
        if (row != last) {
            EntityID* const ids = EntityData();
            moved = ids[last];
            ids[row] = moved;
            for (ComponentColumn& c : columns) CopyElement(c.Element(row), c.Element(last), c.GetElementSize());
        }
        m_count = last;
        return moved;
    }
    // Drops the last row, whose data the caller has already moved elsewhere.
    void PopRow() {
        ZORV_WORLD_ASSERT(m_count > 0, "PopRow: no rows");
        --m_count;
    }

    uint32_t GetEntityCount() const { return m_count; }
    // The entity of every row, in row order.
    std::span<const EntityID> Entities() const {
        return {reinterpret_cast<const EntityID*>(m_entities.data()), m_count};
    }
    EntityID* EntityData() { return reinterpret_cast<EntityID*>(m_entities.data()); }

    // The cached edge for typeId, or null when none is known yet.
    const ArchetypeEdge* FindEdge(uint32_t typeId, ArchetypeEdge::Kind kind) const {
        if (typeId >= edges.size() || edges[typeId].kind != kind) return nullptr;
        return &edges[typeId];
    }
    void SetEdge(uint32_t typeId, const ArchetypeEdge& edge);

    std::vector<ComponentInfo> signature;
    // columns[i] holds signature[i] for rows [0, GetEntityCount()). Made with the
    // archetype and never resized: the World keeps pointers into it.
    std::vector<ComponentColumn> columns;
    // Indexed by component type id (ids are small and dense); a type in the
    // signature can only have a Remove edge, any other type only an Add edge.
    std::vector<ArchetypeEdge> edges;

private:
    // Doubles the rows every column has room for.
    void GrowRows();

    // Rows [0, m_count) are live; every column and the entity list have room for m_rowCapacity.
    // The ids live in a column of their own, so they grow (and map) the way component bytes do.
    ComponentColumn m_entities{sizeof(EntityID)};
    uint32_t m_count = 0;
    uint32_t m_rowCapacity = 0;
};

}  // namespace zorv::core
