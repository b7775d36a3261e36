/*
 * Converts a material between its JSON object and the struct. Both readers go through one helper
 * that fills the struct in place and reports the first key of the wrong type: the lenient reader
 * ignores that verdict, the strict one throws the half-filled struct away. The writer emits the
 * same five keys plus a type tag, which neither reader checks.
 */
#include "physics/PhysicalMaterial.h"

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::physics {

namespace {

// Reads every key it can; returns false after the first key of the wrong type (the rest still read).
bool ReadAll(const nlohmann::json& object, PhysicalMaterial& m, std::string& why) {
    bool ok = true;
    std::string first;
    // The read runs before note is entered, so why already holds this key's message; it is copied
    // because a later read may overwrite it.
    auto note = [&](bool good) {
        if (!good && ok) {
            ok = false;
            first = why;
        }
    };
    note(core::ReadJsonString(object, "name", m.name, &why));
    note(core::ReadJsonNumber(object, "friction", m.friction, &why));
    note(core::ReadJsonNumber(object, "restitution", m.restitution, &why));
    note(core::ReadJsonNumber(object, "density", m.density, &why));
    note(core::ReadJsonString(object, "surfaceTag", m.surfaceTag, &why));
    // After a full success first is still empty, so this also clears why.
    why = first;
    return ok;
}

}  // namespace

PhysicalMaterial PhysicalMaterial::FromJson(const nlohmann::json& object) {
    PhysicalMaterial m;
    if (!object.is_object()) return m;
    std::string why;
    ReadAll(object, m, why);
    return m;
}

std::optional<PhysicalMaterial> PhysicalMaterial::TryFromJson(const nlohmann::json& object, std::string& why) {
    if (!object.is_object()) {
        why = "not a physical material file";
        return std::nullopt;
    }
    PhysicalMaterial m;
    if (!ReadAll(object, m, why)) return std::nullopt;
    return m;
}

nlohmann::json PhysicalMaterial::ToJson(const PhysicalMaterial& m) {
    nlohmann::json j = nlohmann::json::object();
    j["type"] = "physicalMaterial";
    j["name"] = m.name;
    j["friction"] = m.friction;
    j["restitution"] = m.restitution;
    j["density"] = m.density;
    j["surfaceTag"] = m.surfaceTag;
    return j;
}

}  // namespace zorv::physics
