#pragma once
// A physical-material editor's document: one ".zorvphysm" material (friction,
// restitution, density, surface tag), read strictly, written whole, and held
// in the process-wide registry under its path so bodies see an edit at once.
// Main thread only.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "physics/PhysicalMaterial.h"

namespace zorv::editor {

class PhysicalMaterialDocument {
public:
    // The sliders' ranges, to which the setters hold their values.
    static constexpr float kMaxFriction = 2.0f, kMaxDensity = 20000.0f;

    // False with the material unchanged and `why` the cause unless every member reads.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;
    // "NewPhysicalMaterial": friction 0.5, no restitution, 1000 kg/m^3, tag "default".
    void Reset();
    // Stored in the registry under `path`; nothing for an untitled document.
    void StoreInRegistry(const std::string& path) const;

    void SetFriction(float value);
    void SetRestitution(float value);
    void SetDensity(float value);

    physics::PhysicalMaterial material;
};

}  // namespace zorv::editor
