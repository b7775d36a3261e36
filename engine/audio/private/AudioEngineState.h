#pragma once
// Everything an initialised AudioEngine holds. Sound instances sit in a
// node-based map and streams behind pointers, because miniaudio keeps
// pointers into both while they play.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "audio/AudioTypes.h"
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
};

}  // namespace zorv::audio
