/*
 * Converts vectors and quaternions to JSON number arrays and back. Writing widens each float
 * through FloatToJson, so 0.1f is stored as 0.10000000149011612. Reading sends each component
 * through Element, which checks the container before JsonToFloat sees the value.
 */
#include "world/JsonValues.h"

#include <string>

namespace zorv::core {

using nlohmann::json;

namespace {

// The library's const operator[] does not check array bounds, so the checks are made here. The
// test uses needed rather than i: a two-element array given to Vec3FromJson throws whichever
// component is read first, while extra elements are ignored.
const json& Element(const json& j, size_t i, size_t needed) {
    if (!j.is_array())
        throw json::type_error::create(
            305, std::string("cannot use operator[] with a numeric argument with ") + j.type_name(), &j);
    if (j.size() < needed)
        throw json::out_of_range::create(401, "array index " + std::to_string(i) + " is out of range", &j);
    return j[i];
}

}  // namespace

json Vec3ToJson(const glm::vec3& v) { return json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)}); }

json Vec4ToJson(const glm::vec4& v) {
    return json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z), FloatToJson(v.w)});
}

// The scalar goes first, so the identity rotation becomes [1, 0, 0, 0]; QuatFromJson relies on
// this order.
json QuatToJson(const glm::quat& q) {
    return json::array({FloatToJson(q.w), FloatToJson(q.x), FloatToJson(q.y), FloatToJson(q.z)});
}

glm::vec3 Vec3FromJson(const json& j) {
    return glm::vec3(JsonToFloat(Element(j, 0, 3)), JsonToFloat(Element(j, 1, 3)), JsonToFloat(Element(j, 2, 3)));
}

glm::vec4 Vec4FromJson(const json& j) {
    return glm::vec4(JsonToFloat(Element(j, 0, 4)), JsonToFloat(Element(j, 1, 4)), JsonToFloat(Element(j, 2, 4)),
                     JsonToFloat(Element(j, 3, 4)));
}

glm::quat QuatFromJson(const json& j) {
    // Stored scalar first; glm's constructor takes (w, x, y, z).
    return glm::quat(JsonToFloat(Element(j, 0, 4)), JsonToFloat(Element(j, 1, 4)), JsonToFloat(Element(j, 2, 4)),
                     JsonToFloat(Element(j, 3, 4)));
}

}  // namespace zorv::core
