// Audio figures: mixing 64 looping sounds through the AudioEngine's buses for
// one second of 44.1 kHz stereo output, next to miniaudio's own engine mixing
// the same 64 sounds with no buses. "ratio" is ours over miniaudio alone;
// "realtime_x" is seconds of output mixed per second of wall time.

#include <benchmark/benchmark.h>

#include <miniaudio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"

namespace {

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kBlock = 512;
constexpr int kSounds = 64;

// A one-second 16-bit mono tone, written once per run.
std::string ToneFile() {
    static const std::string path = [] {
        // The process id in the name keeps runs going at the same time from writing over each
        // other's file.
        const fs::path file = fs::temp_directory_path() / ("zorv_audio_bench_" + std::to_string(::getpid()) + ".wav");
        std::vector<int16_t> pcm(kRate);
        // 440 whole cycles fit in the 44100 samples, so the loop joins without a jump. The peak of
        // 8000 stays well inside the 16-bit range.
        for (uint32_t i = 0; i < kRate; ++i)
            pcm[i] = static_cast<int16_t>(8000.0 * std::sin(6.283185307 * 440.0 * i / kRate));
        const uint32_t bytes = kRate * 2;
        std::ofstream out(file, std::ios::binary);
        // Writes the integer's bytes as they lie in memory. WAV fields are little-endian, so this
        // relies on a little-endian host.
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size counts all that follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of
        // data header, then the samples, so 36 + 88200 = 88236.
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(kRate);
        u32(kRate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
        return file.string();
    }();
    return path;
}

// `read` takes a count of stereo frames, not floats, so `block` must hold at least kBlock * 2
// floats.
double MixOneSecond(const std::function<void(float*, uint32_t)>& read, std::vector<float>& block) {
    const auto t0 = BenchClock::now();
    // 44100 is not a multiple of 512: 86 full blocks give 44032 frames and the last call asks for
    // the remaining 68.
    for (uint32_t done = 0; done < kRate; done += kBlock) read(block.data(), std::min(kBlock, kRate - done));
    return std::chrono::duration<double>(BenchClock::now() - t0).count();
}

void BM_AudioMix64Sounds(benchmark::State& state) {
    const std::string tone = ToneFile();
    zorv::audio::AudioEngine ours;
    zorv::audio::AudioEngineConfig config;
    config.noDevice = true;
    if (!ours.Initialize(config)) {
        state.SkipWithError("AudioEngine did not start");
        return;
    }
    zorv::audio::AudioPlayParams params;
    // The tone lasts one second but the loop below mixes many, so without looping the later
    // iterations would time silence.
    params.looping = true;
    params.volume = 0.1f;
    const zorv::audio::AudioClipHandle clip = ours.LoadClip({tone, false});
    for (int i = 0; i < kSounds; ++i) {
        // Cycles through buses 1, 2 and 3, which get 22, 21 and 21 sounds.
        params.bus = static_cast<uint8_t>(1 + i % 3);
        ours.Play(clip, params);
    }

    ma_engine_config baseConfig = ma_engine_config_init();
    // With no device to take them from, miniaudio needs the channel count and sample rate set
    // here.
    baseConfig.noDevice = MA_TRUE;
    baseConfig.channels = 2;
    baseConfig.sampleRate = kRate;
    ma_engine base;
    if (ma_engine_init(&baseConfig, &base) != MA_SUCCESS) {
        state.SkipWithError("miniaudio engine did not start");
        return;
    }
    // Sized once and never grown, because an initialised ma_sound is linked into the engine's node
    // graph by address and must not move.
    std::vector<ma_sound> sounds(kSounds);
    for (ma_sound& sound : sounds) {
        // Decoding happens at load, which keeps it out of the timed loop.
        ma_sound_init_from_file(&base, tone.c_str(), MA_SOUND_FLAG_DECODE, nullptr, nullptr, &sound);
        ma_sound_set_looping(&sound, MA_TRUE);
        ma_sound_set_volume(&sound, 0.1f);
        ma_sound_set_spatialization_enabled(&sound, MA_FALSE);
        ma_sound_start(&sound);
    }

    std::vector<float> block(kBlock * 2);
    double oursSeconds = 0.0, baseSeconds = 0.0;
    for (auto _ : state) {
        const double a = MixOneSecond([&](float* out, uint32_t n) { ours.ReadFrames(out, n); }, block);
        const double b = MixOneSecond(
            [&](float* out, uint32_t n) { ma_engine_read_pcm_frames(&base, out, n, nullptr); }, block);
        oursSeconds += a;
        baseSeconds += b;
        // Only our time becomes the benchmark's reported time; miniaudio's shows up just in the
        // counters.
        state.SetIterationTime(a);
    }
    // Sounds must go before the engine they are attached to.
    for (ma_sound& sound : sounds) ma_sound_uninit(&sound);
    ma_engine_uninit(&base);
    ours.Shutdown();
    // Each iteration mixes one second of output, so the iteration count is also the seconds mixed:
    // 20 runs in 0.5 s give a realtime_x of 40.
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = baseSeconds > 0 ? oursSeconds / baseSeconds : 0.0;
    state.counters["realtime_x"] = oursSeconds > 0 ? runs / oursSeconds : 0.0;
    state.counters["miniaudio_realtime_x"] = baseSeconds > 0 ? runs / baseSeconds : 0.0;
    std::error_code ec;
    fs::remove(tone, ec);
}
BENCHMARK(BM_AudioMix64Sounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
