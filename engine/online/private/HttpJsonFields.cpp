#include "online/private/HttpJsonFields.h"

#include <limits>

namespace zorv::online {

JsonFields::JsonFields(const nlohmann::json& object) : m_object(object), m_ok(object.is_object()) {}

const nlohmann::json* JsonFields::Find(const char* name) {
    if (!m_ok) return nullptr;
    const auto it = m_object.find(name);
    return it == m_object.end() ? nullptr : &*it;
}

std::string JsonFields::Text(const char* name, const char* fallback) {
    const nlohmann::json* value = Find(name);
    if (!value) return fallback;
    if (!value->is_string()) {
        m_ok = false;
        return fallback;
    }
    return value->get<std::string>();
}

std::uint64_t JsonFields::U64(const char* name, std::uint64_t fallback) {
    const nlohmann::json* value = Find(name);
    if (!value) return fallback;
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    if (value->is_number_integer() && value->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value->get<std::int64_t>());
    m_ok = false;
    return fallback;
}

std::uint32_t JsonFields::U32(const char* name, std::uint32_t fallback) {
    const nlohmann::json* value = Find(name);
    if (!value) return fallback;
    const std::uint64_t wide = U64(name, fallback);
    if (!m_ok || wide > std::numeric_limits<std::uint32_t>::max()) {
        m_ok = false;
        return fallback;
    }
    return static_cast<std::uint32_t>(wide);
}

std::int64_t JsonFields::I64(const char* name, std::int64_t fallback) {
    const nlohmann::json* value = Find(name);
    if (!value) return fallback;
    if (value->is_number_unsigned()) {
        const std::uint64_t wide = value->get<std::uint64_t>();
        if (wide <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(wide);
    } else if (value->is_number_integer()) {
        return value->get<std::int64_t>();
    }
    m_ok = false;
    return fallback;
}

bool JsonFields::Bool(const char* name, bool fallback) {
    const nlohmann::json* value = Find(name);
    if (!value) return fallback;
    if (!value->is_boolean()) {
        m_ok = false;
        return fallback;
    }
    return value->get<bool>();
}

const nlohmann::json* JsonFields::Array(const char* name) {
    const nlohmann::json* value = Find(name);
    if (value && !value->is_array()) {
        m_ok = false;
        return nullptr;
    }
    return value;
}

const nlohmann::json* JsonFields::Object(const char* name) {
    const nlohmann::json* value = Find(name);
    if (value && !value->is_object()) {
        m_ok = false;
        return nullptr;
    }
    return value;
}

}  // namespace zorv::online
