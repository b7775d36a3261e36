#pragma once
// One archetype per distinct component set: a packed byte column per
// component type and the entity of every row.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ComponentTypeId.h"
#include "world/EntityID.h"
#include "world/WorldAssert.h"

namespace zorv::core {

class Archetype {
public:
    explicit Archetype(std::vector<ComponentInfo> sortedSignature);

    uint32_t AddRow(EntityID e);
    // Linear scan: signatures are short.
    int32_t FindColumn(uint32_t typeId) const {
        for (size_t i = 0; i < signature.size(); ++i)
            if (signature[i].typeId == typeId) return static_cast<int32_t>(i);
        return -1;
    }
    void* ComponentPtr(uint32_t column, uint32_t row) {
        ZORV_WORLD_ASSERT(column < signature.size(), "ComponentPtr: column out of range");
        ZORV_WORLD_ASSERT(row < entities.size(), "ComponentPtr: row out of range");
        return columns[column].data() + static_cast<size_t>(row) * signature[column].size;
    }
    // Fills the row with the last row's data; returns the entity that moved, or the null id.
    EntityID RemoveRowSwap(uint32_t row);

    uint32_t GetEntityCount() const { return static_cast<uint32_t>(entities.size()); }

    std::vector<ComponentInfo> signature;
    std::vector<std::vector<std::byte>> columns;
    std::vector<EntityID> entities;
};

}  // namespace zorv::core
