#include "physics/PhysicalMaterial.h"

#include <nlohmann/json.hpp>

#include "world/JsonValues.h"

namespace zorv::physics {

namespace {

// Reads one key; false (with why set) when it is present with the wrong type.
bool ReadNumber(const nlohmann::json& object, const char* key, float& out, std::string& why) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) {
        why = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = core::JsonToFloat(*it);
    return true;
}

bool ReadString(const nlohmann::json& object, const char* key, std::string& out, std::string& why) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
        why = std::string("\"") + key + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Reads every key it can; returns false after the first key of the wrong type (the rest still read).
bool ReadAll(const nlohmann::json& object, PhysicalMaterial& m, std::string& why) {
    bool ok = true;
    std::string first;
    auto note = [&](bool good) {
        if (!good && ok) {
            ok = false;
            first = why;
        }
    };
    note(ReadString(object, "name", m.name, why));
    note(ReadNumber(object, "friction", m.friction, why));
    note(ReadNumber(object, "restitution", m.restitution, why));
    note(ReadNumber(object, "density", m.density, why));
    note(ReadString(object, "surfaceTag", m.surfaceTag, why));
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
    j["friction"] = core::FloatToJson(m.friction);
    j["restitution"] = core::FloatToJson(m.restitution);
    j["density"] = core::FloatToJson(m.density);
    j["surfaceTag"] = m.surfaceTag;
    return j;
}

}  // namespace zorv::physics
