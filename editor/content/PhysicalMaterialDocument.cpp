/*
 * Holds one physical material for an editor, filling it from JSON or from defaults and handing it
 * to the shared registry. The setters change only the document, so StoreInRegistry has to be
 * called after an edit for the registry to receive it.
 */
#include "editor/content/PhysicalMaterialDocument.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "physics/PhysicalMaterialRegistry.h"

namespace zorv::editor {

bool PhysicalMaterialDocument::Read(const nlohmann::json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // Strict: a member of the wrong type would be replaced by its default on Save.
    std::optional<physics::PhysicalMaterial> read = physics::PhysicalMaterial::TryFromJson(document, why);
    // Returning before the assignment leaves the current material whole when reading fails.
    if (!read) return false;
    material = std::move(*read);
    return true;
}

nlohmann::json PhysicalMaterialDocument::ToJson() const { return physics::PhysicalMaterial::ToJson(material); }

void PhysicalMaterialDocument::Reset() {
    // Assigned whole first, so members not set below also lose their old values.
    material = physics::PhysicalMaterial{};
    material.name = "NewPhysicalMaterial";
    material.friction = 0.5f;
    material.restitution = 0.0f;
    material.density = 1000.0f;
    material.surfaceTag = "default";
}

void PhysicalMaterialDocument::StoreInRegistry(const std::string& path) const {
    if (!path.empty()) physics::PhysicalMaterialRegistry::Instance().Store(path, material);
}

void PhysicalMaterialDocument::SetFriction(float value) { material.friction = std::clamp(value, 0.0f, kMaxFriction); }

void PhysicalMaterialDocument::SetRestitution(float value) { material.restitution = std::clamp(value, 0.0f, 1.0f); }

// The lower bound is 1, so density stays positive: 0 becomes 1 and 50000 becomes 20000. Values
// taken in by Read do not pass through these setters.
void PhysicalMaterialDocument::SetDensity(float value) { material.density = std::clamp(value, 1.0f, kMaxDensity); }

}  // namespace zorv::editor
