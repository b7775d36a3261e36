// The Opus voice codec: a sine survives the round trip (checked by energy and
// correlation, since Opus bytes differ between builds), bad input is refused,
// and concealment continues the signal.

#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "audio/VoiceCodec.h"

namespace zorv::audio {
namespace {

std::vector<float> Sine(float hz, float amplitude, size_t count) {
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / kVoiceSampleRate);
    return out;
}

// Signal-to-noise ratio in dB of `decoded` against `reference` delayed by `delay`.
double SnrDb(const std::vector<float>& reference, const std::vector<float>& decoded, size_t delay, size_t from) {
    double signal = 0.0, noise = 0.0;
    for (size_t i = from; i + delay < decoded.size(); ++i) {
        signal += double(reference[i]) * reference[i];
        const double e = double(decoded[i + delay]) - reference[i];
        noise += e * e;
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-12));
}

// The codec delay that best lines the decoded signal up with the input.
size_t BestDelay(const std::vector<float>& reference, const std::vector<float>& decoded) {
    size_t best = 0;
    double bestScore = -1e30;
    for (size_t d = 0; d < 640; ++d) {
        double score = 0.0;
        for (size_t i = 3200; i + d < decoded.size() && i < 9600; ++i) score += double(reference[i]) * decoded[i + d];
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

TEST(VoiceCodec, SineRoundTripKeepsItsEnergyAndShape) {
    const size_t frames = 50;
    const std::vector<float> input = Sine(440.0f, 0.5f, frames * kVoiceFrameSamples);
    OpusVoiceCodec encoder;
    OpusVoiceCodec decoder;
    std::vector<float> output(input.size());
    std::vector<uint8_t> packet;
    size_t totalBytes = 0;
    for (size_t f = 0; f < frames; ++f) {
        packet.clear();
        const size_t n = encoder.Encode(input.data() + f * kVoiceFrameSamples, packet);
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, kMaxVoiceFrameBytes);
        ASSERT_EQ(packet.size(), n);
        totalBytes += n;
        ASSERT_TRUE(decoder.Decode(packet.data(), n, output.data() + f * kVoiceFrameSamples));
    }
    EXPECT_TRUE(encoder.HasEncoder());
    EXPECT_FALSE(encoder.HasDecoder());
    EXPECT_TRUE(decoder.HasDecoder());
    EXPECT_FALSE(decoder.HasEncoder());
    // About 24 kbit/s: 60 bytes per 20 ms, with room for the rate control.
    EXPECT_LT(totalBytes / frames, 120u);

    const size_t delay = BestDelay(input, output);
    EXPECT_GT(SnrDb(input, output, delay, 3200), 10.0) << "delay " << delay;
    double inEnergy = 0.0, outEnergy = 0.0;
    for (size_t i = 3200; i < input.size(); ++i) {
        inEnergy += double(input[i]) * input[i];
        outEnergy += double(output[i]) * output[i];
    }
    EXPECT_NEAR(outEnergy / inEnergy, 1.0, 0.2);
}

TEST(VoiceCodec, AppendsToTheOutputAndRefusesBadInput) {
    OpusVoiceCodec codec;
    const std::vector<float> frame = Sine(300.0f, 0.3f, kVoiceFrameSamples);
    std::vector<uint8_t> out{1, 2, 3};
    const size_t n = codec.Encode(frame.data(), out);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(out.size(), 3 + n);
    EXPECT_EQ(out[0], 1);

    std::vector<float> decoded(kVoiceFrameSamples, 7.0f);
    OpusVoiceCodec decoder;
    EXPECT_FALSE(decoder.Decode(out.data() + 3, 0, decoded.data()));
    EXPECT_TRUE(decoder.HasDecoder());  // created even though nothing was decoded
    std::vector<uint8_t> tooLong(kMaxVoiceFrameBytes + 1, 0);
    EXPECT_FALSE(decoder.Decode(tooLong.data(), tooLong.size(), decoded.data()));
    // A packet whose table-of-contents byte asks for 60 ms frames cannot fill 20 ms.
    const std::vector<uint8_t> wrongLength{0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(decoder.Decode(wrongLength.data(), wrongLength.size(), decoded.data()));
    EXPECT_TRUE(decoder.Decode(out.data() + 3, n, decoded.data()));
    EXPECT_TRUE(decoder.IsAvailable());
}

TEST(VoiceCodec, ConcealmentContinuesAndAResetForgetsTheHistory) {
    const std::vector<float> input = Sine(440.0f, 0.5f, 20 * kVoiceFrameSamples);
    OpusVoiceCodec encoder;
    OpusVoiceCodec decoder;
    std::vector<float> frame(kVoiceFrameSamples);
    std::vector<uint8_t> packet;
    for (size_t f = 0; f < 20; ++f) {
        packet.clear();
        ASSERT_GT(encoder.Encode(input.data() + f * kVoiceFrameSamples, packet), 0u);
        ASSERT_TRUE(decoder.Decode(packet.data(), packet.size(), frame.data()));
    }
    auto energy = [](const std::vector<float>& v) {
        return std::inner_product(v.begin(), v.end(), v.begin(), 0.0);
    };
    ASSERT_TRUE(decoder.Conceal(frame.data()));
    EXPECT_GT(energy(frame), 1.0);  // the lost frame is filled from the history, not silence
    decoder.ResetDecoder();
    ASSERT_TRUE(decoder.Conceal(frame.data()));
    EXPECT_LT(energy(frame), 0.01);

    // The base class's concealment is silence.
    struct Silent final : VoiceCodec {
        size_t Encode(const float*, std::vector<uint8_t>&) override { return 0; }
        bool Decode(const uint8_t*, size_t, float*) override { return false; }
        uint32_t MaxEncodedBytes() const override { return 1; }
    } silent;
    std::fill(frame.begin(), frame.end(), 1.0f);
    EXPECT_TRUE(silent.Conceal(frame.data()));
    EXPECT_EQ(energy(frame), 0.0);
}

}  // namespace
}  // namespace zorv::audio
