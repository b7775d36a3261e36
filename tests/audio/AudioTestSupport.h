#pragma once
// Test helpers for the audio library: sound files made in the test (WAV written
// here, FLAC and MP3 converted from it with sox), an engine that mixes without
// a device, and the peak of what it renders.

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::test {

constexpr uint32_t kTestRate = 44100;

// 16-bit PCM mono (or stereo with the same signal on both channels).
inline void WriteSineWav(const std::string& path, float amplitude, float frequency, uint32_t frames,
                         uint32_t rate = kTestRate, uint16_t channels = 1) {
    std::vector<int16_t> pcm;
    pcm.reserve(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        const float v = amplitude * std::sin(6.28318530718f * frequency * static_cast<float>(i) / rate);
        for (uint16_t c = 0; c < channels; ++c) pcm.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
    }
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, channels);
    u32(out, rate);
    u32(out, rate * channels * 2);
    u16(out, static_cast<uint16_t>(channels * 2));
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

// Converts with sox (the format follows the target's extension); false when sox fails.
inline bool SoxConvert(const std::string& from, const std::string& to) {
    const std::string command = "sox -q '" + from + "' '" + to + "' 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline audio::AudioEngineConfig OfflineConfig() {
    audio::AudioEngineConfig config;
    config.sampleRate = kTestRate;
    config.channels = 2;
    config.noDevice = true;
    return config;
}

// Pulls frames from the mix and returns the largest absolute sample.
inline float RenderPeak(audio::AudioEngine& engine, uint32_t frames) {
    std::vector<float> block(static_cast<size_t>(frames) * engine.GetChannels());
    const uint32_t read = engine.ReadFrames(block.data(), frames);
    float peak = 0.0f;
    for (size_t i = 0; i < static_cast<size_t>(read) * engine.GetChannels(); ++i)
        peak = std::max(peak, std::fabs(block[i]));
    return peak;
}

inline audio::AudioPlayParams FlatParams(audio::AudioBus bus, float volume = 1.0f) {
    audio::AudioPlayParams params;
    params.bus = static_cast<uint8_t>(bus);
    params.volume = volume;
    params.spatialized = false;
    return params;
}

}  // namespace zorv::test
