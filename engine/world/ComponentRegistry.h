#pragma once
// Extra component types from outside the world library that travel in entity
// objects. Starts empty; code that owns such a type adds an entry at start-up.
// Not locked: main thread only.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {

class World;

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::string category;
        std::function<bool(World&, EntityID)> has;
        std::function<void(World&, EntityID)> remove;
        std::function<void(World&, EntityID, nlohmann::json&)> toJson;
        std::function<void(World&, EntityID, const nlohmann::json&)> fromJson;
    };

    static ComponentRegistry& Instance();

    void Add(Entry entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Removes every entry with that name (for start-up code that unregisters on shutdown).
    void RemoveByName(const std::string& name);

    void ToJsonAll(World& world, EntityID e, nlohmann::json& object) const;
    void FromJsonAll(World& world, EntityID e, const nlohmann::json& object) const;

private:
    std::vector<Entry> m_entries;
};

}  // namespace zorv::core
