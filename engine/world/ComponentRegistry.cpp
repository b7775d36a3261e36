/*
 * Keeps one process-wide list of entries and runs their JSON callbacks in the order they were
 * added.
 */
#include "world/ComponentRegistry.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace zorv::core {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::RemoveByName(const std::string& name) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.name == name; });
}

void ComponentRegistry::ToJsonAll(World& world, EntityID e, nlohmann::json& object) const {
    for (const Entry& entry : m_entries)
        if (entry.has && entry.toJson && entry.has(world, e)) entry.toJson(world, e, object);
}

void ComponentRegistry::FromJsonAll(World& world, EntityID e, const nlohmann::json& object) const {
    // The has test of ToJsonAll is absent here, so a callback also runs for an entity that lacks
    // the component.
    for (const Entry& entry : m_entries)
        if (entry.fromJson) entry.fromJson(world, e, object);
}

}  // namespace zorv::core
