#pragma once
// Named bundles of callbacks that test, add, remove, draw, save and load one
// kind of component, in registration order. The Details panel shows them and
// every entity object written or read (scenes, prefabs, snapshots) carries
// them. Starts empty; main thread only.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// Any callback may be empty; it is then skipped.
struct ComponentDescriptor {
    std::string name;  // the registry's key
    std::string category;
    std::function<bool(core::World&, EntityID)> has;
    std::function<void(core::World&, EntityID)> add;
    std::function<void(core::World&, EntityID)> remove;
    std::function<void(core::World&, EntityID, ui::Gui&)> drawInspector;
    std::function<void(core::World&, EntityID, nlohmann::json&)> serialize;
    std::function<void(core::World&, EntityID, const nlohmann::json&)> deserialize;
};

class ComponentDescriptorRegistry {
public:
    // Created on first use; it joins the world's entity writer and reader then.
    static ComponentDescriptorRegistry& Instance();
    ComponentDescriptorRegistry(const ComponentDescriptorRegistry&) = delete;
    ComponentDescriptorRegistry& operator=(const ComponentDescriptorRegistry&) = delete;

    // A descriptor of the same name is replaced where it stands; else appended.
    void Register(ComponentDescriptor descriptor);

    // `serialize` of every descriptor with `has` and `serialize` whose `has` is
    // true. A callback that throws is logged and left out of the object.
    void SerializeAll(core::World& world, EntityID entity, nlohmann::json& object) const;
    // Before a read: removes each carried component whose keys the object does
    // not hold, or that `deserialize` will rebuild. False (cause in `error`)
    // when a callback throws.
    bool RemoveBeforeRead(core::World& world, EntityID entity, const nlohmann::json& object,
                          std::string* error = nullptr) const;
    // `deserialize` of every descriptor that has one. False (cause in `error`)
    // when a callback throws; the ones before it have run.
    bool DeserializeAll(core::World& world, EntityID entity, const nlohmann::json& object,
                        std::string* error = nullptr) const;

    std::vector<ComponentDescriptor>::const_iterator begin() const { return m_descriptors.begin(); }
    std::vector<ComponentDescriptor>::const_iterator end() const { return m_descriptors.end(); }

private:
    ComponentDescriptorRegistry();
    ~ComponentDescriptorRegistry();

    std::vector<ComponentDescriptor> m_descriptors;
};

}  // namespace zorv::editor
