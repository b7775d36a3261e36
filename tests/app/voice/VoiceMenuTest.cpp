// The "VOICE" menu driven like a player would: keys through the menu's own
// input handling, rows stepping the voice variables, the microphone test, the
// first-use notice, Back, and speaker rows that follow the voice session.

#include <gtest/gtest.h>

#include <memory>

#include "app/engine/AppConsoleVariables.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceSession.h"
#include "audio/VoiceChat.h"
#include "net/NetworkManager.h"
#include "net/VoicePayloads.h"
#include "platform/Input.h"
#include "screens/MenuScreen.h"
#include "tests/core/CapturedLog.h"

namespace zorv::app {
namespace {

using platform::KeyCode;

// Binds a real menu to a voice control and leaves the session out, except in the speaker test.
// Input goes through the menu frame by frame, and results are read from the row texts, the console
// variables and the voice object.
class VoiceMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        voice.microphone.UseNullBackend(true);
        control = std::make_unique<VoiceControl>(voice);
        control->BindMenu(menu, [this] { ++backs; });
        Input(false);  // the menu takes its first frame to learn what is held
    }
    void TearDown() override {
        // The control holds on to the voice object and the menu, so it is taken down before
        // anything else.
        control.reset();
        CVarVoiceAllowed.Set(false);
        CVarVoiceEnabled.Set(false);
        CVarVoiceMode.Set(0);
        CVarVoiceDevice.Set("");
        CVarVoiceThreshold.Set(-45.0f);
        CVarVoiceInputGain.Set(1.0f);
        CVarVoiceVolume.Set(1.0f);
        CVarVoicePushToTalk.Set("");
        // If this stayed set, the notice test would find the notice already seen and fail.
        CVarVoiceNoticeSeen.Set(false);
    }

    void Input(bool back) { menu.HandleMenuInput(input, 1.0f, 1.0f, 0.0f, 0.0f, back); }
    // One frame with the key down and one with it up. Without the second, pressing the same key
    // again would look like holding it.
    void Press(KeyCode key) {
        input.SetKeyDown(key, true);
        Input(false);
        input.SetKeyDown(key, false);
        Input(false);
    }
    // Back is a flag and not a key here, but needs the same release frame.
    void Back() {
        Input(true);
        Input(false);
    }
    int Row(const std::string& label) const {
        for (size_t i = 0; i < menu.items.size(); ++i)
            if (menu.items[i].label == label) return static_cast<int>(i);
        return -1;
    }
    // The value function is optional, and calling an empty one would throw. The placeholder text
    // makes a missing row readable in a failed comparison instead.
    std::string Value(const std::string& label) const {
        const int row = Row(label);
        return row >= 0 && menu.items[row].value ? menu.items[row].value() : "<no row " + label + ">";
    }
    // Selects the row with Down presses from wherever the selection is.
    void Select(const std::string& label) {
        const int row = Row(label);
        ASSERT_GE(row, 0) << label;
        // Down wraps from the last row to the first, so rows above the selection are reached too.
        // The guard stops after one full round, in case a row cannot be selected. A failed
        // assertion leaves this helper alone, not the test that called it.
        for (size_t guard = 0; menu.selectedIndex != row && guard < menu.items.size(); ++guard) Press(KeyCode::Down);
        ASSERT_EQ(menu.selectedIndex, row) << label;
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const auto& item : menu.items) labels.push_back(item.label);
        return labels;
    }

    test::CapturedLog log;
    platform::Input& input = platform::Input::Instance();
    screens::MenuScreen menu{64, "", 0.5f};
    audio::VoiceChat voice{nullptr};
    std::unique_ptr<VoiceControl> control;
    int backs = 0;
};

TEST_F(VoiceMenuTest, TheMenuHasItsTitleStatusAndRowsInOrder) {
    EXPECT_EQ(menu.title, "VOICE");
    EXPECT_EQ(menu.backdropAlpha, 0.85f);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Voice chat", "Transmit", "Push-to-talk key", "Microphone",
                                                  "Open mic sensitivity", "Mic volume", "Voice volume",
                                                  "Test microphone", "Back"}));
    // An assertion that stops the test, because the next line calls the function and an empty one
    // would throw.
    ASSERT_TRUE(menu.status);
    EXPECT_EQ(menu.status(), "This game does not use voice chat");
    EXPECT_TRUE(menu.onBack);
    // Bound again: the rows are replaced, not added to, and the selection goes to the top.
    menu.selectedIndex = 4;
    control->BindMenu(menu, [this] { ++backs; });
    // Nine rows again and not eighteen.
    EXPECT_EQ(menu.items.size(), 9u);
    EXPECT_EQ(menu.selectedIndex, 0);
}

TEST_F(VoiceMenuTest, ValueRowsStepTheVoiceVariables) {
    struct Case {
        const char* label;
        std::function<void()> setUp;
        // Left and Right step a row back and forward, and Enter steps Transmit as well. Choice
        // rows wrap round: with two modes, Left from the first gives the second, and the key list
        // runs from V to Mouse:Button5 and back to V.
        KeyCode key;
        const char* before;
        const char* after;
    };
    // Sensitivity turns the threshold round: -20 dB shows as 0, -70 dB as 10, and a step is 5 dB.
    // So -45 shows as 25 / 5 = 5, and Right lowers it to -50, which shows as 6. Values between
    // steps are rounded: -68 is 9.6 and reads 10. Volumes move by ten points and stop at the ends,
    // so 295% becomes 300% and 5% becomes 0%.
    const Case cases[] = {
        {"Open mic sensitivity", [] { CVarVoiceThreshold.Set(-45.0f); }, KeyCode::Right, "5 / 10", "6 / 10"},
        {"Open mic sensitivity", [] { CVarVoiceThreshold.Set(-68.0f); }, KeyCode::Right, "10 / 10", "10 / 10"},
        {"Open mic sensitivity", [] { CVarVoiceThreshold.Set(-22.0f); }, KeyCode::Left, "0 / 10", "0 / 10"},
        {"Open mic sensitivity", [] { CVarVoiceThreshold.Set(-90.0f); }, KeyCode::Left, "10 / 10", "10 / 10"},
        {"Mic volume", [] { CVarVoiceInputGain.Set(1.25f); }, KeyCode::Left, "125%", "115%"},
        {"Mic volume", [] { CVarVoiceInputGain.Set(2.95f); }, KeyCode::Right, "295%", "300%"},
        {"Voice volume", [] { CVarVoiceVolume.Set(1.0f); }, KeyCode::Right, "100%", "100%"},
        {"Voice volume", [] { CVarVoiceVolume.Set(0.05f); }, KeyCode::Left, "5%", "0%"},
        {"Transmit", [] { CVarVoiceMode.Set(0); }, KeyCode::Left, "Push to talk", "Open mic"},
        {"Transmit", [] { CVarVoiceMode.Set(1); }, KeyCode::Enter, "Open mic", "Push to talk"},
        {"Push-to-talk key", [] { CVarVoicePushToTalk.Set("Mouse:Button5"); }, KeyCode::Right, "Mouse:Button5", "V"},
        {"Push-to-talk key", [] { CVarVoicePushToTalk.Set("V"); }, KeyCode::Left, "V", "Mouse:Button5"},
        {"Push-to-talk key", [] { CVarVoicePushToTalk.Set("B"); }, KeyCode::Right, "B", "G"},
        {"Voice chat", [] { CVarVoiceEnabled.Set(false); }, KeyCode::Right, "Off", "On"},
        {"Voice chat", [] { CVarVoiceEnabled.Set(true); }, KeyCode::Left, "On", "Off"},
    };
    for (const Case& c : cases) {
        // The variable is set directly, behind the menu's back. The row still shows it because its
        // text is computed when asked for, and the check before the key press confirms the
        // starting point.
        c.setUp();
        Select(c.label);
        EXPECT_EQ(Value(c.label), c.before) << c.label << " " << c.before;
        Press(c.key);
        EXPECT_EQ(Value(c.label), c.after) << c.label << " " << c.before;
    }
    // The steps clamp the variables themselves, not just what the rows show.
    CVarVoiceThreshold.Set(-68.0f);
    Select("Open mic sensitivity");
    Press(KeyCode::Right);
    // A step from -68 would give -73, which the row would also show as 10 / 10. Just the variable
    // itself reveals whether it was clamped.
    EXPECT_EQ(CVarVoiceThreshold.Get(), -70.0f);
    CVarVoiceThreshold.Set(-22.0f);
    Press(KeyCode::Left);
    // The same at the other end: -22 + 5 = -17 is held at -20.
    EXPECT_EQ(CVarVoiceThreshold.Get(), -20.0f);
    CVarVoiceInputGain.Set(2.95f);
    Select("Mic volume");
    Press(KeyCode::Right);
    // 2.95 + 0.1 would be 3.05. The row stops at 3, below the limit of 4 that the voice gate
    // accepts from the variable.
    EXPECT_EQ(CVarVoiceInputGain.Get(), 3.0f);
}

TEST_F(VoiceMenuTest, AGameBindingOutsideTheChoicesMovesToV) {
    // The player's variable is empty, so the row shows the game's own key. The first step from a
    // key outside the list goes to its start and is stored as the player's choice.
    control->Configure(true, "", "F", "");
    EXPECT_EQ(Value("Push-to-talk key"), "F");
    Select("Push-to-talk key");
    Press(KeyCode::Right);
    EXPECT_EQ(CVarVoicePushToTalk.Get(), "V");
}

TEST_F(VoiceMenuTest, TheMicrophoneRowCyclesTheDefaultAndTheListedDevices) {
    EXPECT_EQ(Value("Microphone"), "Default");
    // The number of devices depends on the machine and may be zero, so the test counts them
    // instead of assuming a number.
    const size_t devices = voice.ListCaptureDevices().size();
    Select("Microphone");
    // Right through every listed device and back to the system default.
    for (size_t i = 0; i < devices; ++i) {
        Press(KeyCode::Right);
        EXPECT_FALSE(CVarVoiceDevice.Get().empty()) << i;
    }
    // The ring has one position more than there are devices. The extra one is the default, stored
    // as an empty name.
    Press(KeyCode::Right);
    EXPECT_EQ(CVarVoiceDevice.Get(), "");
    if (devices > 0) {
        Press(KeyCode::Left);  // Left from the default wraps to the last device
        EXPECT_EQ(CVarVoiceDevice.Get(), voice.ListCaptureDevices().back().name);
    }
    // A name that is not listed is shown cut to the row and steps back to the default.
    CVarVoiceDevice.Set("USB Headset Microphone Array 1");  // 30 characters
    // The row holds 26 characters: the first 23, including the space after Microphone, and three
    // dots. The variable keeps the full name.
    EXPECT_EQ(Value("Microphone"), "USB Headset Microphone ...");
    Press(KeyCode::Left);
    EXPECT_EQ(CVarVoiceDevice.Get(), "");
}

TEST_F(VoiceMenuTest, TheMicrophoneTestRunsUntilBack) {
    // Voice is allowed but not switched on, and no notice text was given, so the status falls back
    // to its own wording.
    control->SetAllowed(true);
    control->Update(0.02f, input, false);
    EXPECT_EQ(menu.status(), "Microphone off");
    Select("Test microphone");
    Press(KeyCode::Enter);
    EXPECT_EQ(Value("Test microphone"), "On");
    // The key press just asks for the test. The microphone is opened by the next Update.
    control->Update(0.02f, input, false);
    EXPECT_TRUE(voice.microphone.IsOpen()) << "the test opens the microphone with voice chat off";
    EXPECT_FALSE(voice.transmitEnabled) << "nothing is sent during the test";
    EXPECT_TRUE(voice.IsLoopbackEnabled());
    EXPECT_EQ(menu.status(), "Mic [....................] testing: you hear yourself");

    Back();  // Escape
    EXPECT_EQ(backs, 1);
    // Back ends the test and the loopback at once, without waiting for an Update. The microphone
    // is checked after the next one, which closes it.
    EXPECT_FALSE(control->IsLoopbackTest());
    EXPECT_FALSE(voice.IsLoopbackEnabled());
    control->Update(0.02f, input, false);
    EXPECT_FALSE(voice.microphone.IsOpen());

    // The Back row does the same.
    control->SetLoopbackTest(true);
    Select("Back");
    Press(KeyCode::Enter);
    EXPECT_EQ(backs, 2);
    EXPECT_FALSE(control->IsLoopbackTest());
}

TEST_F(VoiceMenuTest, TheFirstUseNoticeIsShownOncePerUser) {
    control->Configure(true, "", "", "");
    control->SetNotices("Voice chat is off", "Be kind on voice chat");
    // Bound again after the notices are set, as when the menu is opened with the game's settings
    // in place.
    control->BindMenu(menu, [this] { ++backs; });
    EXPECT_EQ(menu.status(), "Voice chat is off");
    Select("Voice chat");
    Press(KeyCode::Enter);
    // The single key press turns voice on, marks the notice as seen and puts its text in the
    // status line.
    EXPECT_TRUE(CVarVoiceEnabled.Get());
    EXPECT_TRUE(CVarVoiceNoticeSeen.Get());
    EXPECT_EQ(menu.status(), "Be kind on voice chat");
    Back();
    // Back takes the notice away, and this Update opens the microphone, so the status line shows
    // the level meter.
    control->Update(0.02f, input, false);
    EXPECT_EQ(menu.status(), "Mic [....................] ");
    // Seen: neither showing the menu again nor turning voice off and on brings it back.
    control->BindMenu(menu, [this] { ++backs; });
    Input(false);
    EXPECT_NE(menu.status(), "Be kind on voice chat");
    Select("Voice chat");
    // The first press turns voice off and the second turns it on again, which is the step that
    // showed the notice before.
    Press(KeyCode::Enter);
    Press(KeyCode::Enter);
    EXPECT_NE(menu.status(), "Be kind on voice chat");
}

// Speaker rows sit between the microphone test and Back. They come from the session's list of
// heard speakers, which Update looks at every half second.
TEST_F(VoiceMenuTest, SpeakersGetRowsWithinHalfASecondAndCanBeMuted) {
    net::NetworkManager network;
    VoiceSession session(network, nullptr, net::VoiceRelayConfig{});
    control->AttachSession(&session);
    // Hands the session a frame as if it had come from another player. The frame points into the
    // local array, so its data is valid just during the call. The four bytes are filler, as
    // hearing a speaker is enough for a row.
    const auto hear = [&session](std::uint32_t speaker) {
        const std::uint8_t opus[4] = {1, 2, 3, 4};
        net::RelayedVoiceFrame frame;
        frame.speakerId = speaker;
        frame.data = opus;
        frame.size = sizeof opus;
        session.OnVoiceFrame(frame);
    };
    hear(net::kHostPeerId);
    hear(3);
    (void)control->SetSpeakerName(3, "A name far too long for the row");
    control->Update(0.01f, input, false);  // the first check comes at once
    // Rows are in order of speaker id, and the host's id is a very high number, so it follows
    // speaker 3. The long name is cut to 22 characters, 19 of text and three dots.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Voice chat", "Transmit", "Push-to-talk key", "Microphone",
                                                  "Open mic sensitivity", "Mic volume", "Voice volume",
                                                  "Test microphone", "A name far too long...", "Host", "Back"}));
    EXPECT_EQ(Value("Host"), "Heard");
    Select("Host");
    // Enter and Left both flip the mute. The state is kept in the session, not in the row, so it
    // is checked there too.
    Press(KeyCode::Enter);
    EXPECT_TRUE(session.IsMuted(net::kHostPeerId));
    EXPECT_EQ(Value("Host"), "Muted");
    Press(KeyCode::Left);
    EXPECT_FALSE(session.IsMuted(net::kHostPeerId));

    // Ten more speakers: rows for the eight lowest ids, not before half a second has passed.
    for (std::uint32_t id = 10; id < 20; ++id) hear(id);
    // Half of the waiting time: the menu still has its eight fixed rows, two speakers and Back, 11
    // in all.
    control->Update(0.25f, input, false);
    EXPECT_EQ(menu.items.size(), 11u);
    control->Update(0.25f, input, false);
    // Twelve speakers are known by now: 3, 10 to 19 and the host. The eight lowest are 3 and 10 to
    // 16, so the speaker rows fill indices 8 to 15.
    ASSERT_EQ(menu.items.size(), 8u + 8u + 1u);
    EXPECT_EQ(menu.items[8].label, "A name far too long...");
    EXPECT_EQ(menu.items[9].label, "Player 10");
    EXPECT_EQ(menu.items[15].label, "Player 16");
    EXPECT_EQ(Row("Host"), -1) << "the host's id is above the eight lowest";
}

// The limit includes the dots: 30 characters become 23 plus three, while a text of exactly 26 is
// left whole.
TEST(VoiceMenuText, FitTextAndPercent) {
    EXPECT_EQ(FitText("Default", 26), "Default");
    EXPECT_EQ(FitText(std::string(26, 'a'), 26), std::string(26, 'a'));
    EXPECT_EQ(FitText(std::string(30, 'a'), 26), std::string(23, 'a') + "...");
    EXPECT_EQ(FormatVoicePercent(1.25f), "125%");
    // 0.875 is exact in binary, so the product is a true 87.5 and the result depends on the
    // rounding rule alone.
    EXPECT_EQ(FormatVoicePercent(0.875f), "88%");  // halves away from zero
    EXPECT_EQ(FormatVoicePercent(0.0f), "0%");
}

}  // namespace
}  // namespace zorv::app
