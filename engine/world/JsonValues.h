#pragma once
// JSON forms of vectors shared by every scene document: vec3 [x, y, z],
// vec4 [x, y, z, w], quaternion [w, x, y, z].

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace zorv::core {

nlohmann::json Vec3ToJson(const glm::vec3& v);
nlohmann::json Vec4ToJson(const glm::vec4& v);
nlohmann::json QuatToJson(const glm::quat& q);

// Callers hand these an array of the needed size (they test it first); a shorter
// array or a non-number element raises the JSON library's type error.
glm::vec3 Vec3FromJson(const nlohmann::json& j);
glm::vec4 Vec4FromJson(const nlohmann::json& j);
glm::quat QuatFromJson(const nlohmann::json& j);

// Number readers used by every document reader: any JSON number or boolean.
// A float beyond the float range reads as the largest finite float of its sign.
// Floats are truncated toward zero for integer widths and only the low bits of
// the width are kept; out-of-range values never invoke undefined conversions.
float JsonToFloat(const nlohmann::json& j);
uint64_t JsonToBits(const nlohmann::json& j);

// A float written as its exact value widened to double; infinities become the
// largest finite float of their sign and NaN becomes 0, so JSON never holds null.
nlohmann::json FloatToJson(float f);

}  // namespace zorv::core
