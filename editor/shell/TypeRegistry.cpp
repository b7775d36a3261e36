/*
 * Keeps one process-wide list of type records, found by id in a linear search. A record enters
 * through Register, which first checks that its properties lie inside the type.
 */
#include "editor/shell/TypeRegistry.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Register(TypeRecord type) {
    for (const PropertyRecord& p : type.properties) {
        // Subtracting after the offset check avoids the overflow that offset + size could have. In
        // a 16-byte type, 8 bytes at offset 12 are refused, as 8 > 16 - 12.
        if (p.size == 0 || p.offset > type.size || p.size > type.size - p.offset) {
            Log<"Editor">(LogLevel::Error, "TypeRegistry: type '{}' refused: property '{}' ({} bytes at {}) lies outside its {} bytes",
                          type.name, p.name, p.size, p.offset, type.size);
            return false;
        }
    }
    const auto it = std::find_if(m_types.begin(), m_types.end(), [&](const TypeRecord& t) { return t.typeId == type.typeId; });
    // Registering an id again overwrites the record in place, so a pointer already handed out by
    // FindById then shows the new type.
    if (it != m_types.end()) *it = std::move(type);
    else m_types.push_back(std::move(type));
    return true;
}

const TypeRecord* TypeRegistry::FindById(uint32_t typeId) const {
    const auto it = std::find_if(m_types.begin(), m_types.end(), [&](const TypeRecord& t) { return t.typeId == typeId; });
    return it == m_types.end() ? nullptr : &*it;
}

}  // namespace zorv::editor
