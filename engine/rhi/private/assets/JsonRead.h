#pragma once
// Lenient typed reads of sidecar documents over the engine's strict JSON
// reader: a value of the wrong JSON type leaves the caller's default. None of
// them throws.

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::rhi::json_read {

inline const nlohmann::json* Member(const nlohmann::json& obj, const char* key) { return core::JsonMember(obj, key); }

// Exactly three numbers (integer or real), else zero.
inline glm::vec3 Vec3OrZero(const nlohmann::json* v) {
    if (!v || !v->is_array() || v->size() != 3) return glm::vec3(0.0f);
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        if (!core::ReadJsonNumberValue((*v)[static_cast<size_t>(i)], "vec3", out[i], nullptr)) return glm::vec3(0.0f);
    }
    return out;
}

inline std::string StringOr(const nlohmann::json* v, std::string fallback = {}) {
    if (v) (void)core::ReadJsonStringValue(*v, "value", fallback, nullptr);
    return fallback;
}

// Numbers, and true or false as 1 or 0.
inline bool NumberOrBool(const nlohmann::json* v, float& out) {
    if (!v) return false;
    if (v->is_boolean()) {
        out = v->get<bool>() ? 1.0f : 0.0f;
        return true;
    }
    return core::ReadJsonNumberValue(*v, "value", out, nullptr);
}

// Sidecars: two-space indent, sorted keys (the library's object order), UTF-8 unescaped.
inline std::string Dump(const nlohmann::json& doc) {
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline nlohmann::json Vec3Json(const glm::vec3& v) {
    return nlohmann::json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
}

}  // namespace zorv::rhi::json_read
