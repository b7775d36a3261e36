// The voice settings: channel words, speaker names, the microphone following
// the console variables, the microphone test, push-to-talk and the lines.

#include <gtest/gtest.h>

#include "app/engine/AppConsoleVariables.h"
#include "app/voice/VoiceControl.h"
#include "audio/VoiceChat.h"
#include "platform/Input.h"
#include "tests/core/CapturedLog.h"

namespace zorv::app {
namespace {

// Covers the parts that need no microphone: turning channel text into a mask, the limited table of
// speaker names, and key names that do not exist.
TEST(VoiceControl, ChannelWordsAndSpeakerNames) {
    struct Case {
        const char* text;
        int mask;
    };
    // The mask is a sum of bits: all is 1, and since "all team" gives 3, team adds 2 and proximity
    // 4. "Team" and "teamprox" give 6, just like empty text, and not the 2 of the lower-case word.
    for (const Case& c : {Case{"team+proximity", 6}, Case{"all", 1}, Case{"Team", 6}, Case{"teamprox", 6},
                          Case{"all team", 3}, Case{"", 6}}) {
        EXPECT_EQ(ParseVoiceChannels(c.text), c.mask) << c.text;
    }
    audio::VoiceChat voice(nullptr);
    VoiceControl control(voice);
    EXPECT_EQ(control.GetSpeakerName(0xFFFFFFFEu), "Host");
    EXPECT_EQ(control.GetSpeakerName(12), "Player 12");
    // Names come from scripts: cut to 63 bytes, at most 256 of them, an empty one removes.
    EXPECT_TRUE(control.SetSpeakerName(12, std::string(100, 'n')));
    EXPECT_EQ(control.GetSpeakerName(12), std::string(63, 'n'));
    EXPECT_TRUE(control.SetSpeakerName(12, ""));
    EXPECT_EQ(control.GetSpeakerName(12), "Player 12");
    // Speaker 12 was removed above, so the table is empty and ids 0 to 255 fill it exactly. The
    // next new id is refused and keeps its numbered name.
    for (std::uint32_t id = 0; id < 256; ++id) EXPECT_TRUE(control.SetSpeakerName(id, "P"));
    EXPECT_FALSE(control.SetSpeakerName(999, "One too many"));
    EXPECT_EQ(control.GetSpeakerName(999), "Player 999");
    EXPECT_TRUE(control.SetSpeakerName(5, "Renamed")) << "a known speaker can still be renamed";
    EXPECT_EQ(control.GetSpeakerName(5), "Renamed");
    // Unknown and empty names count as not pressed, so a mistyped binding does no harm.
    EXPECT_FALSE(IsBindingDown(platform::Input::Instance(), "NoSuchKey"));
    EXPECT_FALSE(IsBindingDown(platform::Input::Instance(), ""));
}

// Restores the voice variables the cases change.
class VoiceControlState : public ::testing::Test {
protected:
    // Done here and not at the end of a test, because TearDown also runs when an assertion leaves
    // the test early.
    void TearDown() override {
        CVarVoiceAllowed.Set(false);
        CVarVoiceEnabled.Set(false);
        CVarVoiceMode.Set(0);
        CVarVoiceDevice.Set("");
        CVarVoiceThreshold.Set(-45.0f);
        CVarVoiceInputGain.Set(1.0f);
        CVarVoicePushToTalk.Set("");
    }

    test::CapturedLog log;
    platform::Input& input = platform::Input::Instance();
};

TEST_F(VoiceControlState, SettingsFollowTheVariablesEveryFrame) {
    audio::VoiceChat voice(nullptr);
    // Has to come before an Update that opens the microphone, so the test does not depend on a
    // real device.
    voice.microphone.UseNullBackend(true);
    VoiceControl control(voice);
    control.Update(0.02f, input, false);
    EXPECT_FALSE(voice.microphone.IsOpen());
    EXPECT_EQ(control.GetStatusLine(), "This game does not use voice chat");
    EXPECT_TRUE(control.GetTalkingText().empty());

    control.Configure(true, "all", "T", "");
    EXPECT_TRUE(control.IsAllowed());
    EXPECT_EQ(control.GetPushToTalkBinding(), "T");
    // The player's variable wins over the game's binding. T applied just because the variable was
    // empty.
    CVarVoicePushToTalk.Set("B");
    EXPECT_EQ(control.GetPushToTalkBinding(), "B");
    control.SetNotices("Voice is off", "");
    control.Update(0.02f, input, false);
    EXPECT_EQ(control.GetStatusLine(), "Voice is off");

    CVarVoiceEnabled.Set(true);
    CVarVoiceMode.Set(1);
    // This and the gain below are outside their ranges on purpose. Update clamps them on the way
    // to the gate, -200 to -90 and 9 to 4.
    CVarVoiceThreshold.Set(-200.0f);
    CVarVoiceInputGain.Set(9.0f);
    control.Update(0.02f, input, false);
    EXPECT_TRUE(voice.microphone.IsOpen());
    EXPECT_TRUE(voice.gate.openMic);
    EXPECT_EQ(voice.gate.thresholdDb, -90.0f);
    EXPECT_EQ(voice.gate.inputGain, 4.0f);
    EXPECT_TRUE(voice.transmitEnabled);
    EXPECT_EQ(control.GetStatusLine(), "Mic [....................] ");

    // A loud injected frame (-6 dBFS: 17 of 20 bars): the player is transmitting.
    CVarVoiceInputGain.Set(1.0f);
    // The gain of 1 reaches the gate through this Update. Without it the frame below would be
    // amplified by the earlier 4 and fill a different number of bars.
    control.Update(0.02f, input, false);
    std::vector<float> loud(audio::kVoiceFrameSamples, 0.5f);
    // Exactly one voice frame is injected, and voice.Update then processes it. Open mic is on and
    // the threshold is -90 dB, so the frame passes the gate.
    voice.microphone.InjectSamples(loud.data(), audio::kVoiceFrameSamples);
    voice.Update(0.02f);
    EXPECT_TRUE(control.IsTransmitting());
    EXPECT_EQ(control.GetTalkingText(), "Talking: You");
    EXPECT_EQ(control.GetStatusLine(), "Mic [|||||||||||||||||...] talking");

    // The microphone test sends nothing and ends when the game forbids voice.
    control.SetLoopbackTest(true);
    control.Update(0.02f, input, false);
    EXPECT_FALSE(voice.transmitEnabled);
    EXPECT_TRUE(voice.IsLoopbackEnabled());
    CVarVoiceAllowed.Set(false);
    control.Update(0.02f, input, false);
    // The request itself is cleared, not just suspended, so allowing voice again would not resume
    // the test.
    EXPECT_FALSE(control.IsLoopbackTest());
    EXPECT_FALSE(voice.IsLoopbackEnabled());
    EXPECT_FALSE(voice.microphone.IsOpen());

    // Held by the command even while the console has the keyboard.
    control.SetPushToTalkHeld(true);
    control.Update(0.02f, input, true);
    // Voice is still forbidden at this point, so the gate follows the held command regardless of
    // that setting.
    EXPECT_TRUE(voice.gate.pushToTalk);
}

}  // namespace
}  // namespace zorv::app
