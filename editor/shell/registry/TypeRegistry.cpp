/*
 * Keeps registered types in one vector, with an id map and a name map holding positions in it.
 * Register checks the property bounds first, then appends or replaces in place, so stored
 * positions stay valid because nothing is ever removed. The lookups go through the maps.
 */
#include "editor/shell/registry/TypeRegistry.h"

#include "core/Log.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Register(TypeInfo type) {
    for (const PropertyInfo& p : type.properties) {
        // Subtracting after the offset check avoids the overflow that offset + size could have. In
        // a 16-byte type, 8 bytes at offset 12 are refused, since only 4 remain.
        if (p.size == 0 || p.offset > type.size || p.size > type.size - p.offset) {
            Log<"Editor">(LogLevel::Error, "TypeRegistry: type '{}' refused: property '{}' ({} bytes at {}) lies outside its {} bytes",
                          type.name, p.name, p.size, p.offset, type.size);
            return false;
        }
    }
    const auto known = m_indexById.find(type.typeId);
    if (known == m_indexById.end()) {
        m_indexByName[type.name] = m_types.size();
        m_indexById[type.typeId] = m_types.size();
        m_types.push_back(std::move(type));
        return true;
    }
    const size_t index = known->second;
    const std::string oldName = m_types[index].name;
    m_types[index] = std::move(type);
    if (m_types[index].name == oldName) return true;
    // A renamed type answers to its new name only; its old name goes back to the last other type that has it.
    m_indexByName[m_types[index].name] = index;
    // The old name may already belong to a later type, whose entry must stay.
    if (const auto entry = m_indexByName.find(oldName); entry != m_indexByName.end() && entry->second == index) {
        m_indexByName.erase(entry);
        for (size_t i = m_types.size(); i-- > 0;) {
            if (m_types[i].name != oldName) continue;
            m_indexByName[oldName] = i;
            break;
        }
    }
    return true;
}

const TypeInfo* TypeRegistry::FindById(uint32_t typeId) const {
    const auto it = m_indexById.find(typeId);
    // The pointer goes into m_types, so a later Register that grows the vector can invalidate it.
    return it == m_indexById.end() ? nullptr : &m_types[it->second];
}

const TypeInfo* TypeRegistry::FindByName(const std::string& name) const {
    const auto it = m_indexByName.find(name);
    return it == m_indexByName.end() ? nullptr : &m_types[it->second];
}

}  // namespace zorv::editor
