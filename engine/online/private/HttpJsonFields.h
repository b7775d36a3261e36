#pragma once
// Reading members of a server answer with their defaults. A missing member
// gives its default; a member of another type (or a number out of the
// field's range) marks the whole read failed, so an odd answer is never
// taken for data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zorv::online {

class JsonFields {
public:
    // Anything but an object fails at once.
    explicit JsonFields(const nlohmann::json& object);

    std::string Text(const char* name, const char* fallback = "");
    std::uint64_t U64(const char* name, std::uint64_t fallback = 0);
    std::uint32_t U32(const char* name, std::uint32_t fallback = 0);
    std::int64_t I64(const char* name, std::int64_t fallback = 0);
    bool Bool(const char* name, bool fallback = false);
    // Null when missing (or on failure); fails when present and not an array / object.
    const nlohmann::json* Array(const char* name);
    const nlohmann::json* Object(const char* name);

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }

private:
    const nlohmann::json* Find(const char* name);

    const nlohmann::json& m_object;
    bool m_ok;
};

// The records of the array member `name`, each element an object read with
// `readOne(JsonFields&)`; empty optional when any element or member is odd.
template <typename T, typename ReadOne>
std::optional<std::vector<T>> ReadList(const nlohmann::json& answer, const char* name, ReadOne readOne) {
    JsonFields top(answer);
    const nlohmann::json* array = top.Array(name);
    if (!top.Ok()) return std::nullopt;
    std::vector<T> out;
    if (!array) return out;
    out.reserve(array->size());
    for (const nlohmann::json& element : *array) {
        JsonFields fields(element);
        T record = readOne(fields);
        if (!fields.Ok()) return std::nullopt;
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace zorv::online
