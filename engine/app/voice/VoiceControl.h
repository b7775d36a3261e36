#pragma once
// The player-facing side of voice chat: turns the voice.* console variables
// into the voice chat engine's state every frame (microphone, open mic or
// push-to-talk, threshold, gains, transmit switch), reads the push-to-talk
// binding, names speakers, fills the "VOICE" menu and builds the status and
// talking lines. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorv::audio {
class VoiceChat;
}
namespace zorv::platform {
class Input;
}
namespace zorv::screens {
class MenuScreen;
}

namespace zorv::app {

class VoiceSession;

// "all", "team" and "prox" anywhere in the text (case matters); none of them gives Team + Proximity.
int ParseVoiceChannels(const std::string& text);
// False for an empty or unparseable binding and for axes.
bool IsBindingDown(const platform::Input& input, const std::string& binding);
// Longer than width: the first width - 3 characters and "...".
std::string FitText(const std::string& text, std::size_t width);
// 1.25 gives "125%".
std::string FormatVoicePercent(float x);

class VoiceControl {
public:
    explicit VoiceControl(audio::VoiceChat& voice);
    ~VoiceControl();
    VoiceControl(const VoiceControl&) = delete;
    VoiceControl& operator=(const VoiceControl&) = delete;

    bool IsAllowed() const;
    void SetAllowed(bool allowed);
    bool IsEnabled() const;
    void SetEnabled(bool enabled);
    // The project's voice settings.
    void Configure(bool allowed, const std::string& channels, const std::string& pushToTalk,
                   const std::string& padPushToTalk);
    void SetNotices(const std::string& disabledNotice, const std::string& firstUseNotice);
    void AttachSession(VoiceSession* session);
    VoiceSession* GetSession() const { return m_session; }

    // `suppressPushToTalk` while the developer console has the keyboard.
    void Update(float dt, const platform::Input& input, bool suppressPushToTalk);
    // The microphone test: the player hears their own voice after 10 frames.
    void SetLoopbackTest(bool on);
    bool IsLoopbackTest() const { return m_loopbackTest; }
    void SetPushToTalkHeld(bool held) { m_pushToTalkHeld = held; }
    bool IsPushToTalkHeld() const { return m_pushToTalkHeld; }
    bool IsTransmitting() const;
    std::string GetPushToTalkBinding() const;
    // A display name for a speaker; an empty name gives the default back.
    // Scripts set these, so names are cut to 63 bytes and at most 256 are kept.
    bool SetSpeakerName(std::uint32_t speakerId, const std::string& name);
    std::string GetSpeakerName(std::uint32_t speakerId) const;
    // "Talking: You, Player 3"; empty while voice is off or nobody talks.
    std::string GetTalkingText() const;
    std::string GetStatusLine() const;
    const std::set<std::uint32_t>& GetKnownSpeakers() const { return m_knownSpeakers; }

    // The menu the rows go into (it must outlive the binding); the device list
    // is read again on every bind. onBack runs after Back ends the microphone test.
    void BindMenu(screens::MenuScreen& menu, std::function<void()> onBack);
    void RebuildMenuRows();
    // Known and recently heard speakers, lowest ids first, at most 8.
    std::vector<std::uint32_t> GetMenuSpeakers() const;

private:
    audio::VoiceChat& m_voice;
    VoiceSession* m_session = nullptr;
    std::string m_defaultPushToTalk = "V";
    std::string m_padPushToTalk;
    std::string m_channelsText;
    bool m_pushToTalkHeld = false;
    bool m_loopbackTest = false;
    std::string m_disabledNotice;
    std::string m_firstUseNotice;
    bool m_showFirstUseNotice = false;
    bool m_micOpen = false;
    float m_micRetryTimer = 0.0f;
    std::string m_openedDevice;
    std::set<std::uint32_t> m_knownSpeakers;
    std::map<std::uint32_t, std::string> m_speakerNames;
    std::vector<std::string> m_deviceNames;
    screens::MenuScreen* m_menu = nullptr;
    std::function<void()> m_onBack;
    std::vector<std::uint32_t> m_shownSpeakers;
    float m_menuRefreshTimer = 0.0f;
};

}  // namespace zorv::app
