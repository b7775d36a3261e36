// The in-memory voice state: when to transmit, and the tracked peers.

#include <gtest/gtest.h>

#include "online/LocalVoiceService.h"

namespace {

using namespace zorv::online;

// Pins down when voice is sent and how peers are kept, first on the concrete class and then
// through the interface its factory returns. The table test builds a new service for each row, so
// no setting carries over. The peer test uses one service throughout, so its steps depend on their
// order.
TEST(LocalVoiceService, ShouldTransmitTable) {
    struct Case {
        bool enabled;
        VoiceMode mode;
        bool muted, held, transmit;
    };
    // Mode 2, made by a cast, follows the held key as push to talk does: held gives true, released
    // gives false.
    const Case cases[] = {
        {false, VoiceMode::PushToTalk, false, false, false}, {true, VoiceMode::PushToTalk, false, true, true},
        {true, VoiceMode::PushToTalk, false, false, false},  {true, VoiceMode::OpenMic, false, false, true},
        {true, VoiceMode::OpenMic, false, true, true},       {true, VoiceMode::OpenMic, true, true, false},
        {false, VoiceMode::OpenMic, false, true, false},     {true, static_cast<VoiceMode>(2), false, true, true},
        {true, static_cast<VoiceMode>(2), false, false, false},
    };
    for (const Case& c : cases) {
        LocalVoiceService voice;
        EXPECT_FALSE(voice.ShouldTransmit());
        voice.SetEnabled(c.enabled);
        voice.SetMode(c.mode);
        voice.SetLocalMuted(c.muted);
        voice.SetPushToTalkHeld(c.held);
        EXPECT_EQ(voice.GetMode(), c.mode);
        EXPECT_EQ(voice.ShouldTransmit(), c.transmit)
            << c.enabled << static_cast<int>(c.mode) << c.muted << c.held;
    }
}

TEST(LocalVoiceService, PeersAndTheirFlags) {
    std::unique_ptr<IVoiceService> voice = MakeLocalVoiceService();
    voice->AddPeer("");
    EXPECT_TRUE(voice->GetPeers().empty());
    // Flagging an unknown peer fails and must not create it.
    EXPECT_FALSE(voice->SetPeerFlagA("a", true));
    EXPECT_TRUE(voice->GetPeers().empty());
    // Added as b, a, ab but listed as a, ab, b: the order is by name, not by arrival.
    for (const char* id : {"b", "a", "ab"}) voice->AddPeer(id);
    std::vector<std::string> ids;
    for (const VoicePeer& p : voice->GetPeers()) ids.push_back(p.name);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "ab", "b"}));
    EXPECT_TRUE(voice->SetPeerFlagA("a", true));
    EXPECT_TRUE(voice->IsPeerFlagA("a"));
    EXPECT_FALSE(voice->IsPeerFlagB("a"));
    voice->AddPeer("a");
    EXPECT_TRUE(voice->IsPeerFlagA("a")) << "adding again keeps the flags";
    // Removal discards the flags, so the peer added again starts clear.
    voice->RemovePeer("a");
    voice->RemovePeer("unknown");
    voice->AddPeer("a");
    EXPECT_FALSE(voice->IsPeerFlagA("a"));
    EXPECT_EQ(voice->GetPeers().size(), 3u);
}

}  // namespace
