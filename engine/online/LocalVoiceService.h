/*
 * Combines a few independent settings with a table of peers. The setters just store their value,
 * and ShouldTransmit weighs the settings together each time it is asked, so they can be set in any
 * order.
 */
#pragma once
// The in-memory voice state both providers hand out; nothing is persisted.

#include <unordered_map>

#include "online/IVoiceService.h"

namespace zorv::online {

class LocalVoiceService final : public IVoiceService {
public:
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsEnabled() const override { return m_enabled; }
    void SetMode(VoiceMode mode) override { m_mode = mode; }
    VoiceMode GetMode() const override { return m_mode; }
    void SetLocalMuted(bool muted) override { m_localMuted = muted; }
    bool IsLocalMuted() const override { return m_localMuted; }
    void SetPushToTalkHeld(bool held) override { m_pushToTalkHeld = held; }
    bool IsPushToTalkHeld() const override { return m_pushToTalkHeld; }
    bool ShouldTransmit() const override;
    void AddPeer(std::string_view id) override;
    void RemovePeer(std::string_view id) override;
    std::vector<VoicePeer> GetPeers() const override;
    bool SetPeerFlagA(std::string_view id, bool value) override;
    bool IsPeerFlagA(std::string_view id) const override;
    bool SetPeerFlagB(std::string_view id, bool value) override;
    bool IsPeerFlagB(std::string_view id) const override;

private:
    // Voice starts disabled, so ShouldTransmit returns false until SetEnabled(true) is called.
    bool m_enabled = false;
    VoiceMode m_mode = VoiceMode::PushToTalk;
    bool m_localMuted = false;
    // Stored whatever the mode is, so a key held during open mic counts at once after a switch to
    // push-to-talk.
    bool m_pushToTalkHeld = false;
    // Keyed by the id given to AddPeer; removing a peer drops its flags too.
    std::unordered_map<std::string, VoicePeer> m_peers;
};

}  // namespace zorv::online
