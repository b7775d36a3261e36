// The voice relay on a server with three connected clients over a fake
// transport: validation, routing by channel, team and distance, mutes, the
// rate limit, blocked speakers, the listen-server host, and the payload reader.

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "FakeTransport.h"
#include "net/NetworkManager.h"
#include "net/VoiceRelay.h"
#include "tests/core/CapturedLog.h"

namespace zorv::net {
namespace {

using test::Bytes;
using test::FakeTransport;

// Lays out a voice frame as a client sends it: a 6-byte header (kind 0, channel mask, then
// sequence and size as little-endian 16-bit values) followed by the audio bytes. The declared size
// and the number of bytes carried are separate arguments so that a test can make them disagree.
// Audio byte i holds i + 1 cut to 8 bits, so its value tells where it came from.
Bytes ClientFrame(std::uint8_t channels, std::uint16_t sequence, std::uint16_t declared, std::size_t carried) {
    Bytes out{0, channels, static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(sequence >> 8),
              static_cast<std::uint8_t>(declared), static_cast<std::uint8_t>(declared >> 8)};
    for (std::size_t i = 0; i < carried; ++i) out.push_back(static_cast<std::uint8_t>(i + 1));
    return out;
}

NetMessage Message(Bytes payload) {
    NetMessage m(MessageType::Voice);
    m.writeBuffer = std::move(payload);
    m.Finalize();
    return m;
}

class VoiceRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<FakeTransport>();
        // The network takes ownership of the transport two lines down, so this plain pointer is
        // kept beforehand. It is valid only as long as the network holds the object.
        transport = owned.get();
        network.Initialize(NetworkConfig{}, std::move(owned));
        ASSERT_TRUE(network.StartServer(1));
        transport->newConnections = {1, 2, 3, 4};
        // Connection 4 is announced but sends no ConnReq, which leaves it in Connecting. The
        // validation test needs such a connection: known to the network, yet not allowed to use
        // voice.
        for (std::uint32_t id : {1u, 2u, 3u}) transport->Deliver(id, MessageType::ConnReq);
        network.Update(0.01);
        ASSERT_EQ(network.GetConnectedCount(), 3u);
        ASSERT_EQ(network.GetConnectionState(4), ConnectionState::Connecting);
        (void)transport->TakeSent();
    }

    // Who received a relayed frame, with what route.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> Delivered() {
        // TakeSent hands over the messages and clears them, so each call reports just what was
        // relayed since the previous one. On the way it checks that each message parses as a
        // relayed frame and was sent unreliably. A test that sent something else must read
        // TakeSent itself.
        std::vector<std::pair<std::uint32_t, std::uint8_t>> out;
        for (const FakeTransport::Sent& s : transport->TakeSent()) {
            std::optional<RelayedVoiceFrame> frame = ParseRelayedVoiceFrame(s.message.payload);
            EXPECT_TRUE(frame);
            EXPECT_FALSE(s.reliable);
            if (frame) out.push_back({s.id, frame->route});
        }
        return out;
    }

    // The order of these members matters: the relay is built from the network, so it has to come
    // after it. Destruction runs in reverse, so the relay goes first, then the network with its
    // transport, and the log capture last.
    test::CapturedLog log;
    FakeTransport* transport = nullptr;
    NetworkManager network;
    VoiceRelay relay{network, VoiceRelayConfig{}};
};

TEST_F(VoiceRelayTest, ValidationCountsEveryRefusal) {
    struct Case {
        const char* name;
        std::uint32_t from;
        Bytes payload;
        // A pointer to member lets each row name the counter that must move, so one loop can serve
        // different kinds of refusal.
        std::uint64_t VoiceRelay::*counter;
    };
    const Case cases[] = {
        {"no known channel bit", 1, ClientFrame(8, 0, 3, 3), &VoiceRelay::droppedMalformed},
        {"size says 10, 11 follow", 1, ClientFrame(1, 0, 10, 11), &VoiceRelay::droppedMalformed},
        {"size 0", 1, ClientFrame(1, 0, 0, 0), &VoiceRelay::droppedMalformed},
        {"size 401", 1, ClientFrame(1, 0, 401, 401), &VoiceRelay::droppedMalformed},
        {"short header", 1, Bytes{0, 1, 0}, &VoiceRelay::droppedMalformed},
        {"empty", 1, Bytes{}, &VoiceRelay::droppedMalformed},
        {"relayed type from a client", 1, Bytes{2, 0, 0, 0, 0}, &VoiceRelay::droppedMalformed},
        {"mute of 7 bytes", 1, Bytes{1, 5, 0, 0, 0, 1, 0}, &VoiceRelay::droppedMalformed},
        {"mute from a connecting client", 4, Bytes{1, 5, 0, 0, 0, 1}, &VoiceRelay::droppedUnknown},
        {"frame from an unknown connection", 9, ClientFrame(1, 0, 3, 3), &VoiceRelay::droppedUnknown},
    };
    for (const Case& c : cases) {
        // The relay is shared by all rows, so counters add up. Comparing with the value just
        // before the call keeps each row independent of its position in the table.
        const std::uint64_t before = relay.*c.counter;
        relay.OnMessage(c.from, Message(c.payload));
        EXPECT_EQ(relay.*c.counter, before + 1) << c.name;
    }
    // Refused messages must not count as accepted frames or reach a listener. This is checked once
    // for the whole table, before the first valid frame is sent.
    EXPECT_EQ(relay.framesIn, 0u);
    EXPECT_TRUE(transport->TakeSent().empty());

    relay.OnMessage(1, Message(ClientFrame(9, 7, 400, 400)));  // mask 9: All, unknown bit ignored
    EXPECT_EQ(relay.framesIn, 1u);
    const auto sent = transport->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    // Two listeners each get a 10-byte relayed header and 400 audio bytes, and the relay counts 5
    // more bytes per message on top of the payload: 2 * 415 = 830. The size of 400 is also the
    // largest accepted, as the 401 row above is refused.
    EXPECT_EQ(relay.bytesOut, 2u * (10 + 400 + 5));
    const std::optional<RelayedVoiceFrame> frame = ParseRelayedVoiceFrame(sent[0].message.payload);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->speakerId, 1u);
    EXPECT_EQ(frame->sequence, 7);
    EXPECT_EQ(frame->size, 400);
    // The last audio byte was written as 400 cut to 8 bits, which is 400 - 256 = 144. Finding it
    // at index 399 shows that the audio was neither shortened nor shifted.
    EXPECT_EQ(frame->data[399], static_cast<std::uint8_t>(400));

}

TEST_F(VoiceRelayTest, RoutesByChannelTeamAndDistance) {
    using Route = std::vector<std::pair<std::uint32_t, std::uint8_t>>;
    // The third argument is the team: clients 1 and 2 share team 7, client 3 is on team 9. Client
    // 2 is then placed 100 away, so that only the team channel can reach it, and client 3 only by
    // proximity.
    relay.SetPeerIdentity(1, 1, 7);
    relay.SetPeerIdentity(2, 2, 7);
    relay.SetPeerIdentity(3, 3, 9);
    relay.SetPeerPosition(1, 0, 0, 0);
    relay.SetPeerPosition(2, 100, 0, 0);
    relay.SetPeerPosition(3, 25.0f, 0, 0);  // exactly the radius away
    relay.OnMessage(1, Message(ClientFrame(VoiceChannels::Team | VoiceChannels::Proximity, 1, 2, 2)));
    // Each pair is a listener and the route its frame carried: 1 for team, 2 for proximity, and 0
    // further down for All. A distance equal to the radius of 25 still counts as near.
    EXPECT_EQ(Delivered(), (Route{{2, 1}, {3, 2}}));

    relay.SetPeerPosition(3, 25.001f, 0, 0);
    relay.OnMessage(1, Message(ClientFrame(VoiceChannels::Proximity, 2, 2, 2)));
    EXPECT_TRUE(Delivered().empty());

    // Comparisons with NaN are false, so a range test written as "skip if farther than the radius"
    // would let this listener through. A position that is not a number has to count as out of
    // range, although x alone is just 1 away.
    relay.SetPeerPosition(3, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0);
    relay.OnMessage(1, Message(ClientFrame(VoiceChannels::Proximity, 3, 2, 2)));
    EXPECT_TRUE(Delivered().empty());

    // The offsets 3 and 4 give a distance of 5, well within the radius, so hearing resumes once
    // the position is finite again.
    relay.SetPeerPosition(3, 3.0f, 4.0f, 0);
    relay.OnMessage(1, Message(ClientFrame(VoiceChannels::Proximity, 4, 2, 2)));
    const auto sent = transport->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const std::optional<RelayedVoiceFrame> frame = ParseRelayedVoiceFrame(sent[0].message.payload);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->route, 2);
    // A proximity frame carries the speaker's position as three 4-byte floats after the usual 10
    // header bytes, hence 22, plus the 2 audio bytes.
    EXPECT_EQ(sent[0].message.payload.size(), 22u + 2u);
    EXPECT_EQ(frame->x, 0.0f);  // the speaker's position

    // A listener's mute stops that speaker only.
    relay.OnMessage(2, Message(Bytes{1, 1, 0, 0, 0, 1}));
    relay.OnMessage(1, Message(ClientFrame(VoiceChannels::All, 5, 2, 2)));
    EXPECT_EQ(Delivered(), (Route{{3, 0}}));
    // The same message with a last byte of 0 takes the mute back, after which both other clients
    // hear speaker 1 again.
    relay.OnMessage(2, Message(Bytes{1, 1, 0, 0, 0, 0}));
    relay.OnMessage(1, Message(ClientFrame(VoiceChannels::All, 6, 2, 2)));
    EXPECT_EQ(Delivered().size(), 2u);
}

TEST_F(VoiceRelayTest, RateLimitAndMuteListBound) {
    // No Update runs between these frames, so no tokens are refilled: the first 25 use up the full
    // allowance and the 26th is dropped.
    for (int i = 0; i < 26; ++i) relay.OnMessage(1, Message(ClientFrame(1, static_cast<std::uint16_t>(i), 1, 1)));
    EXPECT_EQ(relay.framesIn, 25u);
    EXPECT_EQ(relay.droppedRate, 1u);
    // The allowance is empty at this point, so the tokens found after this half second come from
    // refilling alone.
    for (int i = 0; i < 50; ++i) relay.Update(0.01f);
    EXPECT_FLOAT_EQ(relay.FindPeer(1)->tokens, 25.0f);  // capped, not 30

    // Ids 0 to 256 are 257 different speakers, one more than the list holds. They need not belong
    // to connected clients. Mutes do not draw on the voice tokens either, otherwise this run would
    // stop at 25.
    for (std::uint32_t s = 0; s < 257; ++s) {
        Bytes mute{1, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8), 0, 0, 1};
        relay.OnMessage(3, Message(mute));
    }
    EXPECT_EQ(relay.FindPeer(3)->mutedSpeakers.size(), 256u);
    EXPECT_FALSE(relay.FindPeer(3)->mutedSpeakers.count(256));
    // Unmuting speaker 0 frees one place, so id 256 (bytes 0, 1, 0, 0), refused a moment ago, now
    // fits. A full list refuses new entries but must still accept removals.
    relay.OnMessage(3, Message(Bytes{1, 0, 0, 0, 0, 0}));
    relay.OnMessage(3, Message(Bytes{1, 0, 1, 0, 0, 1}));
    EXPECT_TRUE(relay.FindPeer(3)->mutedSpeakers.count(256));

    // Entries of connections that are gone are forgotten.
    relay.SetPeerIdentity(50, 5, 1);
    // Setting an identity creates an entry even for an id without a connection. Update is what
    // removes it.
    relay.Update(0.01f);
    EXPECT_EQ(relay.FindPeer(50), nullptr);
}

// A blocked speaker, client or host, is heard by nobody and counted; it still
// hears others, and unblocking lets it speak again without using its tokens.
TEST_F(VoiceRelayTest, BlockedSpeakersAreCountedAndHeardByNobody) {
    std::vector<RelayedVoiceFrame> heard;
    // The sink keeps a reference to the local vector, which is destroyed before the fixture's
    // relay. The relay must therefore not deliver to the host once the test body has ended.
    relay.SetHostSink(kHostPeerId, 0, [&](const RelayedVoiceFrame& frame) { heard.push_back(frame); });
    const std::uint8_t opus[2] = {4, 5};
    EXPECT_FALSE(relay.IsPeerBlocked(7));
    EXPECT_EQ(relay.FindPeer(7), nullptr) << "asking creates no entry";
    relay.SetPeerBlocked(1, true);
    relay.SetPeerBlocked(kHostPeerId, true);
    // Thirty frames are more than the allowance of 25. If the block were checked after the rate
    // limit, 5 of them would land in droppedRate. With the host's one frame, droppedBlocked comes
    // to 31.
    for (int i = 0; i < 30; ++i) relay.OnMessage(1, Message(ClientFrame(VoiceChannels::All, 1, 2, 2)));
    relay.SubmitHostVoice(VoiceChannels::All, 1, opus, 2);
    EXPECT_EQ(relay.droppedBlocked, 31u);
    EXPECT_EQ(relay.droppedRate, 0u) << "blocked before the rate limit";
    EXPECT_EQ(relay.framesIn, 0u);
    EXPECT_TRUE(Delivered().empty());
    EXPECT_TRUE(heard.empty());

    relay.OnMessage(2, Message(ClientFrame(VoiceChannels::All, 2, 2, 2)));
    EXPECT_EQ(Delivered().size(), 2u) << "a blocked client still listens";
    EXPECT_EQ(heard.size(), 1u) << "and so does a blocked host";

    relay.SetPeerBlocked(1, false);
    relay.SetPeerBlocked(kHostPeerId, false);
    EXPECT_FALSE(relay.IsPeerBlocked(1));
    relay.OnMessage(1, Message(ClientFrame(VoiceChannels::All, 3, 2, 2)));
    relay.SubmitHostVoice(VoiceChannels::All, 4, opus, 2);
    // Accepted are one frame from client 2, one from client 1 after unblocking and one from the
    // host.
    EXPECT_EQ(relay.framesIn, 3u);
    // A full allowance of 25 less the single accepted frame. The 30 blocked ones cost nothing.
    EXPECT_FLOAT_EQ(relay.FindPeer(1)->tokens, 24.0f);
    EXPECT_EQ(relay.droppedBlocked, 31u);
}

TEST_F(VoiceRelayTest, ListenServerHostSpeaksAndListens) {
    // No sink: the host cannot speak and nothing is meant for it.
    const std::uint8_t opus[3] = {9, 8, 7};
    relay.SubmitHostVoice(VoiceChannels::All, 1, opus, 3);
    EXPECT_EQ(relay.framesIn, 0u);

    std::vector<RelayedVoiceFrame> heard;
    relay.SetHostSink(kHostPeerId, 0, [&](const RelayedVoiceFrame& frame) { heard.push_back(frame); });
    relay.SubmitHostVoice(VoiceChannels::All, 2, opus, 3);
    EXPECT_EQ(relay.framesIn, 1u);
    EXPECT_TRUE(heard.empty());  // the host never hears itself
    EXPECT_EQ(Delivered().size(), 3u);

    relay.OnMessage(2, Message(ClientFrame(VoiceChannels::All, 3, 2, 2)));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].speakerId, 2u);
    // The host's frame went to three clients. Client 2's frame went to clients 1 and 3 and to the
    // sink, so a delivery to the host counts as a frame out although it never touches the
    // transport.
    EXPECT_EQ(relay.framesOut, 3u + 3u);
    EXPECT_EQ(Delivered().size(), 2u);

    // A client that muted the host does not hear it; the host's mute works likewise.
    relay.OnMessage(1, Message(Bytes{1, 0xFE, 0xFF, 0xFF, 0xFF, 1}));
    // The mute above names id 0xFFFFFFFE in little-endian order, which is the host's id. Of the
    // three clients only 2 and 3 are left to hear it.
    relay.SubmitHostVoice(VoiceChannels::All, 4, opus, 3);
    EXPECT_EQ(Delivered().size(), 2u);
    relay.SetHostMuted(2, true);
    relay.OnMessage(2, Message(ClientFrame(VoiceChannels::All, 5, 2, 2)));
    EXPECT_EQ(heard.size(), 1u);
    // The host has no network connection, yet Update must not drop its entry as it drops those of
    // clients that are gone.
    relay.Update(10.0f);
    EXPECT_NE(relay.FindPeer(kHostPeerId), nullptr);
}

TEST(VoicePayloads, BuildersAndTheRelayedFrameReader) {
    NetMessage message;
    const std::uint8_t opus[4] = {1, 2, 3, 4};
    // The same message object is passed to one builder after another, so each has to replace the
    // earlier payload rather than append to it. The multi-byte values make the little-endian order
    // visible: 0x1234 becomes 34 12.
    BuildClientVoiceFrame(message, 6, 0x1234, opus, 4);
    EXPECT_EQ(message.type, static_cast<std::uint8_t>(MessageType::Voice));
    EXPECT_EQ(message.payload, (Bytes{0, 6, 0x34, 0x12, 4, 0, 1, 2, 3, 4}));
    BuildMuteUpdate(message, 0x01020304, true);
    EXPECT_EQ(message.payload, (Bytes{1, 4, 3, 2, 1, 1}));

    const float position[3] = {1.5f, -2.0f, 3.0f};
    BuildRelayedVoiceFrame(message, 77, 2, 9, position, opus, 4);
    ASSERT_EQ(message.payload.size(), 22u + 4u);
    std::optional<RelayedVoiceFrame> frame = ParseRelayedVoiceFrame(message.payload);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->speakerId, 77u);
    EXPECT_EQ(frame->y, -2.0f);
    EXPECT_EQ(frame->size, 4);
    EXPECT_EQ(frame->data[3], 4);
    // The position is passed here too, but route 0 leaves it out, which saves 12 bytes. The
    // malformed payloads below start from this 14-byte one.
    BuildRelayedVoiceFrame(message, 77, 0, 9, position, opus, 4);
    EXPECT_EQ(message.payload.size(), 10u + 4u);

    Bytes bad = message.payload;
    bad.push_back(0);  // one byte more than the size says
    EXPECT_FALSE(ParseRelayedVoiceFrame(bad));
    bad = message.payload;
    bad[5] = 3;  // no such route
    EXPECT_FALSE(ParseRelayedVoiceFrame(bad));
    // Six bytes end inside the 10-byte header, so the reader has to check the length before it
    // reads the size field.
    bad = Bytes(message.payload.begin(), message.payload.begin() + 6);  // cut short
    EXPECT_FALSE(ParseRelayedVoiceFrame(bad));
    const float infinite[3] = {std::numeric_limits<float>::infinity(), 0, 0};
    // The builder writes the infinite coordinate unchecked. Refusing it is the reader's job, so
    // that a listener never works with a position that is not finite.
    BuildRelayedVoiceFrame(message, 1, 2, 0, infinite, opus, 4);
    EXPECT_FALSE(ParseRelayedVoiceFrame(message.payload));
    EXPECT_FALSE(ParseRelayedVoiceFrame(Bytes{}));
}

}  // namespace
}  // namespace zorv::net
