// The editor's console commands in the running editor, each group as a table
// of command lines with the replies they give: good input, bad input and
// nothing open; the files and states they change are checked after the run.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

constexpr const char* kLevel = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Crate", "Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
  {"id": 1, "Name": "Wall", "Transform": {"position": [4, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
  {"id": 2, "Name": "Crate", "Transform": {"position": [0, 3, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
  {"id": 3, "Name": "Floor", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "RigidBody": {"motionType": 0, "mass": 0, "shape": {"type": 1, "half": [8, 0.5, 8]}}}]})";

enum class Match { Exact, Prefix, Contains };

struct Row {
    const char* line;
    const char* reply;  // null: run for its effect only
    Match match = Match::Exact;
};

std::string Lines(const Row* rows, size_t count) {
    std::string exec = "wait 3;";
    for (size_t i = 0; i < count; ++i) exec += std::string(rows[i].line) + ";";
    return exec + kQuitDroppingEdits;
}

// Every row's reply, in the rows' order, each in a later log line than the one before.
void ExpectReplies(const std::vector<std::string>& log, const Row* rows, size_t count) {
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        const std::string prefix = std::string("[App] --exec: ") + row.line + " -> ";
        size_t found = at;
        for (; found < log.size(); ++found) {
            const size_t start = log[found].find(prefix);
            if (start == std::string::npos) continue;
            if (!row.reply) break;
            const std::string reply = log[found].substr(start + prefix.size());
            const bool same = row.match == Match::Exact    ? reply == row.reply
                              : row.match == Match::Prefix ? reply.starts_with(row.reply)
                                                           : reply.find(row.reply) != std::string::npos;
            EXPECT_TRUE(same) << row.line << "\n  replied: " << reply << "\n  expected: " << row.reply;
            break;
        }
        EXPECT_LT(found, log.size()) << "no reply to " << row.line << " after the previous row\n" << ExecTrail(log);
        if (found < log.size()) at = found + 1;
    }
}

class EditorCommands : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        std::ofstream(ws.root / "Level.json", std::ios::binary) << kLevel;
        fs::create_directories(ws.root / "Data" / "Tables");
        fs::create_directory_symlink(ws.root / "Data", ws.root / "Linked");
    }
    Workspace ws;
    fs::path program;
};

TEST_F(EditorCommands, AssetSelectionAndBreakpointCommandsAnswerAsDocumented) {
    const Row rows[] = {
        // The editor without networking has no network commands.
        {"net.status", "Unknown command: net.status"},
        // Nothing open yet: the empty start scene has no such names.
        // The selection lists in selection order; the last one added is the primary one.
        {"editor.select Crate", "selected 0"},
        {"editor.selection", "nothing selected"},
        {"editor.open Level.json", "opened Level.json"},
        {"editor.select Crate", "selected 2"},
        {"editor.selection", "Crate, Crate*"},
        {"editor.select Crate Wall", "selected 3"},
        {"editor.selection", "Crate, Crate, Wall*"},
        // A second pass over the same name toggles its entities off again.
        {"editor.select Crate Crate", "selected 4"},
        {"editor.selection", "nothing selected"},
        {"editor.select crate", "selected 0"},
        {"editor.select Wall", "selected 1"},
        {"editor.select", "selected 0"},
        {"editor.selection", "nothing selected"},
        {"editor.create", "0 Lua Script, 1 Scene, 2 Data Table, ", Match::Prefix},
        {"editor.create 99", "unknown kind 99"},
        {"editor.create abc", "unknown kind abc"},
        {"editor.create 6x", "unknown kind 6x"},
        {"editor.create 99999999999999999999", "unknown kind 99999999999999999999"},
        {"editor.create 2 Data/Tables", "created Data/Tables/NewDataTable.zorvtable"},
        {"editor.create 2 Data/Tables", "created Data/Tables/NewDataTable_1.zorvtable"},
        {"editor.create 2 ../Outside", "failed"},
        {"editor.move Data/Tables/NewDataTable_1.zorvtable", "usage: editor.move <from> <to>"},
        {"editor.move a b c", "usage: editor.move <from> <to>"},
        {"editor.move Data/Tables/NewDataTable_1.zorvtable Data/Tables/Moved.zorvtable", "moved"},
        {"editor.move Data/Tables/Missing.zorvtable Data/Tables/Other.zorvtable", "not moved"},
        {"editor.move Data/Tables/Moved.zorvtable ../Moved.zorvtable", "not moved"},
        {"editor.breakpoint", "usage: editor.breakpoint <file.zorvbp> <node #>"},
        {"editor.breakpoint Logic.zorvbp", "usage: editor.breakpoint <file.zorvbp> <node #>"},
        // A negative node is node 0, and a number's leading digits count.
        {"editor.breakpoint Logic.zorvbp -4", "breakpoint on"},
        {"editor.breakpoint Logic.zorvbp 0", "breakpoint off"},
        {"editor.breakpoint Logic.zorvbp 3x", "breakpoint on"},
        {"editor.breakpoint Logic.zorvbp 3", "breakpoint off"},
        {"editor.browse", "usage: editor.browse <folder>"},
        {"editor.browse Data/Tables extra", "showing Data/Tables"},
        {"editor.content list", "3 shown in Data/Tables/: ../ Moved.zorvtable NewDataTable.zorvtable"},
        {"editor.browse Missing", "not a project folder: Missing"},
        {"editor.browse ..", "not a project folder: .."},
        {"editor.browse Data/../..", "not a project folder: Data/../.."},
        {"editor.browse Linked", "not a project folder: Linked"},
        {"editor.content list", "3 shown in Data/Tables/: ../ Moved.zorvtable NewDataTable.zorvtable"},
        // Only the exact word "license" picks the licence tab; the About tab shows no text file.
        {"editor.about licence", "About open"},
        {"editor.about.file", "no text is shown"},
        {"editor.about license", "About open"},
        {"editor.about.file", "opened ", Match::Prefix},
        {"editor.eject", "not playing"},
        {"editor.save", "saved"},
    };
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=400", "--exec=" + Lines(rows, std::size(rows))});
    ASSERT_FALSE(log.empty());
    ExpectReplies(log, rows, std::size(rows));

    EXPECT_TRUE(fs::exists(ws.root / "Data" / "Tables" / "NewDataTable.zorvtable"));
    EXPECT_TRUE(fs::exists(ws.root / "Data" / "Tables" / "Moved.zorvtable"));
    EXPECT_FALSE(fs::exists(ws.root / "Data" / "Tables" / "NewDataTable_1.zorvtable")) << "the move took it away";
    EXPECT_FALSE(fs::exists(ws.root.parent_path() / "Outside")) << "a typed folder stays inside the project";
    EXPECT_FALSE(fs::exists(ws.root.parent_path() / "Moved.zorvtable"));
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(ws.root / "Level.json"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["entities"].size(), 4u);
}

TEST_F(EditorCommands, ActionCommandsAndMultiplayerPlayAnswerAsDocumented) {
    (void)ws.Install(ZORV_SERVER_EXE);
    const Row rows[] = {
        {"editor.open Level.json", "opened Level.json"},
        {"editor.mode", "usage: editor.mode <select|modeling|landscape|foliage>"},
        {"editor.mode sculpt", "unknown mode sculpt"},
        {"editor.mode Foliage", "unknown mode Foliage"},
        {"editor.mode foliage", "mode foliage"},
        {"editor.mode select", "mode select"},
        {"editor.prefs", "Editor Preferences open"},
        {"editor.panel show", "no panel named 'show'"},
        {"editor.panel Foo", "no panel named 'Foo'"},
        {"editor.panel Foo hide", "hidden Foo"},
        {"editor.panel Output Log", "shown Output Log"},
        {"editor.panel list", "Output Log*", Match::Contains},
        {"editor.panel Output Log hide", "hidden Output Log"},
        {"editor.panel", "Output Log,", Match::Contains},
        {"editor.panel Output Log show", "shown Output Log"},
        {"editor.tool", "usage: editor.tool lods | collision <kind> | merge [out]"},
        {"editor.tool bogus", "unknown tool bogus"},
        {"editor.tool collision Box", "unknown collision kind Box"},
        // Without a kind the box kind runs, here on an empty selection.
        {"editor.tool collision", "colliders 0"},
        {"editor.tool nav", "navmesh: ", Match::Prefix},
        {"editor.tool lods", nullptr},
        {"editor.eject", "not playing"},
        {"editor.play", "playing"},
        {"editor.eject", "ejected"},
        {"editor.eject", "possessed"},
        {"editor.stop", "stopped"},
        {"editor.eject", "not playing"},
        {"editor.mp", "multiplayer: 0 running"},
        {"editor.mp bogus", "unknown mode bogus"},
        {"editor.mp stop", "stopped"},
        {"editor.mp status", "multiplayer: 0 running"},
        // Not a number: one player; the dedicated server and its one client.
        {"editor.mp dedicated two lan", "started"},
        {"editor.mp status", "multiplayer: 2 running; ", Match::Prefix},
        // A Multiplayer Play mode is chosen and its children run: play starts nothing more.
        {"editor.play", "not playing"},
        {"editor.mp status", "multiplayer: 2 running; ", Match::Prefix},
        {"editor.mp stop", "stopped"},
        {"editor.mp status", "multiplayer: 0 running"},
    };
    // The children share the program's log folder: the editor's own lines are read from its output.
    const RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--frames=600", "--exec=" + Lines(rows, std::size(rows))},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> out = SplitLines(r.out);
    ExpectReplies(out, rows, std::size(rows));
    EXPECT_EQ(ExecReply(out, "editor.tool nav").find("navmesh: 0 cells"), std::string::npos) << "the floor is walkable";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(out, {"[Editor] Multiplayer Play: started Server -> ", "[Editor] Multiplayer Play: started Player 1 -> ",
                                      "[App] --exec: editor.mp dedicated two lan -> started"},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(out, "started Player 2 -> ")) << "a word that is no number is one player";
}

// Without the editor (the game) the editor's commands are not there, the
// preferences and About ones included.
TEST_F(EditorCommands, TheGameHasNoEditorCommands) {
    const Row rows[] = {
        {"editor.prefs", "Unknown command: editor.prefs"},
        {"editor.about license", "Unknown command: editor.about"},
        {"editor.tool nav", "Unknown command: editor.tool"},
        {"editor.play", "Unknown command: editor.play"},
        {"editor.select Crate", "Unknown command: editor.select"},
        {"editor.mp status", "Unknown command: editor.mp"},
    };
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--headless", "--game", "--frames=60", "--scene=Level.json", "--exec=" + Lines(rows, std::size(rows))});
    ASSERT_FALSE(log.empty());
    ExpectReplies(log, rows, std::size(rows));
}

TEST_F(EditorCommands, StatOverlayCommandsToggleTheirSwitches) {
    const Row rows[] = {
        {"stat.none", "stat none"},
        {"stat.fps", "stat fps ON"},
        {"stat.fps", "stat fps OFF"},
        {"stat.ecs", "stat ecs ON"},
        // The game preset is FPS and unit only: it takes the ECS overlay away.
        {"stat.game", "stat game"},
        {"stat.ecs", "stat ecs ON"},
        {"stat.scenerendering", "stat scenerendering ON"},
        {"stat.fps", "stat fps OFF"},
        {"stat.unit extra words", "stat unit OFF"},
        {"stat.none", "stat none"},
        {"stat.scenerendering", "stat scenerendering ON"},
        {"stat.unit", "stat unit ON"},
        {"stat.none", "stat none"},
        {"stat.ecs", "stat ecs ON"},
    };
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,640,360", "--frames=120", "--exec=" + Lines(rows, std::size(rows))});
    ASSERT_FALSE(log.empty());
    ExpectReplies(log, rows, std::size(rows));
}

// The command palette as a person uses it: Ctrl+Shift+P (its empty line shows
// its hint), the line typed key by key, Enter. A command runs as if typed into the console (the FPS overlay the
// palette switched on, the console then switches off); a line that names no
// command is handed on all the same; either way the palette closes and the
// status bar shows what ran.
TEST_F(EditorCommands, TheCommandPaletteRunsWhatIsTypedAsTheConsoleDoes) {
    const auto tap = [](const std::string& key) { return "input.key " + key + " down;wait;input.key " + key + " up;wait;"; };
    const auto type = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            const std::string key = c == '.' ? std::string("Period") : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            out += "input.key " + key + " down;input.text " + std::string(1, c) + ";wait;input.key " + key + " up;wait;";
        }
        return out;
    };
    const std::string open = "input.key LeftCtrl down;input.key LeftShift down;wait;" + tap("P") +
                             "input.key LeftShift up;input.key LeftCtrl up;wait 2;";
    const std::string exec = "wait 3;" + open + "editor.drawn Command Palette;editor.drawn console command;" + type("stat.fps") + tap("Enter") +
                             "wait 2;editor.drawn Ran:;editor.drawn Command Palette;stat.fps;" + open + type("nosuch") +
                             "wait;editor.drawn No matching;" + tap("Enter") + "wait 2;editor.drawn Ran:;" + kQuitDroppingEdits;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=200", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> palette = ExecReplies(log, "editor.drawn Command Palette");
    ASSERT_EQ(palette.size(), 2u) << ExecTrail(log);
    EXPECT_TRUE(DrewText(palette[0], "Command Palette")) << "Ctrl+Shift+P opened it: " << palette[0];
    EXPECT_FALSE(DrewText(palette[1], "Command Palette")) << "Enter closed it: " << palette[1];
    EXPECT_EQ(ExecReply(log, "editor.drawn console command"), "Type a console command or CVar...") << "the empty line's hint";
    EXPECT_EQ(ExecReply(log, "editor.drawn Ran:", 0), "Ran: stat.fps");
    EXPECT_EQ(ExecReply(log, "stat.fps"), "stat fps OFF") << "the palette's stat.fps switched the overlay on";
    // The text holds "; " itself, so the reply is compared whole.
    EXPECT_EQ(ExecReply(log, "editor.drawn No matching"), "No matching command; Enter runs it as typed");
    EXPECT_EQ(ExecReply(log, "editor.drawn Ran:", 1), "Ran: nosuch");
}

}  // namespace
