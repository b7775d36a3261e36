// The Play, View and Tools menus of the running editor (1280 x 720, a project open),
// used with the mouse as a person uses them and checked by what they draw.
//
// Where things stand at that size: the menu bar's View (121, 15) and Play
// (292, 15). Play: Play (48), Play in New Window (77), Stop (115), Pause (144),
// Eject / Possess (173), Step Frame (202), Play Settings (344, 240) >
// Multiplayer Mode (540, 244) > Listen Server (new windows) (1011, 277).
// View: Show World Axes (187, 423), Show Statistics (179, 481), Show NavMesh
// (179, 510), Show Light Gizmos (193, 539). Tools (345, 15): Collision
// Generator (415, 135).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2";
}

std::string Hover(int x, int y) { return "input.mouse " + std::to_string(x) + " " + std::to_string(y) + ";wait 2"; }

std::string Joined(const std::vector<std::string>& commands) {
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    return exec;
}

class CliPlayViewToolsMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        const fs::path project = ws.root / "projects" / "Crates";
        fs::create_directories(project / "Assets");
        std::ofstream(project / "Crates.zorvproj") << R"({"name": "Crates", "settings": {}})";
    }
    std::vector<std::string> Run(const std::vector<std::string>& commands, int frames) {
        return RunForLog(ws, program,
                         {"--window=0,0,1280,720", "--frames=" + std::to_string(frames),
                          "--project=projects/Crates/Crates.zorvproj", "--exec=" + Joined(commands)});
    }

    Workspace ws;
    fs::path program;
};

// The Play item says what it starts; the settings sit in their own submenus,
// with the note that players and emulation need a server mode.
TEST_F(CliPlayViewToolsMenus, PlaySettingsNameWhatThePlayItemStarts) {
    const std::vector<std::string> log =
        Run({"wait 2", Click(292, 15), "editor.drawn Play", Hover(344, 240), "editor.drawn Players and emulation",
             Hover(540, 244), "editor.drawn Server (new windows)", Click(1011, 277), Click(292, 15), "editor.drawn Play (",
             Hover(344, 240), "editor.drawn Players and emulation"},
            60);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> menu = EditorDrawnTexts(ExecReply(log, "editor.drawn Play"));
    std::vector<std::string> items;
    for (const std::string& text : menu)
        if (text != "Play") items.push_back(text);
    EXPECT_EQ(items, (std::vector<std::string>{"Play in Editor", "Play in New Window", "Play Settings"})) << ExecTrail(log);
    const std::vector<std::string> notes = ExecReplies(log, "editor.drawn Players and emulation");
    ASSERT_EQ(notes.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(notes[0], "Players and emulation apply to Listen / Dedicated Server.") << "drawn on one line";
    EXPECT_EQ(notes[1], "no drawn text contains Players and emulation") << "a server mode is chosen";
    EXPECT_EQ(ExecReply(log, "editor.drawn Server (new windows)"), "Listen Server (new windows); Dedicated Server (new windows)");
    EXPECT_EQ(ExecReply(log, "editor.drawn Play ("), "Play (Listen Server)") << ExecTrail(log);
}

// While the level plays, the Play menu ejects and possesses, each with its status text.
TEST_F(CliPlayViewToolsMenus, EjectAndPossessFromThePlayMenu) {
    const std::vector<std::string> log =
        Run({"wait 2", "editor.play", "wait 2", Click(292, 15), "editor.drawn Eject", Click(315, 173), "editor.drawn Ejected:",
             Click(292, 15), "editor.drawn Possess", Click(315, 173), "editor.drawn Possessed:", "editor.stop"},
            60);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.play"), "playing") << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Eject"), "Eject") << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Ejected:"),
              "Ejected: free camera (right-drag + WASD); the game runs without input. F8 to possess")
        << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Possess"), "Possess") << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Possessed:"), "Possessed: back in the game") << ExecTrail(log);
}

// View's switches reach what they name: the axis gizmo, the stats lines, the
// navigation-mesh wires the Profiler also switches, and the light gizmos, kept for the next run.
TEST_F(CliPlayViewToolsMenus, ViewSwitchesHideAndShowWhatTheyName) {
    const std::vector<std::string> log =
        Run({"wait 2", "editor.viewport layout", "editor.profiler navmesh", Click(121, 15), Click(187, 423), Click(121, 15),
             Click(179, 481), Click(121, 15), Click(179, 510), Click(121, 15), Click(193, 539), "wait 2",
             "editor.viewport layout", "editor.profiler navmesh"},
            80);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> layouts = ExecReplies(log, "editor.viewport layout");
    ASSERT_EQ(layouts.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(layouts[0].find("axis none"), std::string::npos) << layouts[0];
    EXPECT_EQ(layouts[0].find("stats none"), std::string::npos) << layouts[0];
    EXPECT_NE(layouts[1].find("; axis none"), std::string::npos) << "Show World Axes is off: " << layouts[1];
    EXPECT_NE(layouts[1].find("; stats none"), std::string::npos) << "Show Statistics is off: " << layouts[1];
    const std::vector<std::string> navMesh = ExecReplies(log, "editor.profiler navmesh");
    EXPECT_EQ(navMesh, (std::vector<std::string>{"NavMesh Wireframe off", "NavMesh Wireframe on"})) << ExecTrail(log);
    const std::string prefs = ReadWholeFile(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json");
    EXPECT_NE(prefs.find("\"vpShowLightGizmos\": false"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"showWorldAxes\": false"), std::string::npos) << prefs;
}

// The Tools menu lists the mesh and texture tools, then the two tool windows,
// then the palette; Collision Generator opens its kinds only for a selection.
TEST_F(CliPlayViewToolsMenus, TheToolsMenuListsItsToolsInOrderAndCollisionNeedsASelection) {
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "projects" / "Crates" / "Main.json");
    const std::vector<std::string> log =
        Run({"wait 2", "editor.open Main.json", "wait 1", Click(345, 15), "editor.drawn e", "editor.drawn Localization",
             Hover(415, 135), "editor.drawn Box (fit", Click(700, 600), "editor.select Crate", Click(345, 15), Hover(415, 135),
             "editor.drawn Box (fit"},
            50);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> tools = {"Merge Meshes", "Generate LODs", "Texture Atlas Generator", "Collision Generator",
                                            "Source Control", "Command Palette"};
    std::vector<std::string> rows;
    for (const std::string& text : EditorDrawnTexts(ExecReply(log, "editor.drawn e")))
        if (std::find(tools.begin(), tools.end(), text) != tools.end()) rows.push_back(text);
    EXPECT_EQ(rows, tools) << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Localization"), "Localization Dashboard");
    const std::vector<std::string> kinds = ExecReplies(log, "editor.drawn Box (fit");
    ASSERT_EQ(kinds.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(kinds[0], "no drawn text contains Box (fit") << "without a selection the entry is dimmed";
    EXPECT_EQ(kinds[1], "Box (fit to mesh)") << ExecTrail(log);
}

}  // namespace
