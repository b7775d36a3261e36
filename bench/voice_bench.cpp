// Voice figures: Opus encode plus decode of one 20 ms voice frame through the
// voice codec, next to the same two libopus calls made directly with the same
// settings. "ratio" is ours over libopus alone; "realtime_x" is 20 ms of voice
// over the time one frame takes.

#include <benchmark/benchmark.h>

#include <opus.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/VoiceCodec.h"

namespace {

using BenchClock = std::chrono::steady_clock;
using zorv::audio::kMaxVoiceFrameBytes;
using zorv::audio::kVoiceFrameSamples;
using zorv::audio::kVoiceSampleRate;

constexpr uint32_t kFrames = 50;

// One second of a voice-like signal: two partials with a slow tremolo.
std::vector<float> Speech() {
    std::vector<float> out(kFrames * kVoiceFrameSamples);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kVoiceSampleRate;
        out[i] = static_cast<float>((0.3 * std::sin(6.283185307 * 180.0 * t) + 0.15 * std::sin(6.283185307 * 720.0 * t)) *
                                    (0.6 + 0.4 * std::sin(6.283185307 * 3.0 * t)));
    }
    return out;
}

void BM_VoiceFrameEncodeDecode(benchmark::State& state) {
    const std::vector<float> speech = Speech();
    zorv::audio::OpusVoiceCodec encoder;
    zorv::audio::OpusVoiceCodec decoder;

    int error = 0;
    OpusEncoder* baseEncoder = opus_encoder_create(kVoiceSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    OpusDecoder* baseDecoder = opus_decoder_create(kVoiceSampleRate, 1, &error);
    if (!baseEncoder || !baseDecoder) {
        state.SkipWithError("libopus could not create its codec");
        return;
    }
    opus_encoder_ctl(baseEncoder, OPUS_SET_BITRATE(24000));
    opus_encoder_ctl(baseEncoder, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(baseEncoder, OPUS_SET_PACKET_LOSS_PERC(10));
    opus_encoder_ctl(baseEncoder, OPUS_SET_COMPLEXITY(5));
    opus_encoder_ctl(baseEncoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));

    std::vector<uint8_t> packet;
    packet.reserve(kMaxVoiceFrameBytes);
    uint8_t basePacket[kMaxVoiceFrameBytes];
    float out[kVoiceFrameSamples];
    double oursSeconds = 0.0, baseSeconds = 0.0;
    uint32_t frame = 0;
    auto ours = [&](const float* in) {
        const auto start = BenchClock::now();
        packet.clear();
        const size_t n = encoder.Encode(in, packet);
        const bool decoded = decoder.Decode(packet.data(), n, out);
        benchmark::DoNotOptimize(decoded);
        return std::chrono::duration<double>(BenchClock::now() - start).count();
    };
    auto base = [&](const float* in) {
        const auto start = BenchClock::now();
        const opus_int32 m = opus_encode_float(baseEncoder, in, kVoiceFrameSamples, basePacket,
                                               static_cast<opus_int32>(kMaxVoiceFrameBytes));
        const int samples = opus_decode_float(baseDecoder, basePacket, m, out, kVoiceFrameSamples, 0);
        benchmark::DoNotOptimize(samples);
        return std::chrono::duration<double>(BenchClock::now() - start).count();
    };
    for (auto _ : state) {
        const float* in = speech.data() + (frame % kFrames) * kVoiceFrameSamples;
        // The second of two runs over the same frame finds it in cache: take turns going first.
        double a, b;
        if (frame++ % 2 == 0) {
            a = ours(in);
            b = base(in);
        } else {
            b = base(in);
            a = ours(in);
        }
        oursSeconds += a;
        baseSeconds += b;
        state.SetIterationTime(a);
    }
    opus_encoder_destroy(baseEncoder);
    opus_decoder_destroy(baseDecoder);
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = baseSeconds > 0 ? oursSeconds / baseSeconds : 0.0;
    state.counters["frame_us"] = runs > 0 ? oursSeconds / runs * 1e6 : 0.0;
    state.counters["realtime_x"] = oursSeconds > 0 ? 0.020 * runs / oursSeconds : 0.0;
}
BENCHMARK(BM_VoiceFrameEncodeDecode)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
