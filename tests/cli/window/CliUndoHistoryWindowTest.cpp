// The Undo History window of the running editor (1280 x 720, a project open):
// a click on a row rewinds the scene's history to it, or replays it forward.
//
// Where things stand at that size, with the window docked beside Details and
// three edits made: the undo rows Set MeshComponent.visible (511), Transform
// Entity (540) and Create Entity (1045, 568); after rewinding to Create Entity
// the redo rows Set MeshComponent.visible (511) and Transform Entity (1058, 539)
// stand above it.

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

TEST(CliUndoHistoryWindow, AClickedRowRewindsTheSceneToItAndARedoRowReplaysUpToIt) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "Crates";
    fs::create_directories(project / "Assets");
    std::ofstream(project / "Crates.zorvproj") << R"({"name": "Crates", "settings": {}})";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Main.json");
    const std::string exec = "wait 2;editor.open Main.json;editor.select Crate;editor.entity create;editor.select Crate;"
                             "editor.translate 1 0 0;editor.entity set MeshComponent.visible false;editor.panel Undo History;"
                             "wait 3;editor.drawn Redo:;" + Click(1045, 568) + ";editor.drawn Redo:;editor.select Crate;"
                             "editor.entity get MeshComponent.visible;" + Click(1058, 539) + ";editor.drawn Redo:;"
                             "editor.entity get MeshComponent.visible;editor.undo";
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,1280,720", "--frames=40", "--project=projects/Crates/Crates.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> counts = ExecReplies(log, "editor.drawn Redo:");
    ASSERT_EQ(counts.size(), 3u) << ExecTrail(log);
    EXPECT_TRUE(DrewText(counts[0], "Undo: 3   Redo: 0")) << counts[0];
    EXPECT_TRUE(DrewText(counts[1], "Undo: 1   Redo: 2")) << "the oldest row is the newest applied edit: " << counts[1];
    EXPECT_TRUE(DrewText(counts[2], "Undo: 2   Redo: 1")) << "the next redo row replays one edit: " << counts[2];
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Undo: Set MeshComponent.visible", "[Editor] Undo: Transform Entity",
                                 "[App] --exec: editor.entity get MeshComponent.visible -> MeshComponent.visible = true",
                                 "[App] --exec: editor.entity get MeshComponent.visible -> MeshComponent.visible = true",
                                 "[App] --exec: editor.undo -> undone Transform Entity"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Undo:", "Redo:"});
}

}  // namespace
