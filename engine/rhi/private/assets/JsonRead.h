#pragma once
// Lenient typed reads of sidecar documents: a value of the wrong JSON type
// leaves the caller's default. None of them throws.

#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace zorv::rhi::json_read {

inline const nlohmann::json* Member(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Exactly three numbers (integer or real), else zero.
inline glm::vec3 Vec3OrZero(const nlohmann::json* v) {
    if (!v || !v->is_array() || v->size() != 3) return glm::vec3(0.0f);
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& e = (*v)[static_cast<size_t>(i)];
        if (!e.is_number()) return glm::vec3(0.0f);
        out[i] = e.get<float>();
    }
    return out;
}

inline std::string StringOr(const nlohmann::json* v, std::string fallback = {}) {
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

// Numbers, and true or false as 1 or 0.
inline bool NumberOrBool(const nlohmann::json* v, float& out) {
    if (!v) return false;
    if (v->is_boolean()) {
        out = v->get<bool>() ? 1.0f : 0.0f;
        return true;
    }
    if (v->is_number()) {
        out = v->get<float>();
        return true;
    }
    return false;
}

// Sidecars: two-space indent, sorted keys (the library's object order), UTF-8 unescaped.
inline std::string Dump(const nlohmann::json& doc) {
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline nlohmann::json Vec3Json(const glm::vec3& v) {
    return nlohmann::json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
}

}  // namespace zorv::rhi::json_read
