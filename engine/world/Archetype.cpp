#include "world/Archetype.h"

#include <cstring>

namespace zorv::core {

Archetype::Archetype(std::vector<ComponentInfo> sortedSignature)
    : signature(std::move(sortedSignature)), columns(signature.size()) {}

uint32_t Archetype::AddRow(EntityID e) {
    const uint32_t row = static_cast<uint32_t>(entities.size());
    entities.push_back(e);
    for (size_t i = 0; i < columns.size(); ++i) columns[i].resize(columns[i].size() + signature[i].size);
    return row;
}

EntityID Archetype::RemoveRowSwap(uint32_t row) {
    ZORV_WORLD_ASSERT(row < entities.size(), "RemoveRowSwap: row out of range");
    const uint32_t last = static_cast<uint32_t>(entities.size()) - 1;
    EntityID moved{};
    if (row != last) {
        moved = entities[last];
        entities[row] = moved;
        for (size_t i = 0; i < columns.size(); ++i) {
            const size_t size = signature[i].size;
            if (size == 0) continue;
            std::memcpy(columns[i].data() + row * size, columns[i].data() + last * size, size);
        }
    }
    entities.pop_back();
    for (size_t i = 0; i < columns.size(); ++i) columns[i].resize(columns[i].size() - signature[i].size);
    return moved;
}

}  // namespace zorv::core
