/*
 * Stores typed values under string keys in one map. The typed setters all go through Set, and the
 * typed getters through Get, which looks the key up with Find and then asks the variant for the
 * exact type. A getter therefore gives an empty optional both for a missing key and for a value of
 * another kind; Find tells the two apart.
 */
#pragma once
// One agent's key/value store for its behaviour tree. A key holds exactly one
// kind of value; values are never converted between kinds.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include <glm/vec3.hpp>

#include "world/EntityID.h"

namespace zorv::ai {

using BlackboardValue = std::variant<bool, int32_t, float, glm::vec3, EntityID, std::string>;

class Blackboard {
public:
    // Overwrites the old value together with its kind: SetInt on a key that held a float makes
    // GetFloat return empty. Entity ids are stored by calling this directly.
    void Set(const std::string& key, BlackboardValue value) { m_values[key] = std::move(value); }
    void SetBool(const std::string& key, bool value) { Set(key, value); }
    void SetInt(const std::string& key, int32_t value) { Set(key, value); }
    void SetFloat(const std::string& key, float value) { Set(key, value); }
    void SetVec3(const std::string& key, const glm::vec3& value) { Set(key, value); }
    void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }

    std::optional<bool> GetBool(const std::string& key) const { return Get<bool>(key); }
    std::optional<int32_t> GetInt(const std::string& key) const { return Get<int32_t>(key); }
    std::optional<float> GetFloat(const std::string& key) const { return Get<float>(key); }
    std::optional<glm::vec3> GetVec3(const std::string& key) const { return Get<glm::vec3>(key); }
    std::optional<EntityID> GetEntity(const std::string& key) const { return Get<EntityID>(key); }
    std::optional<std::string> GetString(const std::string& key) const { return Get<std::string>(key); }

    // Null when the key is missing.
    const BlackboardValue* Find(const std::string& key) const {
        auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &it->second;
    }
    size_t Size() const { return m_values.size(); }

private:
    template <typename T>
    std::optional<T> Get(const std::string& key) const {
        const BlackboardValue* v = Find(key);
        if (!v) return std::nullopt;
        // No conversion even between numbers: an int32_t 3 read as float gives an empty optional.
        if (const T* p = std::get_if<T>(v)) return *p;
        return std::nullopt;
    }

    std::unordered_map<std::string, BlackboardValue> m_values;
};

}  // namespace zorv::ai
