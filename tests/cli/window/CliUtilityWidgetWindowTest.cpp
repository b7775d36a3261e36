// The Editor Utility Widget panel through the windowed editor, driven from
// --exec with the real mouse: a widget file from outside the project, chosen
// with "Load Widget...", shows its button's commands and asks before they run;
// the console refuses such files until allowed; a file inside the project runs
// on a click and through "editor.utility click".

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Widget(const std::string& action) {
    return R"({"designWidth": 300, "designHeight": 100, "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 300, 100],)"
           R"("children": [{"name": "Greet", "kind": 6, "bounds": [10, 10, 120, 30], "buttonText": "Greet",)"
           R"("buttonOnClickAction": ")" +
           action + R"("}]}})";
}

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2";
}

// At 960 x 540 the panel docks beside Details at the right: "Load Widget..."
// lies at (807, 398), the widget's "Greet" button at (807, 432) under the
// file's path, which wraps after a folder onto a second line of the narrow dock, and the
// question's "Run" and "Cancel", under its wrapped words, at (309, 305) and (367, 305).
TEST(CliUtilityWidgetWindow, AFileFromOutsideTheProjectAsksFirstAndOneInsideRunsOnAClick) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "Tools";
    fs::create_directories(project / "Assets");
    fs::create_directories(ws.root / "Downloads");
    std::ofstream(project / "Tools.zorvproj") << R"({"name": "Tools", "settings": {}})";
    std::ofstream(project / "Assets" / "tool.zorvwidget") << Widget("echo inside one;;echo inside two");
    std::ofstream(ws.root / "Downloads" / "outside.zorvwidget") << Widget("echo outside one;echo outside two");
    std::ofstream(ws.root / "Downloads" / "fresh.zorvwidget") << Widget("echo fresh");
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "Downloads/outside.zorvwidget";
    const std::string inside = "projects/Tools/Assets/tool.zorvwidget";
    const std::vector<std::string> commands = {
        "wait 2", "editor.panel Editor Utility Widget", "wait 2", Click(807, 398),
        // The first click asks; the console cannot click past the question; Cancel runs nothing.
        Click(807, 432), "editor.utility click Greet", Click(367, 305),
        // Asked again and confirmed: the lines run, and the console may click it from now on.
        Click(807, 432), Click(309, 305), "editor.utility click Greet",
        // Never confirmed, or stepping out of the project: refused from the console.
        "editor.utility Downloads/fresh.zorvwidget Greet", "editor.utility ../tool.zorvwidget",
        "editor.utility " + inside, "wait 2", Click(807, 432), "editor.utility click Greet", "editor.utility click Nobody"};
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,960,540", "--frames=40", "--project=projects/Tools/Tools.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string outsideRun = "echo outside one -> outside one  | echo outside two -> outside two ";
    const std::string insideRun = "echo inside one -> inside one  | echo inside two -> inside two ";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Editor Utility Widget -> shown Editor Utility Widget",
         "[App] --exec: editor.utility click Greet -> 'Downloads/outside.zorvwidget' lies outside the project: its buttons run "
         "console commands. Confirm them by clicking a button in the Editor Utility Widget panel, or allow the file with: "
         "editor.utility allow Downloads/outside.zorvwidget",
         "[Editor] Utility widget Greet: " + outsideRun,
         "[App] --exec: editor.utility click Greet -> " + outsideRun,
         "[App] --exec: editor.utility Downloads/fresh.zorvwidget Greet -> 'Downloads/fresh.zorvwidget' lies outside the project: "
         "its buttons run console commands. Confirm them by clicking a button in the Editor Utility Widget panel, or allow the "
         "file with: editor.utility allow Downloads/fresh.zorvwidget",
         "[App] --exec: editor.utility ../tool.zorvwidget -> '../tool.zorvwidget' lies outside the project",
         "[App] --exec: editor.utility " + inside + " -> loaded " + inside,
         "[Editor] Utility widget Greet: " + insideRun,
         "[App] --exec: editor.utility click Greet -> " + insideRun,
         "[App] --exec: editor.utility click Nobody -> no widget Nobody in " + inside},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Utility", "utility"});
    // Cancelled, the outside file's lines ran once (after Run) and once from the console; the fresh one never.
    size_t outsideRuns = 0, freshRuns = 0;
    for (const std::string& line : log) {
        outsideRuns += line.starts_with("[Editor] Utility widget Greet: echo outside one") ? 1 : 0;
        freshRuns += line.find("echo fresh ->") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(outsideRuns, 2u);
    EXPECT_EQ(freshRuns, 0u);
}

}  // namespace
