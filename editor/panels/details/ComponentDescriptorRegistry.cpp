/*
 * Runs the registered callbacks for an entity whenever the world saves or loads it. The
 * constructor adds a single entry to the world's component registry, and its lambdas hand the
 * entity object to the loops below, which visit the descriptors in vector order. Saving logs a
 * throwing callback and goes on, while reading stops at the first failure and passes the cause up
 * as an exception. A read makes two passes, removal first and rebuilding second, so that removal
 * cannot take away what was just built.
 */
#include "editor/panels/details/ComponentDescriptorRegistry.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/ComponentRegistry.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;
using nlohmann::json;

namespace {

// The world's entity writer and reader reach the descriptors through this one entry.
constexpr const char* kWorldEntryName = "EditorComponentDescriptors";

// Descriptor callbacks are outside code: what one throws becomes `error`.
template <typename F>
bool Guarded(const ComponentDescriptor& d, const char* step, std::string* error, F&& call) {
    // Catches std::exception and what derives from it; other thrown types pass through. A null
    // error pointer only drops the text.
    try {
        call();
        return true;
    } catch (const std::exception& ex) {
        if (error) *error = "component '" + d.name + "' " + step + ": " + ex.what();
        return false;
    }
}

}  // namespace

ComponentDescriptorRegistry& ComponentDescriptorRegistry::Instance() {
    static ComponentDescriptorRegistry registry;
    return registry;
}

ComponentDescriptorRegistry::ComponentDescriptorRegistry() {
    core::ComponentRegistry& world = core::ComponentRegistry::Instance();
    // Clearing the name first keeps an earlier entry from standing beside the new one.
    world.RemoveByName(kWorldEntryName);
    core::ComponentRegistry::Entry entry;
    entry.name = kWorldEntryName;
    entry.category = "Editor";
    // With no descriptor the entry takes no part, so documents stay as they were.
    entry.has = [this](core::World&, EntityID) { return !m_descriptors.empty(); };
    entry.toJson = [this](core::World& w, EntityID e, json& object) { SerializeAll(w, e, object); };
    // The world's reader turns a throw from here into a refused entity object.
    entry.fromJson = [this](core::World& w, EntityID e, const json& object) {
        std::string why;
        if (!RemoveBeforeRead(w, e, object, &why) || !DeserializeAll(w, e, object, &why)) throw std::runtime_error(why);
    };
    world.Add(std::move(entry));
}

// The entry's lambdas hold this, so they have to leave the world's registry before the object
// ends.
ComponentDescriptorRegistry::~ComponentDescriptorRegistry() {
    core::ComponentRegistry::Instance().RemoveByName(kWorldEntryName);
}

void ComponentDescriptorRegistry::Register(ComponentDescriptor descriptor) {
    const auto it = std::find_if(m_descriptors.begin(), m_descriptors.end(),
                                 [&](const ComponentDescriptor& d) { return d.name == descriptor.name; });
    if (it != m_descriptors.end()) *it = std::move(descriptor);
    else m_descriptors.push_back(std::move(descriptor));
}

void ComponentDescriptorRegistry::SerializeAll(core::World& world, EntityID entity, json& object) const {
    for (const ComponentDescriptor& d : m_descriptors) {
        if (!d.has || !d.serialize) continue;
        std::string why;
        const bool ok = Guarded(d, "save", &why, [&] {
            if (d.has(world, entity)) d.serialize(world, entity, object);
        });
        if (!ok) Log<"Editor">(LogLevel::Warning, "ComponentDescriptorRegistry: entity {}: {}", entity.index, why);
    }
}

// Learns a component's keys by serializing it into a scratch object and looking for them in the
// incoming one. With keys a and b, an object holding only b counts as a mention. A mentioned
// component without deserialize is kept, since nothing would rebuild it; one that writes no keys
// counts as not mentioned.
bool ComponentDescriptorRegistry::RemoveBeforeRead(core::World& world, EntityID entity, const json& object,
                                                   std::string* error) const {
    for (const ComponentDescriptor& d : m_descriptors) {
        if (!d.has || !d.serialize) continue;
        const bool ok = Guarded(d, "read", error, [&] {
            // Leaves the lambda only, so Guarded reports success and the loop goes on.
            if (!d.has(world, entity)) return;
            json keys = json::object();
            d.serialize(world, entity, keys);
            bool mentioned = false;
            if (object.is_object() && keys.is_object())
                for (auto it = keys.begin(); it != keys.end() && !mentioned; ++it) mentioned = object.contains(it.key());
            if (d.remove && (!mentioned || d.deserialize)) d.remove(world, entity);
        });
        if (!ok) return false;
    }
    return true;
}

// Calls deserialize whether or not the object holds the component's keys, so a callback has to
// look for its own.
bool ComponentDescriptorRegistry::DeserializeAll(core::World& world, EntityID entity, const json& object,
                                                 std::string* error) const {
    for (const ComponentDescriptor& d : m_descriptors) {
        if (d.deserialize && !Guarded(d, "read", error, [&] { d.deserialize(world, entity, object); })) return false;
    }
    return true;
}

}  // namespace zorv::editor
