/*
 * Each frame Update turns the settings into microphone, gate and volume state, then gathers the
 * speakers heard from the attached session. The other methods mostly store what Update, the status
 * texts or the menu rows read later, so changes to the settings take effect on the next Update.
 * The voice chat is held by reference and must outlive this object, while the session is a plain
 * pointer that its owner detaches before destroying it.
 */
#include "app/voice/VoiceControl.h"

#include <algorithm>
#include <cstdio>

#include "app/engine/AppConsoleVariables.h"
#include "app/voice/VoiceSession.h"
#include "audio/VoiceChat.h"
#include "core/Log.h"
#include "net/VoicePayloads.h"
#include "platform/Input.h"
#include "platform/InputBinding.h"
#include "screens/MenuScreen.h"

namespace zorv::app {

namespace {
constexpr uint32_t kLoopbackTestFrames = 10;
constexpr float kPermissionRetrySeconds = 1.0f;
// The talking line uses the short window so names vanish soon after speech stops. The longer one
// is for collecting speakers for the menu, where missing one matters more than lag.
constexpr float kTalkingWindow = 0.3f;
constexpr float kKnownWindow = 1.0f;
constexpr float kMenuRefreshSeconds = 0.5f;
}  // namespace

int ParseVoiceChannels(const std::string& text) {
    int mask = 0;
    if (text.find("all") != std::string::npos) mask |= net::VoiceChannels::All;
    if (text.find("team") != std::string::npos) mask |= net::VoiceChannels::Team;
    if (text.find("prox") != std::string::npos) mask |= net::VoiceChannels::Proximity;
    // The words are found as substrings, so "team+prox" sets both bits, while "squad" matches
    // nothing and gets the fallback.
    return mask == 0 ? net::VoiceChannels::Team | net::VoiceChannels::Proximity : mask;
}

bool IsBindingDown(const platform::Input& input, const std::string& binding) {
    if (binding.empty()) return false;
    const std::optional<platform::InputBinding> parsed = platform::ParseInputBinding(binding);
    if (!parsed) return false;
    switch (parsed->kind) {
        case platform::BindingKind::Key: return input.IsKeyDown(parsed->key);
        case platform::BindingKind::Mouse: return input.IsMouseButtonDown(parsed->mouseButton);
        case platform::BindingKind::Gamepad: return input.IsGamepadButtonDown(parsed->gamepadButton);
    }
    return false;
}

VoiceControl::VoiceControl(audio::VoiceChat& voice) : m_voice(voice) {}

VoiceControl::~VoiceControl() {
    // The voice chat lives on after this object, so a microphone opened here has to be closed
    // here.
    if (m_micOpen) (void)m_voice.SetMicrophone(false, "");
    if (m_menu) {
        // The menu stays registered after us; its rows must not call back into a freed object.
        m_menu->items.clear();
        m_menu->SetStatus(nullptr);
        m_menu->SetOnBack(nullptr);
    }
}

bool VoiceControl::IsAllowed() const { return CVarVoiceAllowed.Get(); }
void VoiceControl::SetAllowed(bool allowed) { CVarVoiceAllowed.Set(allowed); }
bool VoiceControl::IsEnabled() const { return CVarVoiceEnabled.Get(); }
void VoiceControl::SetEnabled(bool enabled) { CVarVoiceEnabled.Set(enabled); }

void VoiceControl::Configure(bool allowed, const std::string& channels, const std::string& pushToTalk,
                             const std::string& padPushToTalk) {
    SetAllowed(allowed);
    // An empty key keeps the earlier default. An empty pad binding is stored as it is and turns
    // pad talk off, because IsBindingDown is false for it.
    if (!pushToTalk.empty()) m_defaultPushToTalk = pushToTalk;
    m_padPushToTalk = padPushToTalk;
    // Kept so that a session attached later gets the same channels. Empty text leaves the
    // session's own mask alone.
    m_channelsText = channels;
    if (m_session && !channels.empty()) m_session->SetChannels(ParseVoiceChannels(channels));
}

void VoiceControl::SetNotices(const std::string& disabledNotice, const std::string& firstUseNotice) {
    m_disabledNotice = disabledNotice;
    m_firstUseNotice = firstUseNotice;
}

void VoiceControl::AttachSession(VoiceSession* session) {
    m_session = session;
    // Speakers heard in the previous session must not get rows in the next one. Names given
    // through SetSpeakerName stay.
    m_knownSpeakers.clear();
    if (m_session && !m_channelsText.empty()) m_session->SetChannels(ParseVoiceChannels(m_channelsText));
}

void VoiceControl::Update(float dt, const platform::Input& input, bool suppressPushToTalk) {
    const bool allowed = IsAllowed();
    const bool wanted = allowed && (IsEnabled() || m_loopbackTest);
    const std::string device = CVarVoiceDevice.Get();
    // SetMicrophone is called on a change, not every frame: when the wanted state flips, when
    // another device is chosen, or as a timed retry while permission is pending.
    bool apply = wanted != m_micOpen;
    if (!apply && wanted) {
        if (m_openedDevice != device) {
            apply = true;
        } else if (m_voice.microphone.IsWaitingForPermission()) {
            m_micRetryTimer += dt;
            if (m_micRetryTimer >= kPermissionRetrySeconds) {
                m_micRetryTimer = 0.0f;
                (void)m_voice.SetMicrophone(true, m_openedDevice);
            }
        }
    }
    if (apply) {
        (void)m_voice.SetMicrophone(wanted, device);
        // This records the request, not its outcome, so an open that fails is not repeated on
        // every frame.
        m_micOpen = wanted;
        m_openedDevice = device;
        m_micRetryTimer = 0.0f;
    }

    // Withdrawing permission for voice also ends a running test, before the gate below reads the
    // flag.
    if (!allowed && m_loopbackTest) SetLoopbackTest(false);

    // The test forces open mic so that players hear themselves without holding a key.
    m_voice.gate.openMic = m_loopbackTest || CVarVoiceMode.Get() == 1;
    // The console can set values beyond the menu's ranges, so the limits are applied again here,
    // and they are wider than the menu's.
    m_voice.gate.thresholdDb = std::clamp(CVarVoiceThreshold.Get(), -90.0f, 0.0f);
    m_voice.gate.inputGain = std::clamp(CVarVoiceInputGain.Get(), 0.0f, 4.0f);
    m_voice.SetVolume(std::clamp(CVarVoiceVolume.Get(), 0.0f, 2.0f));
    // The microphone may be open just for the test, even with voice turned off, so sending has its
    // own switch and stays off during a test.
    m_voice.transmitEnabled = allowed && IsEnabled() && !m_loopbackTest;

    bool key = false;
    if (!suppressPushToTalk)
        key = IsBindingDown(input, GetPushToTalkBinding()) || IsBindingDown(input, m_padPushToTalk);
    // Suppression covers only the polled bindings. A hold set through SetPushToTalkHeld still
    // counts with the console open.
    m_voice.gate.pushToTalk = key || m_pushToTalkHeld;

    if (m_session) {
        // The set only grows until the next AttachSession, so someone who falls silent keeps a
        // menu row and can still be muted.
        for (std::uint32_t speaker : m_session->GetTalkingPeers(kKnownWindow)) m_knownSpeakers.insert(speaker);
    }

    // New speakers get rows within half a second, without a rebuild every frame.
    if (m_menu) {
        m_menuRefreshTimer -= dt;
        // This return leaves Update, so work needed on every frame has to stand above the menu
        // block.
        if (m_menuRefreshTimer > 0.0f) return;
        m_menuRefreshTimer = kMenuRefreshSeconds;
        // A rebuild moves the selection back to the first row, so it is done only when the list of
        // speakers differs.
        if (GetMenuSpeakers() != m_shownSpeakers) RebuildMenuRows();
    }
}

void VoiceControl::SetLoopbackTest(bool on) {
    m_loopbackTest = on;
    m_voice.SetLoopback(on, kLoopbackTestFrames);
}

bool VoiceControl::IsTransmitting() const {
    return IsAllowed() && IsEnabled() && !m_loopbackTest && m_micOpen && m_voice.gate.transmitting;
}

std::string VoiceControl::GetPushToTalkBinding() const {
    const std::string chosen = CVarVoicePushToTalk.Get();
    return chosen.empty() ? m_defaultPushToTalk : chosen;
}

bool VoiceControl::SetSpeakerName(std::uint32_t speakerId, const std::string& name) {
    constexpr std::size_t kMaxNames = 256;
    constexpr std::size_t kMaxNameBytes = 63;
    if (name.empty()) {
        m_speakerNames.erase(speakerId);
        return true;
    }
    // Only a new id is refused when the table is full: with 256 names set, a named speaker can
    // still be renamed.
    if (m_speakerNames.size() >= kMaxNames && m_speakerNames.count(speakerId) == 0) {
        core::Log<"App">(core::LogLevel::Warning, "voice: cannot name speaker {}: {} names already set", speakerId,
                           kMaxNames);
        return false;
    }
    m_speakerNames[speakerId] = name.substr(0, kMaxNameBytes);
    return true;
}

std::string VoiceControl::GetSpeakerName(std::uint32_t speakerId) const {
    if (const auto it = m_speakerNames.find(speakerId); it != m_speakerNames.end()) return it->second;
    if (speakerId == net::kHostPeerId) return "Host";
    return "Player " + std::to_string(speakerId);
}

std::string VoiceControl::GetTalkingText() const {
    if (!IsAllowed() || !IsEnabled()) return {};
    std::string names;
    auto add = [&names](const std::string& name) {
        if (!names.empty()) names += ", ";
        names += name;
    };
    if (IsTransmitting()) add("You");
    if (m_session) {
        for (std::uint32_t speaker : m_session->GetTalkingPeers(kTalkingWindow)) add(GetSpeakerName(speaker));
    }
    return names.empty() ? std::string() : "Talking: " + names;
}

std::string VoiceControl::GetStatusLine() const {
    // The first match wins, so the order is the priority: a game without voice, then the notices,
    // then the microphone's own state.
    if (!IsAllowed()) return "This game does not use voice chat";
    if (!IsEnabled() && !m_loopbackTest && !m_disabledNotice.empty()) return m_disabledNotice;
    if (m_showFirstUseNotice && IsEnabled() && !m_loopbackTest) return m_firstUseNotice;
    if (m_micOpen && m_voice.microphone.IsWaitingForPermission()) return "Allow the microphone to talk";
    if (!m_micOpen) return "Microphone off";
    // One bar per 3 dB above -60 dB: -30 dB gives 10 bars, 0 dB gives 20, and anything quieter
    // than -60 dB gives none. Dots fill the meter to a constant 20 characters.
    const int bars = std::clamp(static_cast<int>((m_voice.gate.levelDb + 60.0f) / 3.0f), 0, 20);
    const std::string bar = std::string(static_cast<size_t>(bars), '|') + std::string(static_cast<size_t>(20 - bars), '.');
    const char* state = m_loopbackTest ? "testing: you hear yourself" : IsTransmitting() ? "talking" : "";
    // The longest line, with the test text, is 53 characters, so 96 bytes leave room.
    char line[96];
    std::snprintf(line, sizeof line, "Mic [%s] %s", bar.c_str(), state);
    return line;
}

}  // namespace zorv::app
