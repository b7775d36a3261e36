// Voice sessions joined by fake transports: a client's tone goes through a
// dedicated server's relay into another client's mix and comes out as the
// same tone; channels, frame sizes, talking windows and the mute resend.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "app/voice/VoiceSession.h"
#include "audio/AudioEngine.h"
#include "audio/VoiceChat.h"
#include "net/NetworkManager.h"
#include "net/VoicePayloads.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/FakeTransport.h"

namespace zorv::app {
namespace {

using test::FakeTransport;

// A server with clients 1 and 2; each client's link to it is a pair of fake
// transports that Pump() carries Voice messages across.
class VoiceNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        server.transport = Attach(server.network);
        ASSERT_TRUE(server.network.StartServer(1));
        server.transport->newConnections = {1, 2};
        server.transport->Deliver(1, net::MessageType::ConnReq);
        server.transport->Deliver(2, net::MessageType::ConnReq);
        server.network.Update(0.01);
        for (uint8_t i = 0; i < 2; ++i) {
            clients[i].transport = Attach(clients[i].network);
            ASSERT_TRUE(clients[i].network.Connect("10.0.0.1", 1));
            clients[i].transport->Deliver(1, net::MessageType::ConnAcc, {static_cast<uint8_t>(i + 1)});
            clients[i].network.Update(0.01);
            ASSERT_EQ(clients[i].network.GetConnectionState(1), net::ConnectionState::Connected);
        }
        Drop();
    }

    struct Node {
        net::NetworkManager network;
        FakeTransport* transport = nullptr;
    };

    static FakeTransport* Attach(net::NetworkManager& network) {
        auto owned = std::make_unique<FakeTransport>();
        FakeTransport* raw = owned.get();
        network.Initialize(net::NetworkConfig{}, std::move(owned));
        return raw;
    }

    void Drop() {
        (void)server.transport->TakeSent();
        for (Node& c : clients) (void)c.transport->TakeSent();
    }

    // Voice messages from each client to the server, and back; counts the frames carried.
    void Pump(float dt) {
        for (uint32_t i = 0; i < 2; ++i) {
            for (const FakeTransport::Sent& s : clients[i].transport->TakeSent()) {
                if (s.message.type != static_cast<uint8_t>(net::MessageType::Voice)) continue;
                server.transport->Deliver(i + 1, net::MessageType::Voice, s.message.payload);
                if (s.reliable) ++reliableToServer;
            }
        }
        server.network.Update(dt);
        for (const FakeTransport::Sent& s : server.transport->TakeSent()) {
            if (s.message.type != static_cast<uint8_t>(net::MessageType::Voice)) continue;
            clients[s.id - 1].transport->Deliver(1, net::MessageType::Voice, s.message.payload);
        }
        for (Node& c : clients) c.network.Update(dt);
    }

    test::CapturedLog log;
    Node server;
    Node clients[2];
    int reliableToServer = 0;
};

// Amplitude of the `hz` component of a mono signal.
double Component(const std::vector<float>& signal, double hz, double rate) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < signal.size(); ++i) {
        const double phase = 2.0 * M_PI * hz * static_cast<double>(i) / rate;
        re += signal[i] * std::cos(phase);
        im += signal[i] * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(signal.size());
}

TEST_F(VoiceNetwork, AToneSentByOneClientComesOutOfTheOthersMix) {
    VoiceSession relay(server.network, nullptr, net::VoiceRelayConfig{});
    EXPECT_EQ(log.Count("Voice: relay (no audio)"), 1u);
    audio::VoiceChat talkerVoice(nullptr);
    talkerVoice.gate.openMic = true;
    VoiceSession talker(clients[0].network, &talkerVoice, net::VoiceRelayConfig{});
    audio::AudioEngine mix;
    audio::AudioEngineConfig config;
    config.noDevice = true;
    ASSERT_TRUE(mix.Initialize(config));
    audio::VoiceChat listenerVoice(&mix);
    VoiceSession listener(clients[1].network, &listenerVoice, net::VoiceRelayConfig{});
    EXPECT_EQ(log.Count("Voice: client (microphone off until voice is turned on)"), 2u);

    const size_t frames = 100;
    std::vector<float> heard;
    std::vector<float> block(882 * 2);
    for (size_t f = 0; f < frames; ++f) {
        float tone[audio::kVoiceFrameSamples];
        for (uint32_t i = 0; i < audio::kVoiceFrameSamples; ++i)
            tone[i] = 0.4f * std::sin(6.2831853f * 440.0f * static_cast<float>(f * audio::kVoiceFrameSamples + i) /
                                      audio::kVoiceSampleRate);
        talkerVoice.microphone.InjectSamples(tone, audio::kVoiceFrameSamples);
        talkerVoice.Update(0.02f);
        Pump(0.02f);
        for (VoiceSession* s : {&relay, &talker, &listener}) s->Update(0.02f);
        listenerVoice.Update(0.02f);
        // 20 ms of the 44.1 kHz stereo mix, kept as mono.
        const uint32_t read = mix.ReadFrames(block.data(), 882);
        for (uint32_t i = 0; i < read; ++i) heard.push_back(block[2 * i]);
    }
    EXPECT_EQ(talker.FramesSent(), frames);
    EXPECT_EQ(relay.GetRelay()->framesIn, frames);
    EXPECT_EQ(relay.GetRelay()->framesOut, frames);  // the talker never hears itself
    EXPECT_EQ(listener.FramesReceived(), frames);
    EXPECT_EQ(listener.GetTalkingPeers(0.3f), std::vector<uint32_t>{1});
    EXPECT_EQ(listenerVoice.GetStats().framesConcealed, 0u);
    EXPECT_EQ(talker.FramesReceived(), 0u);

    // The second half of what the listener's mix rendered is the talker's tone.
    const std::vector<float> tail(heard.begin() + static_cast<long>(heard.size() / 2), heard.end());
    const double at440 = Component(tail, 440.0, 44100.0);
    EXPECT_NEAR(at440, 0.4, 0.1);
    EXPECT_LT(Component(tail, 1000.0, 44100.0), at440 / 20.0);
    EXPECT_LT(Component(tail, 220.0, 44100.0), at440 / 20.0);

    // Silent for more than 10 s: the speaker's talker and its stream are given up.
    ASSERT_TRUE(listenerVoice.HasTalker(1));
    listener.Update(10.5f);
    EXPECT_FALSE(listenerVoice.HasTalker(1));
    EXPECT_FALSE(listener.IsTalking(1, 100.0f));
}

TEST_F(VoiceNetwork, ChannelsSizesTalkingWindowsAndMutes) {
    VoiceSession relay(server.network, nullptr, net::VoiceRelayConfig{});
    VoiceSession client(clients[0].network, nullptr, net::VoiceRelayConfig{});
    EXPECT_EQ(client.GetChannels(), 6);
    struct Case {
        int mask;
        uint8_t channels;
    };
    for (const Case& c : {Case{0, 2}, Case{13, 5}, Case{1, 1}, Case{8, 2}}) {
        client.SetChannels(c.mask);
        EXPECT_EQ(client.GetChannels(), c.channels) << c.mask;
    }

    std::vector<uint8_t> opus(401, 7);
    client.OnLocalEncodedFrame(1, opus.data(), 401);
    EXPECT_EQ(client.FramesSent(), 0u);
    client.OnLocalEncodedFrame(2, opus.data(), 400);
    EXPECT_EQ(client.FramesSent(), 1u);
    Pump(0.0f);
    EXPECT_EQ(relay.GetRelay()->framesIn, 1u);
    EXPECT_EQ(relay.GetRelay()->framesOut, 1u);

    // Heard now: talking within 0.3 s, not after 0.31 s; forgotten after 10 s.
    net::RelayedVoiceFrame frame;
    frame.speakerId = 9;
    frame.data = opus.data();
    frame.size = 10;
    client.OnVoiceFrame(frame);
    client.Update(0.3f);
    EXPECT_TRUE(client.IsTalking(9, 0.3f));
    client.Update(0.01f);
    EXPECT_FALSE(client.IsTalking(9, 0.3f));
    EXPECT_TRUE(client.IsTalking(9, 1.0f));
    client.Update(10.0f);
    EXPECT_FALSE(client.IsTalking(9, 100.0f));

    // A mute goes to the server reliably, and again after every admission.
    client.SetPeerMuted(7, true);
    client.OnVoiceFrame([&] {
        net::RelayedVoiceFrame muted = frame;
        muted.speakerId = 7;
        return muted;
    }());
    EXPECT_EQ(client.FramesMuted(), 1u);
    Pump(0.0f);
    EXPECT_EQ(reliableToServer, 1);
    ASSERT_NE(relay.GetRelay()->FindPeer(1), nullptr);
    EXPECT_TRUE(relay.GetRelay()->FindPeer(1)->mutedSpeakers.count(7));
    clients[0].transport->Deliver(1, net::MessageType::ConnAcc, {1});  // a new admission
    clients[0].network.Update(0.0);
    client.Update(0.0f);
    Pump(0.0f);
    EXPECT_EQ(reliableToServer, 2);
    client.SetPeerMuted(7, false);
    Pump(0.0f);
    EXPECT_FALSE(relay.GetRelay()->FindPeer(1)->mutedSpeakers.count(7));
}

}  // namespace
}  // namespace zorv::app
