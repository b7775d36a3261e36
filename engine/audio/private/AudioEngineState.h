#pragma once
// Everything an initialised AudioEngine holds. Sound instances sit in a
// node-based map and streams behind pointers, because miniaudio keeps
// pointers into both while they play.

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "audio/AudioTypes.h"
#include "core/Log.h"
#include "audio/private/AudioStreamSound.h"
#include "audio/private/Miniaudio.h"

namespace zorv::audio {

class AudioGraph;

struct AudioClipRecord {
    std::string path;
    bool streaming = false;
    // The file opened and decoded once; see AudioEngine::Play.
    bool verified = false;
};

struct AudioSoundInstance {
    ma_sound sound{};
    uint8_t bus = 0;
    bool active = false;
    bool ownsBuffer = false;
    ma_audio_buffer buffer{};
};

struct AudioEngineState {
    ma_engine engine{};
    ma_vfs_callbacks fileLayer{};
    ma_log log{};
    bool logReady = false;
    std::array<ma_sound_group, kAudioBusCount> busGroups{};
    std::array<float, kAudioBusCount> busVolume{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<bool, kAudioBusCount> busMuted{};
    std::array<bool, kAudioBusCount> busSoloed{};
    float masterVolume = 1.0f;
    bool initialised = false;
    std::array<float, kAudioBusCount> busPeak{};
    uint32_t nextClipHandle = 1;
    std::unordered_map<AudioClipHandle, AudioClipRecord> clips;
    uint32_t nextSoundHandle = 1;
    std::unordered_map<AudioSoundHandle, AudioSoundInstance> sounds;
    uint32_t nextStreamHandle = 1;
    std::unordered_map<AudioStreamHandle, std::unique_ptr<AudioStreamSound>> streams;
    AudioGraph* graph = nullptr;
    // One bit per setter that has already reported a refused level.
    std::atomic<uint32_t> nonFiniteReported{0};
};

// The setters that refuse non-finite levels, each reported once per engine.
enum class LevelSetter : uint32_t { Bus, Master, Sound, Pitch, Stream, PlayVolume, PlayPitch };

// Volumes and pitches come from scripts, settings and the console; a NaN or an
// infinity would poison the whole mix. Refused with one line per setter, the
// first time, so a script doing it every frame does not flood the log.
inline bool AcceptFiniteLevel(AudioEngineState& state, LevelSetter setter, const char* operation, float value) {
    if (std::isfinite(value)) return true;
    const uint32_t bit = 1u << static_cast<uint32_t>(setter);
    if ((state.nonFiniteReported.fetch_or(bit) & bit) == 0)
        core::Log<"Audio">(core::LogLevel::Warning, "AudioEngine::{}: refused the non-finite value {}", operation,
                           value);
    return false;
}

}  // namespace zorv::audio
