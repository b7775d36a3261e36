#include "world/JsonValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv::core {

using nlohmann::json;

namespace {

[[noreturn]] void ThrowNotNumber(const json& j) {
    throw json::type_error::create(302, std::string("type must be number, but is ") + j.type_name(), &j);
}

const json& Element(const json& j, size_t i, size_t needed) {
    if (!j.is_array())
        throw json::type_error::create(
            305, std::string("cannot use operator[] with a numeric argument with ") + j.type_name(), &j);
    if (j.size() < needed)
        throw json::out_of_range::create(401, "array index " + std::to_string(i) + " is out of range", &j);
    return j[i];
}

}  // namespace

json FloatToJson(float f) {
    // A non-finite float would be written as null and the document would not
    // load again; write the nearest finite value.
    if (std::isnan(f)) return json(0.0);
    constexpr float kMax = std::numeric_limits<float>::max();
    return json(static_cast<double>(std::clamp(f, -kMax, kMax)));
}

json Vec3ToJson(const glm::vec3& v) { return json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)}); }

json Vec4ToJson(const glm::vec4& v) {
    return json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z), FloatToJson(v.w)});
}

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

float JsonToFloat(const json& j) {
    switch (j.type()) {
        case json::value_t::number_float: {
            // Beyond the float range a value would become infinity, which JSON
            // cannot write back: clamp to the largest finite float instead.
            const double d = j.get<double>();
            if (std::isnan(d)) return 0.0f;
            constexpr double kMax = std::numeric_limits<float>::max();
            return static_cast<float>(std::clamp(d, -kMax, kMax));
        }
        case json::value_t::number_integer: return static_cast<float>(j.get<int64_t>());
        case json::value_t::number_unsigned: return static_cast<float>(j.get<uint64_t>());
        case json::value_t::boolean: return j.get<bool>() ? 1.0f : 0.0f;
        default: ThrowNotNumber(j);
    }
}

uint64_t JsonToBits(const json& j) {
    switch (j.type()) {
        case json::value_t::number_float: {
            const double d = std::trunc(j.get<double>());
            // Beyond the 64-bit range (or NaN) the low bits are not defined; take 0.
            if (!(d > -9223372036854775808.0 && d < 18446744073709551616.0)) return 0;
            if (d < 0) return static_cast<uint64_t>(static_cast<int64_t>(d));
            return static_cast<uint64_t>(d);
        }
        case json::value_t::number_integer: return static_cast<uint64_t>(j.get<int64_t>());
        case json::value_t::number_unsigned: return j.get<uint64_t>();
        case json::value_t::boolean: return j.get<bool>() ? 1u : 0u;
        default: ThrowNotNumber(j);
    }
}

}  // namespace zorv::core
