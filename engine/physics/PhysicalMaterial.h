#pragma once
// A named set of surface values shared by many rigid bodies through a
// ".zorvphysm" file: {"type": "physicalMaterial", "name", "friction",
// "restitution", "density", "surfaceTag"}.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zorv::physics {

struct PhysicalMaterial {
    std::string name;
    float friction = 0.5f;
    float restitution = 0.0f;
    float density = 1000.0f;  // carried and saved; bodies do not use it
    std::string surfaceTag;

    // Missing keys, and keys of the wrong JSON type, keep their defaults; never throws.
    static PhysicalMaterial FromJson(const nlohmann::json& object);
    // The same, but a key of the wrong JSON type refuses the object and says which.
    static std::optional<PhysicalMaterial> TryFromJson(const nlohmann::json& object, std::string& why);
    static nlohmann::json ToJson(const PhysicalMaterial& material);
};

}  // namespace zorv::physics
