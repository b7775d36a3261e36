// Every field that opens for typing in the running editor takes the letters typed right after it
// opens: node palettes, the command palette, rename boxes, a find bar. Each row opens its field as a
// person does (a right click on a canvas, a shortcut) and types at once; the typed word must be drawn
// in the field, and none of the letters may reach the level behind (W, E and R switch its gizmo).

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Tap(const std::string& key) { return "input.key " + key + " down;wait;input.key " + key + " up;wait;"; }

// A hand's keys: the key down with the letter it types, then the key up.
std::string Type(const std::string& letters) {
    std::string out;
    for (char c : letters) {
        const std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        out += "input.key " + key + " down;input.text " + std::string(1, c) + ";wait;input.key " + key + " up;wait;";
    }
    return out;
}

std::string RightClick(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait;input.mouse " + at + " right down;wait;input.mouse " + at + " right up;wait 2;";
}

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait;input.mouse " + at + " left down;wait;input.mouse " + at + " left up;wait 2;";
}

std::string Chord(const std::string& modifiers, const std::string& key) {
    std::string out;
    for (size_t at = 0, plus; at < modifiers.size(); at = plus + 1) {
        plus = modifiers.find('+', at);
        if (plus == std::string::npos) plus = modifiers.size();
        out += "input.key " + modifiers.substr(at, plus - at) + " down;";
    }
    out += "wait;" + Tap(key);
    for (size_t at = 0, plus; at < modifiers.size(); at = plus + 1) {
        plus = modifiers.find('+', at);
        if (plus == std::string::npos) plus = modifiers.size();
        out += "input.key " + modifiers.substr(at, plus - at) + " up;";
    }
    return out + "wait 2;";
}

struct Field {
    const char* name;
    std::string opens;  // the console words and input that show the field
};

void PrintTo(const Field& field, std::ostream* os) { *os << field.name; }

class CliTypingFields : public ::testing::TestWithParam<Field> {};

// The word has no node, command or entity in it, so it is drawn only where it was typed.
constexpr const char* kWord = "qwer";

TEST_P(CliTypingFields, TheLettersTypedAsItOpensAreDrawnInIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Door",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})";
    fs::create_directories(ws.root / "Scripts");
    std::ofstream(ws.root / "Scripts" / "notes.lua") << "-- notes\nprint('hello')\n";
    const std::string exec = "wait 3;editor.open Level.json;wait 2;" + GetParam().opens + Type(kWord) + "wait 2;editor.drawn " +
                             kWord + ";editor.viewport state;" + kQuitDroppingEdits;
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=90", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // Drawn in the field (a rename box's typing goes after the name it opened on).
    EXPECT_NE(ExecReply(log, std::string("editor.drawn ") + kWord).find(kWord), std::string::npos)
        << GetParam().name << "\n" << ExecTrail(log, {"Editor"});
    EXPECT_TRUE(ExecReply(log, "editor.viewport state").starts_with("gizmo translate,"))
        << "a letter reached the level: " << ExecReply(log, "editor.viewport state");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CliTypingFields,
    ::testing::Values(Field{"BlueprintPalette", "editor.blueprint open Blueprints/door.zorvbp;wait 2;" + RightClick(600, 420)},
                      Field{"BehaviourTreePalette", "editor.bt open AI/guard.zorvbt;wait 2;" + RightClick(600, 420)},
                      Field{"SoundCuePalette", "editor.soundcue open Audio/door.zorvcue;wait 2;" + Click(630, 16)},
                      Field{"CommandPalette", Chord("LeftCtrl+LeftShift", "P")},
                      Field{"OutlinerRename", "editor.select Door;wait 2;" + Tap("F2")},
                      Field{"TextViewerFind", "editor.open Scripts/notes.lua;wait 2;" + Chord("LeftCtrl", "F")}),
    [](const ::testing::TestParamInfo<Field>& info) { return std::string(info.param.name); });

}  // namespace
