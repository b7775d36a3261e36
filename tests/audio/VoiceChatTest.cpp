// The voice chat engine: the gate, sequence numbering, the loopback heard
// through the mix, the talker pump's pacing and idle reset, and running
// without an audio engine.

#include <cmath>

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "audio/VoiceChat.h"
#include "audio/VoiceTalker.h"
#include "tests/audio/AudioTestSupport.h"

namespace zorv::audio {
namespace {

VoiceFrame Filled(float value) {
    VoiceFrame frame;
    frame.fill(value);
    return frame;
}

// A constant frame at a level in dBFS.
VoiceFrame AtDb(float db) { return Filled(std::pow(10.0f, db / 20.0f)); }

TEST(VoiceGate, OpenMicHangoverPushToTalkAndGain) {
    VoiceGate gate;
    gate.openMic = true;
    VoiceFrame loud = AtDb(-44.9f);
    EXPECT_TRUE(gate.Process(loud));
    for (int i = 0; i < 20; ++i) {
        VoiceFrame quiet = AtDb(-60.0f);
        EXPECT_TRUE(gate.Process(quiet)) << i;
    }
    VoiceFrame quiet = AtDb(-60.0f);
    EXPECT_FALSE(gate.Process(quiet));
    EXPECT_NEAR(gate.levelDb, -60.0f, 0.01f);

    gate.openMic = false;
    gate.pushToTalk = true;
    VoiceFrame silent = Filled(0.0f);
    EXPECT_TRUE(gate.Process(silent));
    EXPECT_EQ(gate.levelDb, -96.0f);

    struct Case {
        float gain, in, out;
    };
    for (const Case& c : {Case{2.0f, 0.7f, 1.0f}, Case{2.0f, -0.8f, -1.0f}, Case{1.0f, 1.5f, 1.5f}, Case{0.5f, 0.5f, 0.25f}}) {
        gate.inputGain = c.gain;
        VoiceFrame frame = Filled(c.in);
        (void)gate.Process(frame);
        EXPECT_EQ(frame[0], c.out) << c.gain << " " << c.in;
    }
}

// A sine at 16 kHz, `frames` whole frames long.
std::vector<float> Tone(float hz, float amplitude, size_t frames) {
    std::vector<float> out(frames * kVoiceFrameSamples);
    for (size_t i = 0; i < out.size(); ++i) out[i] = amplitude * std::sin(6.2831853f * hz * i / kVoiceSampleRate);
    return out;
}

TEST(VoiceChat, SequencesRunForEveryCapturedFrameAndOnlyGatedFramesAreSent) {
    VoiceChat voice(nullptr);
    voice.gate.openMic = true;
    std::vector<uint16_t> sent;
    voice.SetEncodedFrameCallback([&](uint16_t sequence, const uint8_t* data, size_t size) {
        ASSERT_NE(data, nullptr);
        ASSERT_GT(size, 0u);
        sent.push_back(sequence);
    });
    const std::vector<float> loud = Tone(440.0f, 0.5f, 1);
    // In two halves: the capture queue holds at most a second.
    const std::vector<float> silence(kVoiceFrameSamples * 71, 0.0f);
    voice.microphone.InjectSamples(loud.data(), kVoiceFrameSamples);
    voice.Update(0.02f);
    voice.microphone.InjectSamples(silence.data(), kVoiceFrameSamples * 35);
    voice.Update(0.02f);
    voice.microphone.InjectSamples(silence.data(), kVoiceFrameSamples * 36);
    voice.Update(0.02f);  // 20 hangover frames went out, the other 51 did not
    voice.microphone.InjectSamples(loud.data(), kVoiceFrameSamples);
    voice.Update(0.02f);
    ASSERT_EQ(sent.size(), 22u);
    EXPECT_EQ(sent[0], 0);
    EXPECT_EQ(sent[20], 20);
    EXPECT_EQ(sent[21], 72);  // 51 frames silent between the two sends
    const VoiceChatStats stats = voice.GetStats();
    EXPECT_EQ(stats.framesCaptured, 73u);
    EXPECT_EQ(stats.framesSent, 22u);
    EXPECT_GT(stats.bytesSent, 22u);
    EXPECT_TRUE(stats.transmitting);

    // The transmit switch stops the callback, not the counting.
    voice.transmitEnabled = false;
    voice.microphone.InjectSamples(loud.data(), kVoiceFrameSamples);
    voice.Update(0.02f);
    EXPECT_EQ(sent.size(), 22u);
    EXPECT_EQ(voice.GetStats().framesSent, 23u);

    EXPECT_TRUE(voice.SetMicrophone(false, ""));
    EXPECT_EQ(voice.gate.levelDb, -96.0f);
}

TEST(VoiceChat, NetworkFramesOutsideTheSizeLimitAreIgnored) {
    VoiceChat voice(nullptr);
    std::vector<uint8_t> bytes(401, 1);
    voice.PushNetworkFrame(5, 0, bytes.data(), 0);
    voice.PushNetworkFrame(5, 0, bytes.data(), 401);
    voice.PushNetworkFrame(5, 0, nullptr, 10);
    EXPECT_FALSE(voice.HasTalker(5));
    EXPECT_EQ(voice.GetStats().packetsReceived, 0u);
    voice.PushNetworkFrame(5, 0, bytes.data(), 400);
    EXPECT_TRUE(voice.HasTalker(5));
    EXPECT_EQ(voice.GetStats().packetsReceived, 1u);
}

class VoiceChatMixTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.Initialize(test::OfflineConfig())); }

    test::CapturedLog log;
    AudioEngine engine;
};

TEST_F(VoiceChatMixTest, LoopbackIsHeardThroughTheMixWhileNothingIsTransmitted) {
    VoiceChat voice(&engine);
    voice.gate.openMic = true;
    voice.transmitEnabled = false;
    bool called = false;
    voice.SetEncodedFrameCallback([&](uint16_t, const uint8_t*, size_t) { called = true; });
    voice.SetLoopback(true, 0);
    const std::vector<float> tone = Tone(440.0f, 0.5f, 25);
    float peak = 0.0f;
    for (size_t f = 0; f < 25; ++f) {
        voice.microphone.InjectSamples(tone.data() + f * kVoiceFrameSamples, kVoiceFrameSamples);
        voice.Update(0.02f);
        peak = std::max(peak, test::RenderPeak(engine, 882));  // 20 ms of the 44.1 kHz mix
    }
    EXPECT_FALSE(called);
    ASSERT_TRUE(voice.HasTalker(kLoopbackTalkerId));
    EXPECT_EQ(voice.FindTalker(kLoopbackTalkerId)->jitter.TargetDepth(), 1u);
    EXPECT_GT(voice.GetStats().framesPlayed, 20u);
    // The decoded voice reaches the Dialogue bus near its own level.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.8f);

    voice.SetLoopback(false, 10);
    EXPECT_FALSE(voice.HasTalker(kLoopbackTalkerId));
}

TEST_F(VoiceChatMixTest, PumpPacesByElapsedTimeAndTheQueuedAudio) {
    VoiceChat voice(&engine);
    OpusVoiceCodec encoder;
    const std::vector<float> tone = Tone(300.0f, 0.4f, 64);
    uint16_t next = 0;
    auto send = [&](uint32_t count) {
        for (uint32_t i = 0; i < count; ++i, ++next) {
            std::vector<uint8_t> packet;
            ASSERT_GT(encoder.Encode(tone.data() + (next % 64) * kVoiceFrameSamples, packet), 0u);
            voice.PushNetworkFrame(3, next, packet.data(), packet.size());
        }
    };
    send(30);
    const VoiceTalker* talker = voice.FindTalker(3);
    ASSERT_NE(talker, nullptr);
    ASSERT_NE(talker->stream, 0u);
    voice.Update(0.0f);  // the first pump after the start produces one frame
    EXPECT_EQ(voice.GetStats().framesPlayed, 1u);
    EXPECT_EQ(engine.GetStreamQueuedFrames(talker->stream), 320u);

    struct Case {
        float dt;
        uint32_t queued;  // the stream's fill before the pump
        uint64_t produced;
    };
    // 50 ms with 1000 queued: two frames; with 2000 queued one fewer; a
    // one-second stall is capped at eight.
    const Case cases[] = {{0.05f, 1000, 2}, {0.05f, 2000, 1}, {1.0f, 0, 8}};
    for (const Case& c : cases) {
        engine.DestroyStream(talker->stream);
        const_cast<VoiceTalker*>(talker)->stream = engine.CreateStream(kVoiceSampleRate, 3, false);
        const_cast<VoiceTalker*>(talker)->playClock = 0.0;
        std::vector<float> fill(c.queued, 0.0f);
        if (c.queued) (void)engine.WriteStream(talker->stream, fill.data(), c.queued);
        send(10);
        const uint64_t before = voice.GetStats().framesPlayed;
        voice.Update(c.dt);
        EXPECT_EQ(voice.GetStats().framesPlayed - before, c.produced) << c.dt << " " << c.queued;
    }

    // 10 ms with an empty stream right after a whole frame: one frame now, 10 ms kept.
    engine.DestroyStream(talker->stream);
    const_cast<VoiceTalker*>(talker)->stream = engine.CreateStream(kVoiceSampleRate, 3, false);
    const_cast<VoiceTalker*>(talker)->playClock = 0.0;
    uint64_t before = voice.GetStats().framesPlayed;
    voice.Update(0.01f);
    EXPECT_EQ(voice.GetStats().framesPlayed - before, 1u);
    EXPECT_NEAR(talker->playClock, 0.01, 1e-9);
}

TEST(VoiceChat, ASilentTalkerConcealsThenFallsIdleAndWorksWithoutAudio) {
    VoiceChat voice(nullptr);
    OpusVoiceCodec encoder;
    const std::vector<float> tone = Tone(300.0f, 0.4f, 3);
    for (uint16_t s = 0; s < 3; ++s) {
        std::vector<uint8_t> packet;
        ASSERT_GT(encoder.Encode(tone.data() + s * kVoiceFrameSamples, packet), 0u);
        voice.PushNetworkFrame(9, s, packet.data(), packet.size());
    }
    const VoiceTalker* talker = voice.FindTalker(9);
    ASSERT_TRUE(talker->jitter.IsPlaying());
    EXPECT_EQ(talker->stream, 0u);
    // A float 0.02 is a hair under 20 ms: five pumps make four frames, the
    // three that arrived and one concealed in place of sequence 3.
    for (int i = 0; i < 5; ++i) voice.Update(0.02f);
    EXPECT_EQ(voice.GetStats().framesPlayed, 4u);
    EXPECT_EQ(voice.GetStats().framesConcealed, 1u);
    EXPECT_EQ(talker->jitter.NextSequence(), 4);
    // Concealment continues until 0.25 s after the last frame, then the talker resets.
    int pumps = 0;
    while (talker->jitter.IsPlaying() && pumps < 100) {
        voice.Update(0.02f);
        ++pumps;
    }
    EXPECT_FALSE(talker->jitter.IsPlaying());
    // Frames keep coming until the clock passes 0.25 s after the last arrival.
    EXPECT_EQ(voice.GetStats().framesPlayed, 11u);
    EXPECT_EQ(voice.GetStats().framesConcealed, 8u);
    EXPECT_TRUE(voice.HasTalker(9));

    voice.SetVolume(-1.0f);
    EXPECT_EQ(voice.GetVolume(), 0.0f);
}

}  // namespace
}  // namespace zorv::audio
