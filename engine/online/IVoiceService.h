#pragma once
// Voice-chat state: enabled, transmit mode, mute, push-to-talk and tracked
// peers. State only: no audio is captured, sent or played. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

enum class VoiceMode : std::uint8_t { PushToTalk = 0, OpenMic = 1 };

struct VoicePeer {
    std::string name;
    bool flagA = false;
    bool flagB = false;
};

class IVoiceService {
public:
    virtual ~IVoiceService() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetMode(VoiceMode mode) = 0;
    virtual VoiceMode GetMode() const = 0;
    virtual void SetLocalMuted(bool muted) = 0;
    virtual bool IsLocalMuted() const = 0;
    virtual void SetPushToTalkHeld(bool held) = 0;
    virtual bool IsPushToTalkHeld() const = 0;
    virtual bool ShouldTransmit() const = 0;
    virtual void AddPeer(std::string_view id) = 0;
    virtual void RemovePeer(std::string_view id) = 0;
    // Sorted by name (a peer is named by its id when added).
    virtual std::vector<VoicePeer> GetPeers() const = 0;
    virtual bool SetPeerFlagA(std::string_view id, bool value) = 0;
    virtual bool IsPeerFlagA(std::string_view id) const = 0;
    virtual bool SetPeerFlagB(std::string_view id, bool value) = 0;
    virtual bool IsPeerFlagB(std::string_view id) const = 0;
};

std::unique_ptr<IVoiceService> MakeLocalVoiceService();

}  // namespace zorv::online
