// The "VOICE" menu's rows: each one reads and steps a voice.* console
// variable, the microphone test or a speaker's mute, so the menu always shows
// the current settings without caching them.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "app/engine/AppConsoleVariables.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceSession.h"
#include "audio/VoiceChat.h"
#include "screens/MenuScreen.h"

namespace zorv::app {

namespace {

// The order in which the key row steps. The first entry is also where a binding outside this list
// lands.
constexpr std::array<const char*, 8> kPushToTalkChoices = {"V", "T", "B", "G", "X", "CapsLock", "Mouse:Button4",
                                                           "Mouse:Button5"};
constexpr std::size_t kMaxMenuSpeakers = 8;
constexpr float kMenuWindow = 1.0f;

// Left on the first entry goes to the last, Right on the last to the first.
std::size_t Wrap(std::size_t index, int32_t step, std::size_t count) {
    // Signed arithmetic lets a step to the left go below zero before it is brought back: index 0,
    // step -1 and count 8 give (8 - 1) % 8 = 7. The count must not be zero.
    const long long n = static_cast<long long>(count);
    return static_cast<std::size_t>((n + (static_cast<long long>(index) + step) % n) % n);
}

std::string OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

std::string FitText(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    // At width 26 a 30-character name keeps 23 characters plus the dots. The check keeps the
    // unsigned subtraction from wrapping at widths below 3, where only the dots are left.
    return text.substr(0, width > 3 ? width - 3 : 0) + "...";
}

// Rounding hides the drift of repeated 0.1 steps, so 0.70000005 still shows as 70%.
std::string FormatVoicePercent(float x) { return std::to_string(std::lroundf(100.0f * x)) + "%"; }

void VoiceControl::BindMenu(screens::MenuScreen& menu, std::function<void()> onBack) {
    m_menu = &menu;
    m_onBack = std::move(onBack);
    m_deviceNames.clear();
    // Only a bind reads the devices. The rebuilds made by Update reuse this list, so a microphone
    // plugged in later appears at the next bind.
    for (const audio::CaptureDeviceInfo& device : m_voice.ListCaptureDevices()) m_deviceNames.push_back(device.name);
    RebuildMenuRows();
}

std::vector<std::uint32_t> VoiceControl::GetMenuSpeakers() const {
    // The set removes duplicates and sorts the ids. The session is asked as well because a speaker
    // may have been heard since Update last filled the known set.
    std::set<std::uint32_t> ids = m_knownSpeakers;
    if (m_session) {
        for (std::uint32_t id : m_session->GetTalkingPeers(kMenuWindow)) ids.insert(id);
    }
    std::vector<std::uint32_t> out(ids.begin(), ids.end());
    if (out.size() > kMaxMenuSpeakers) out.resize(kMaxMenuSpeakers);
    return out;
}

void VoiceControl::RebuildMenuRows() {
    if (!m_menu) return;
    screens::MenuScreen& menu = *m_menu;
    menu.items.clear();
    menu.SetInfoLines({});
    menu.SetStatus(nullptr);
    menu.SetOnBack(nullptr);
    menu.SetSoundCallbacks(nullptr, nullptr);
    // The row count may have shrunk, so an old index could point past the end. A negative index is
    // left as it is.
    if (menu.selectedIndex >= 0) menu.selectedIndex = 0;
    menu.title = "VOICE";
    menu.backdropAlpha = 0.85f;

    // Used by both the menu's back action and the Back row, so neither way out leaves the
    // microphone test running.
    const auto back = [this] {
        SetLoopbackTest(false);
        m_showFirstUseNotice = false;
        // A copy: the owner's back action may bind the menu again.
        if (std::function<void()> onBack = m_onBack) onBack();
    };
    menu.SetOnBack(back);
    const auto noticeIfFirstUse = [this] {
        // The variable stops the notice from starting again, while the member keeps it on the
        // status line until Back, even when Update rebuilds the rows in between.
        if (!m_firstUseNotice.empty() && !CVarVoiceNoticeSeen.Get()) {
            m_showFirstUseNotice = true;
            CVarVoiceNoticeSeen.Set(true);  // saved with the user settings: shown once per user
        }
    };
    // Covers voice that is already on when the menu is built. The row below covers turning it on
    // from here.
    if (IsAllowed() && IsEnabled()) noticeIfFirstUse();
    menu.SetStatus([this] { return GetStatusLine(); });

    menu.AddValueItem(
        "Voice chat", [this] { return OnOff(IsEnabled()); },
        [this, noticeIfFirstUse](int32_t) {
            SetEnabled(!IsEnabled());
            if (IsEnabled()) noticeIfFirstUse();
        });
    // Any mode other than 1 counts as push to talk, which matches the test in Update.
    menu.AddValueItem(
        "Transmit", [] { return std::string(CVarVoiceMode.Get() == 1 ? "Open mic" : "Push to talk"); },
        [](int32_t) { CVarVoiceMode.Set(CVarVoiceMode.Get() == 1 ? 0 : 1); });
    menu.AddValueItem(
        "Push-to-talk key", [this] { return GetPushToTalkBinding(); },
        [this](int32_t step) {
            // Steps from the binding in force, not from the variable alone: with a project default
            // of "T" and nothing chosen, Right gives "B".
            const std::string current = GetPushToTalkBinding();
            const auto it = std::find(kPushToTalkChoices.begin(), kPushToTalkChoices.end(), current);
            if (it == kPushToTalkChoices.end()) {
                CVarVoicePushToTalk.Set(kPushToTalkChoices[0]);
                return;
            }
            const std::size_t index = static_cast<std::size_t>(it - kPushToTalkChoices.begin());
            CVarVoicePushToTalk.Set(kPushToTalkChoices[Wrap(index, step, kPushToTalkChoices.size())]);
        });
    menu.AddValueItem(
        "Microphone",
        [] {
            const std::string device = CVarVoiceDevice.Get();
            return FitText(device.empty() ? "Default" : device, 26);
        },
        [this](int32_t step) {
            // The system default first, then the devices read when the menu was bound.
            std::vector<std::string> choices{""};
            choices.insert(choices.end(), m_deviceNames.begin(), m_deviceNames.end());
            const auto it = std::find(choices.begin(), choices.end(), CVarVoiceDevice.Get());
            // A stored device that is no longer listed goes back to the system default instead of
            // stepping from an unknown place.
            if (it == choices.end()) {
                CVarVoiceDevice.Set("");
                return;
            }
            CVarVoiceDevice.Set(choices[Wrap(static_cast<std::size_t>(it - choices.begin()), step, choices.size())]);
        });
    menu.AddValueItem(
        "Open mic sensitivity",
        [] {
            // Turns the threshold into a 0 to 10 scale in 5 dB steps: -20 dB shows 0, -45 dB shows
            // 5 and -70 dB shows 10.
            const long level = std::clamp(std::lroundf((-CVarVoiceThreshold.Get() - 20.0f) / 5.0f), 0L, 10L);
            return std::to_string(level) + " / 10";
        },
        [](int32_t step) {
            // The step is subtracted because a lower threshold is more sensitive: Right at -45 dB
            // gives -50 dB, shown as 6.
            CVarVoiceThreshold.Set(
                std::clamp(CVarVoiceThreshold.Get() - 5.0f * static_cast<float>(step), -70.0f, -20.0f));
        });
    menu.AddValueItem(
        "Mic volume", [] { return FormatVoicePercent(CVarVoiceInputGain.Get()); },
        [](int32_t step) {
            // The clamp also pulls in values set from the console: at 3.5, a step either way lands
            // on 3.0.
            CVarVoiceInputGain.Set(std::clamp(CVarVoiceInputGain.Get() + 0.1f * static_cast<float>(step), 0.0f, 3.0f));
        });
    menu.AddValueItem(
        "Voice volume", [] { return FormatVoicePercent(CVarVoiceVolume.Get()); },
        [](int32_t step) {
            CVarVoiceVolume.Set(std::clamp(CVarVoiceVolume.Get() + 0.1f * static_cast<float>(step), 0.0f, 1.0f));
        });
    menu.AddValueItem(
        "Test microphone", [this] { return OnOff(m_loopbackTest); },
        [this](int32_t) { SetLoopbackTest(!m_loopbackTest); });

    // Update compares against this list, so it has to be stored with every rebuild or the rows
    // would be rebuilt at each refresh.
    m_shownSpeakers = GetMenuSpeakers();
    for (std::uint32_t id : m_shownSpeakers) {
        // The session is read when the row is used: it may be attached or dropped meanwhile.
        menu.AddValueItem(
            FitText(GetSpeakerName(id), 22),
            [this, id] { return std::string(m_session && m_session->IsMuted(id) ? "Muted" : "Heard"); },
            [this, id](int32_t) {
                if (m_session) m_session->SetPeerMuted(id, !m_session->IsMuted(id));
            });
    }
    menu.AddItem("Back", back);
}

}  // namespace zorv::app
