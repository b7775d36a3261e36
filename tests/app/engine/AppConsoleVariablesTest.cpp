/*
 * Checks the application's console variables in three steps: how they are registered, how the
 * saved ones are written as settings text, and how a user file is read back into them. The tests
 * work on the process-wide registry, not on copies, so a value left changed by one test is seen by
 * the next. The saved flag links the three: a variable without it stays out of the written text
 * and is not set from the file.
 */
#include "app/engine/AppConsoleVariables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/ConsoleVariables.h"
#include "core/UserSettings.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

using namespace zorv::core;

namespace {

// Looks each variable up by name, as the console does, so a renamed variable fails here even when
// the C++ object still exists.
TEST(AppConsoleVariables, PlayerOptionsAreRegisteredWithTheirTypesDefaultsAndFlags) {
    struct Case {
        const char* name;
        // A type_info cannot be copied, so the row keeps a reference; the objects typeid yields
        // live until the program ends.
        const std::type_info& type;
        const char* defaultText;
        uint32_t flags;
        const char* description;
    };
    // voice.Allowed is the only row with no flags; the saved flag on the others is what puts them
    // in the user's file.
    const std::vector<Case> cases = {
        {"voice.Allowed", typeid(ConsoleVariableBool), "false", 0,
         "The game uses voice chat (project settings.voice.enabled)"},
        {"voice.Device", typeid(ConsoleVariableString), "", CVarFlag_Saved,
         "Microphone by name (empty = the system default)"},
        {"voice.Enabled", typeid(ConsoleVariableBool), "false", CVarFlag_Saved,
         "Voice chat on (the player's choice; off by default)"},
        {"voice.InputGain", typeid(ConsoleVariableFloat), "1", CVarFlag_Saved, "Microphone volume (1 = unchanged)"},
        {"voice.Mode", typeid(ConsoleVariableInt), "0", CVarFlag_Saved, "Voice transmit: 0 push-to-talk, 1 open mic"},
        {"voice.NoticeSeen", typeid(ConsoleVariableBool), "false", CVarFlag_Saved,
         "The player has seen the game's first-use voice notice"},
        {"voice.PushToTalk", typeid(ConsoleVariableString), "", CVarFlag_Saved,
         "Push-to-talk input (\"V\", \"Mouse:Button4\"; empty = the game's)"},
        {"voice.Threshold", typeid(ConsoleVariableFloat), "-45", CVarFlag_Saved,
         "Open mic: louder than this (dBFS) transmits"},
        {"voice.Volume", typeid(ConsoleVariableFloat), "1", CVarFlag_Saved, "Volume of other players' voices"},
        {"audio.Master", typeid(ConsoleVariableFloat), "1", CVarFlag_Saved, "Master volume (0 - 1)"},
        {"audio.Music", typeid(ConsoleVariableFloat), "1", CVarFlag_Saved, "Music volume (0 - 1)"},
        {"audio.Effects", typeid(ConsoleVariableFloat), "1", CVarFlag_Saved, "Sound effects volume (0 - 1)"},
        {"display.Fullscreen", typeid(ConsoleVariableInt), "-1", CVarFlag_Saved,
         "-1 the game decides, 0 windowed, 1 fullscreen"},
        {"input.InvertLook", typeid(ConsoleVariableBool), "false", CVarFlag_Saved, "Up looks down (mouse and stick)"},
        {"input.LookSensitivity", typeid(ConsoleVariableFloat), "1", CVarFlag_Saved,
         "Look speed multiplier (1 = the game's own; 0.25 - 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleVariable* variable = CVarRegistry::Instance().Find(c.name);
        // Must stop the test here: the next lines dereference the pointer.
        ASSERT_NE(variable, nullptr);
        // typeid of the dereferenced pointer gives the object's real type, not the base class.
        EXPECT_EQ(typeid(*variable), c.type);
        EXPECT_EQ(variable->ToString(), c.defaultText);
        // Compares the whole flag word, so an extra flag fails as well as a lost one.
        EXPECT_EQ(variable->GetFlags(), c.flags);
        EXPECT_EQ(variable->GetDescription(), c.description);
    }
}

TEST(AppConsoleVariables, DefaultUserSettingsFile) {
    // Other tests in this program may register saved variables of their own,
    // so check the application's sections rather than the whole text.
    const std::string text = SerializeUserSettings();
    // The closing bracket of this prefix shows that a section follows the header after one blank
    // line.
    EXPECT_TRUE(text.starts_with(
        "# The player's settings, written by the game. Delete this file to restore the defaults.\n\n["));
    // Keys stand in alphabetical order without their section prefix. The blank line closing the
    // first three texts also proves that no further key follows there; voice ends with a plain
    // newline, as it may be the last section.
    const std::vector<std::string> sections = {
        "\n[audio]\nEffects=1\nMaster=1\nMusic=1\n\n",
        "\n[display]\nFullscreen=-1\n\n",
        "\n[input]\nInvertLook=false\nLookSensitivity=1\n\n",
        "\n[voice]\nDevice=\nEnabled=false\nInputGain=1\nMode=0\nNoticeSeen=false\nPushToTalk=\n"
        "Threshold=-45\nVolume=1\n",
    };
    size_t previous = 0;
    for (const std::string& section : sections) {
        SCOPED_TRACE(section);
        const size_t at = text.find(section);
        ASSERT_NE(at, std::string::npos) << text;
        // Positions must grow, which fixes the order of the sections. Starting from 0 works
        // because the header puts even the first section further in.
        EXPECT_GT(at, previous);
        previous = at;
    }
    EXPECT_EQ(text.find("Allowed"), std::string::npos);
}

TEST(AppConsoleVariables, UserIniNeverSetsVoiceAllowed) {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder folder("appuser");
    const std::string path = folder / "user.ini";
    zorv::test::WriteTextFile(path, "[voice]\nAllowed=true\nVolume=0.5\n");
    // A key that may not be set does not fail the load: the call still returns true.
    ASSERT_TRUE(LoadUserSettings(path));
    EXPECT_FALSE(zorv::app::CVarVoiceAllowed.Get());
    EXPECT_EQ(zorv::app::CVarVoiceVolume.Get(), 0.5f);
    // Exactly one line: the summary counts Volume alone, and the skipped Allowed adds no line of
    // its own.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "User settings: 1 value(s) from " + path);
    // Puts the default back, since the serialised text expected above has Volume=1.
    zorv::app::CVarVoiceVolume.Set(1.0f);
}

}  // namespace
