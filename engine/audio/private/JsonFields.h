#pragma once
// Optional fields of the audio documents (cues, synth sounds). Each reader
// leaves `out` alone when the key is absent and returns false when the key is
// present with the wrong type, so a document can be refused whole.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::audio::detail {

inline bool ReadUnsigned(const nlohmann::json& object, const char* key, uint32_t& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number_unsigned() || it->get<uint64_t>() > 0xFFFFFFFFull) return false;
    out = it->get<uint32_t>();
    return true;
}

// Numbers beyond the float range clamp to it: an infinity would be saved as null.
inline bool ReadFloat(const nlohmann::json& object, const char* key, float& out) {
    return core::ReadJsonNumber(object, key, out);
}

inline bool ReadBool(const nlohmann::json& object, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

}  // namespace zorv::audio::detail
