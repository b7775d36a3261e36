#pragma once
// JSON forms of vectors shared by every scene document: vec3 [x, y, z],
// vec4 [x, y, z, w], quaternion [w, x, y, z].

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::core {

nlohmann::json Vec3ToJson(const glm::vec3& v);
nlohmann::json Vec4ToJson(const glm::vec4& v);
nlohmann::json QuatToJson(const glm::quat& q);

// Callers hand these an array of the needed size (they test it first); a shorter
// array or a non-number element raises the JSON library's type error.
glm::vec3 Vec3FromJson(const nlohmann::json& j);
glm::vec4 Vec4FromJson(const nlohmann::json& j);
glm::quat QuatFromJson(const nlohmann::json& j);

// A float written as its exact value widened to double.
inline nlohmann::json FloatToJson(float f) { return nlohmann::json(static_cast<double>(f)); }

}  // namespace zorv::core
