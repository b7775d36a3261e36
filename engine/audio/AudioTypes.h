#pragma once
// The plain values every audio caller passes: handles, buses, attenuation
// selectors and the play request. Handles are never 0 for a live object.

#include <cstdint>
#include <string>

namespace zorv::audio {

using AudioClipHandle = uint32_t;
using AudioSoundHandle = uint32_t;
using AudioStreamHandle = uint32_t;

enum class AudioBus : uint8_t { Master = 0, SFX = 1, Music = 2, Dialogue = 3 };
inline constexpr uint8_t kAudioBusCount = 4;

enum class AudioAttenuation : uint8_t { Linear = 0, Inverse = 1, None = 2 };

struct AudioEngineConfig {
    uint32_t sampleRate = 44100;
    uint32_t channels = 2;
    float masterVolume = 1.0f;
    bool noDevice = false;
};

struct AudioClipDesc {
    std::string path;
    bool streaming = false;
};

// Every field is filled by the caller; bus 4 and above mean Master.
struct AudioPlayParams {
    uint8_t bus = static_cast<uint8_t>(AudioBus::SFX);
    uint8_t attenuation = static_cast<uint8_t>(AudioAttenuation::Inverse);
    float volume = 1.0f;
    float pitch = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 100.0f;
    bool looping = false;
    bool spatialized = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

}  // namespace zorv::audio
