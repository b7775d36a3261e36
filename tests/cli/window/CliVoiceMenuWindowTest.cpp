// The VOICE menu of a game that uses voice chat, reached as a player reaches
// it: the settings menu's "Voice Chat" row, then Left and Right on its rows.
// What the keys chose is what voice chat does and what user.ini keeps, and
// the HUD names the player while open mic sends their voice.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// Pixels of the HUD's pale green voice line, at the bottom left of a 1280 x 720 window.
int VoiceLinePixels(const Image& image) {
    int count = 0;
    for (int y = 668; y < 700 && y < image.height; ++y)
        for (int x = 10; x < 620 && x < image.width; ++x) {
            const unsigned char* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
            if (p[1] > p[0] + 40 && p[1] > p[2] + 20) ++count;
        }
    return count;
}

std::string Key(const std::string& key) { return "input.key " + key + " down;wait 1;input.key " + key + " up;wait 1;"; }

TEST(CliVoiceMenuWindow, TheRowsKeysChangeVoiceChatAndTheNextRunKeepsThem) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "Voice.zorvproj", std::ios::binary)
        << R"({"name": "Voice", "settings": {"voice": {"enabled": true, "firstUseNotice": "Be kind on voice chat"}}})";
    // Settings: Master volume, Music, Effects, Display, Look sensitivity, Invert look, then Voice Chat.
    std::string exec = "wait 2;lua zorv.settingsMenu();wait 2;";
    for (int i = 0; i < 6; ++i) exec += Key("Down");
    exec += Key("Enter");
    // Voice chat on, Transmit to open mic, push-to-talk from V to T, the microphone
    // left alone, sensitivity down a step, mic volume up and voice volume down.
    exec += Key("Right") + Key("Down") + Key("Right") + Key("Down") + Key("Right") + Key("Down") + Key("Down") +
            Key("Left") + Key("Down") + Key("Right") + Key("Down") + Key("Left");
    exec += "get voice.Enabled;get voice.Mode;get voice.PushToTalk;get voice.Threshold;get voice.InputGain;"
            "get voice.Volume;get voice.NoticeSeen;wait 2;voice.status;" +
            Key("Escape") + "wait 2;quit";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--game", "--project=Voice.zorvproj", "--window=0,0,1280,720", "--frames=80", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: get voice.Enabled -> voice.Enabled = true",
                                 "[App] --exec: get voice.Mode -> voice.Mode = 1",
                                 "[App] --exec: get voice.PushToTalk -> voice.PushToTalk = T",
                                 "[App] --exec: get voice.Threshold -> voice.Threshold = -40",
                                 "[App] --exec: get voice.InputGain -> voice.InputGain = 1.1",
                                 "[App] --exec: get voice.Volume -> voice.Volume = 0.9",
                                 "[App] --exec: get voice.NoticeSeen -> voice.NoticeSeen = true",
                                 // Escape leaves the VOICE menu for the settings under it.
                                 "[App] ScreenManager: popping screen id=63"},
                                &missing))
        << missing << "\n"
        << ExecTrail(log, {"Voice", "Screen"});
    // Voice chat turned on asks for the microphone (a machine without one says
    // so) and listens in open-mic mode.
    const auto asksForTheMicrophone = [](const std::vector<std::string>& lines) {
        const std::string status = ExecReply(lines, "voice.status");
        return status.starts_with("mic on (") || ContainsAny(lines, "[Audio] Voice: could not open the microphone");
    };
    EXPECT_TRUE(asksForTheMicrophone(log)) << ExecTrail(log, {"Voice"});
    EXPECT_NE(ExecReply(log, "voice.status").find(", open mic,"), std::string::npos) << ExecReply(log, "voice.status");

    // The next run starts with what the menu chose.
    const fs::path ini = ws.root / "bin" / "Saved" / "Config" / "user.ini";
    ASSERT_TRUE(fs::exists(ini));
    const std::string saved = ReadWholeFile(ini);
    for (const char* line :
         {"Enabled=true", "Mode=1", "PushToTalk=T", "Threshold=-40", "InputGain=1.1", "Volume=0.9", "NoticeSeen=true"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    fs::remove(ws.EngineLog());
    const fs::path quiet = ws.root / "quiet.png";
    const std::vector<std::string> next =
        RunForLog(ws, program,
                  {"--game", "--project=Voice.zorvproj", "--window=0,0,1280,720", "--frames=8",
                   "--screenshot=" + quiet.string(), "--exec=wait 2;voice.status"});
    ASSERT_FALSE(next.empty());
    EXPECT_TRUE(asksForTheMicrophone(next)) << ExecTrail(next, {"Voice"});
    const std::string reopened = ExecReply(next, "voice.status");
    EXPECT_NE(reopened.find(", open mic,"), std::string::npos) << reopened;

    // A tone loud enough for open mic is sent, and the HUD says who talks.
    fs::remove(ws.EngineLog());
    const fs::path talking = ws.root / "talking.png";
    const std::vector<std::string> talk =
        RunForLog(ws, program,
                  {"--game", "--project=Voice.zorvproj", "--window=0,0,1280,720", "--frames=16",
                   "--screenshot=" + talking.string(), "--exec=wait 2;voice.inject 60 1000;wait 10;voice.status"});
    ASSERT_FALSE(talk.empty());
    const std::string sending = ExecReply(talk, "voice.status");
    EXPECT_NE(sending.find("transmitting yes"), std::string::npos) << sending;
    Image silent, spoken;
    ASSERT_TRUE(LoadImage(quiet, silent));
    ASSERT_TRUE(LoadImage(talking, spoken));
    EXPECT_EQ(VoiceLinePixels(silent), 0) << "no one talks, so the HUD's voice line is empty";
    EXPECT_GT(VoiceLinePixels(spoken), 40) << "\"Talking: You\" is drawn while the tone is sent";
}

}  // namespace
