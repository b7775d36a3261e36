#pragma once
// One endless mono sound fed through a one-second lock-free ring: the main
// thread writes, miniaudio's mixing thread reads, silence when it runs dry.
// Must not move while its sound exists: miniaudio holds pointers into it.

#include <cstdint>
#include <memory>

#include "audio/private/Miniaudio.h"

namespace zorv::audio {

struct AudioStreamSound {
    ma_data_source_base source{};  // first: miniaudio casts the object to it
    ma_pcm_rb ring{};
    uint32_t sampleRate = 16000;
    ma_sound sound{};
    bool soundReady = false;
    bool sourceReady = false;
    bool ringReady = false;

    AudioStreamSound() = default;
    AudioStreamSound(const AudioStreamSound&) = delete;
    AudioStreamSound& operator=(const AudioStreamSound&) = delete;
    ~AudioStreamSound();

    // Source, ring and sound in the group; null when a step fails.
    static std::unique_ptr<AudioStreamSound> Create(ma_engine& engine, ma_sound_group& group, uint32_t sampleRate,
                                                    bool spatialized);
    uint32_t Write(const float* samples, uint32_t count);
    uint32_t QueuedFrames();
};

}  // namespace zorv::audio
