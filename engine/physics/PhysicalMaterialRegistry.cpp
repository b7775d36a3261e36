/*
 * Keeps two maps keyed by path: materials that are available and paths that could not be loaded.
 * Load consults the first, then the second, and only then goes to the file system, so a bad file
 * is read and logged once until it is forgotten. Apply and Find look only at the first map, so a
 * path must have been loaded or stored before it can affect a body.
 */
#include "physics/PhysicalMaterialRegistry.h"

#include <nlohmann/json.hpp>

#include "asset/DocumentRead.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "world/Components.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;

PhysicalMaterialRegistry& PhysicalMaterialRegistry::Instance() {
    static PhysicalMaterialRegistry registry;
    return registry;
}

const PhysicalMaterial* PhysicalMaterialRegistry::Load(std::string_view path) {
    if (path.empty()) return nullptr;
    const std::string key(path);
    if (const auto it = m_loaded.find(key); it != m_loaded.end()) return &it->second;
    if (m_failed.count(key)) return nullptr;
    if (!asset::VirtualFileSystem::Get().AllowsScenePath("physical material", key)) {
        m_failed[key] = true;
        return nullptr;
    }

    // A handful of numbers and a name.
    constexpr core::DocumentBounds kBounds{.maxBytes = 64u << 10, .maxDepth = 8, .maxValues = 4096};
    std::string why;
    const std::optional<nlohmann::json> document = asset::ReadJsonDocument(key, kBounds, &why);
    // Text that is not JSON is told apart by the material's own reader.
    if (document || core::IsJsonSyntaxError(why)) {
        // A discarded value is not an object, so TryFromJson refuses it and replaces the parser's
        // message with its own.
        const nlohmann::json json = document.value_or(nlohmann::json(nlohmann::json::value_t::discarded));
        if (auto material = PhysicalMaterial::TryFromJson(json, why)) {
            auto [it, inserted] = m_loaded.insert_or_assign(key, std::move(*material));
            return &it->second;
        }
    }
    Log<"Physics">(LogLevel::Warning, "Physical material {}: {}", key, why);
    m_failed[key] = true;
    return nullptr;
}

const PhysicalMaterial* PhysicalMaterialRegistry::Find(std::string_view path) const {
    const auto it = m_loaded.find(std::string(path));
    return it == m_loaded.end() ? nullptr : &it->second;
}

void PhysicalMaterialRegistry::Store(std::string_view path, const PhysicalMaterial& material) {
    if (path.empty()) return;
    // An earlier failure for the path may stay recorded: Load looks in m_loaded first. Overwriting
    // assigns in place, so pointers already handed out see the new values.
    m_loaded.insert_or_assign(std::string(path), material);
}

void PhysicalMaterialRegistry::Apply(std::string_view path, RigidBodyComponent& body) const {
    if (path.empty()) return;
    const PhysicalMaterial* m = Find(path);
    if (!m) return;
    body.friction[0] = body.friction[1] = m->friction;
    body.restitution = m->restitution;
}

void PhysicalMaterialRegistry::Forget(std::string_view path) {
    // Both maps are cleared, so the next Load reads the file again.
    const std::string key(path);
    m_loaded.erase(key);
    m_failed.erase(key);
}

}  // namespace zorv::physics
