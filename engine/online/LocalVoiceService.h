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
    void SetLocalMicMuted(bool muted) override { m_localMicMuted = muted; }
    bool IsLocalMicMuted() const override { return m_localMicMuted; }
    void SetPushToTalkHeld(bool held) override { m_pushToTalkHeld = held; }
    bool IsPushToTalkHeld() const override { return m_pushToTalkHeld; }
    bool ShouldTransmit() const override;
    void AddPeer(std::string_view id) override;
    void RemovePeer(std::string_view id) override;
    std::vector<VoicePeer> GetPeers() const override;
    bool SetPeerFlag1(std::string_view id, bool value) override;
    bool GetPeerFlag1(std::string_view id) const override;
    bool SetPeerFlag2(std::string_view id, bool value) override;
    bool GetPeerFlag2(std::string_view id) const override;

private:
    bool m_enabled = false;
    VoiceMode m_mode = VoiceMode::PushToTalk;
    bool m_localMicMuted = false;
    bool m_pushToTalkHeld = false;
    std::unordered_map<std::string, VoicePeer> m_peers;
};

}  // namespace zorv::online
