#pragma once
// The named parameters of one sound-cue play; a missing name reads as 0.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zorv::audio {

struct SoundCueParams {
    std::unordered_map<std::string, int32_t> ints;
    std::unordered_map<std::string, float> floats;

    int32_t GetInt(const std::string& name) const {
        auto it = ints.find(name);
        return it == ints.end() ? 0 : it->second;
    }
    float GetFloat(const std::string& name) const {
        auto it = floats.find(name);
        return it == floats.end() ? 0.0f : it->second;
    }
};

}  // namespace zorv::audio
