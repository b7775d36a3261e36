// The editor on the shipped sample in a small window at the software device's
// few frames a second: menus and pickers opened near the window's bottom edge
// show their last entry, and a click on it acts.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

constexpr const char* kWindow = "--window=0,0,1024,640";

std::string Click(const std::string& at) { return "input.mouse " + at + " left down;input.mouse " + at + " left up;"; }
std::string RightClick(const std::string& at) {
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " right down;input.mouse " + at + " right up;";
}

std::vector<std::string> RunSample(Workspace& ws, const std::string& exec) {
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Sample";
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    // A widget beside the scene, so the browser's top folder lists as shipped.
    std::ofstream(folder / "Scenes" / "menu.zorvwidget")
        << R"({"type": "widget", "root": {"name": "Root", "kind": 0, "children": [{"name": "Play", "kind": 6}]}})";
    return RunForLog(ws, program, {"--project=projects/Sample/Sample.zorvproj", kWindow, "--max-fps=5", "--frames=30", "--exec=" + exec},
                     kSlowDeviceRun);
}

// Each is opened by hand, its last entry read as drawn and then clicked; what the click did is
// read back from the next frames.
TEST(PopupsAtTheEdge, EveryMenuAndPickerNearTheBottomShowsAndReachesItsLastEntry) {
    struct Row {
        const char* name;
        std::string open;
        const char* last;    // its last entry, as drawn
        const char* at;      // where that entry is drawn
        const char* probe;   // read before the popup opens and after the click
        const char* acted;   // what the probe finds once the click acted; empty: the text it found before is gone
    };
    const Row rows[] = {
        // The project file, the list's row along the window's bottom edge.
        {"the Content Browser's file menu", RightClick("250 607"), "Find References", "330 620", "reference(s) to",
         "0 reference(s) to projects/Sample/Sample.zorvproj in 0 file(s) (listed in the Output Log)"},
        {"the widget designer's add-child list",
         "editor.open Scenes/menu.zorvwidget;wait 3;input.mouse 193 111;wait 1;" + Click("193 111"), "Text Input", "245 426",
         "Text Input [", "Text Input [Text"},
        {"the viewport's right-click menu", RightClick("600 380"), "Select All", "660 539", "No entity selected", ""},
        // The asset type filter just above the browser's list: its list opens upwards.
        {"the asset type combo", "input.mouse 330 469;wait 1;" + Click("330 469"), "Scenes", "321 445", "All", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Workspace ws;
        const std::string drawn = std::string("editor.drawn ") + row.last;
        const std::string probe = std::string("editor.drawn ") + row.probe;
        const std::string exec = "wait 3;" + probe + ";" + row.open + "wait 4;" + drawn + ";input.mouse " + row.at + ";wait 1;" +
                                 Click(row.at) + "wait 4;" + probe;
        const std::vector<std::string> log = RunSample(ws, exec);
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(DrewText(ExecReply(log, drawn), row.last)) << ExecTrail(log);
        const std::string before = ExecReply(log, probe, 0), after = ExecReply(log, probe, 1);
        if (*row.acted) {
            EXPECT_EQ(before.find(row.acted), std::string::npos) << before;
            EXPECT_NE(after.find(row.acted), std::string::npos) << "the click on " << row.last << " did nothing: " << after;
        } else {
            EXPECT_TRUE(DrewText(before, row.probe)) << before;
            EXPECT_FALSE(DrewText(after, row.probe)) << "the click on " << row.last << " did nothing: " << after;
        }
    }
}

}  // namespace
