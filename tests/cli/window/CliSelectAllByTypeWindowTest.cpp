// Edit > Select All by Type in the running editor (1280 x 720, a project open),
// on the sample's level (Ground and Crate meshes, MainCamera, the Sun light):
// each entry replaces the selection by every entity of its kind, the last one
// primary, and a kind the level lacks leaves nothing selected.
//
// Where things stand at that size: the menu bar's Edit (72, 15), its Select All
// by Type (142, 327) and that submenu's Lights (324, 331), Meshes (329, 360),
// Cameras (334, 389) and Audio (322, 418).

#include <gtest/gtest.h>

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

TEST(CliSelectAllByTypeWindow, EachEntryReplacesTheSelectionByItsKind) {
    struct Entry {
        const char* name;
        int x, y;              // where it stands in the submenu
        const char* selected;  // "editor.selection" after it, the primary starred
    };
    const std::vector<Entry> entries = {{"Lights", 324, 331, "Sun*"},
                                        {"Meshes", 329, 360, "Ground, Crate*"},
                                        {"Cameras", 334, 389, "MainCamera*"},
                                        {"Audio", 322, 418, "nothing selected"}};
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "Crates";
    fs::create_directories(project / "Assets");
    std::ofstream(project / "Crates.zorvproj") << R"({"name": "Crates", "settings": {}})";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Main.json");
    std::string exec = "wait 2;editor.open Main.json;editor.select Crate";
    for (const Entry& entry : entries)
        exec += ";" + Click(72, 15) + ";input.mouse 142 327;wait 2;" + Click(entry.x, entry.y) +
                ";editor.selection";
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,1280,720", "--frames=70", "--project=projects/Crates/Crates.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> selections = ExecReplies(log, "editor.selection");
    ASSERT_EQ(selections.size(), entries.size()) << ExecTrail(log);
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(selections[i], entries[i].selected) << entries[i].name;
}

}  // namespace
