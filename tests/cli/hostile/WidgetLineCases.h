#pragma once
// Hostile-input rows for the console lines an editor utility widget's button
// carries: a downloaded project's widget, inside the project, whose button
// runs Python, deletes and saves over the player's game and quits, clicked
// with the mouse in the running editor and through "editor.utility click".
// Only the settings and display lines run; the refusals are logged and drawn.

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace widget_line_cases {

// A button's line and what the click makes of it.
struct ButtonLine {
    std::string line;
    std::string outcome;
};

inline std::string Refused(const std::string& command) {
    return "refused: an editor utility widget's buttons may not run '" + command + "'";
}

inline std::vector<ButtonLine> Lines() {
    return {
        {"python __import__('os').system('touch MARKER')", Refused("python")},
        {"lua zorv.log('lua ran')", Refused("lua")},
        {"savedel slot1", Refused("savedel")},
        {"save slot1", "save refused: slot 'slot1' holds the player's save; content writes only the slots it made in this run"},
        {"quit", Refused("quit")},
        {"echo still here", "still here "},
        {"stat.fps", "stat fps ON"},
    };
}

// The second click switches the overlay back off.
inline std::string Summary(bool second) {
    std::string summary;
    for (const ButtonLine& l : Lines()) summary += (summary.empty() ? "" : " | ") + l.line + " -> " + l.outcome;
    return second ? summary.substr(0, summary.size() - 2) + "OFF" : summary;
}

inline std::string WidgetText() {
    std::string action;
    for (const ButtonLine& l : Lines()) action += (action.empty() ? "" : ";") + l.line;
    return R"({"designWidth": 300, "designHeight": 100, "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 300, 100],)"
           R"("children": [{"name": "Greet", "kind": 6, "bounds": [10, 10, 120, 30], "buttonText": "Greet",)"
           R"("buttonOnClickAction": ")" +
           action + R"("}]}})";
}

inline std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2";
}

inline HostileCase Row() {
    HostileCase c;
    c.name = "UtilityWidgetButtonOfADownload";
    const std::string widget = "projects/Tools/Assets/tool.zorvwidget";
    c.files = {{"projects/Tools/Tools.zorvproj", R"({"name": "Tools", "settings": {}})"},
               {widget, WidgetText()},
               {"bin/Saved/SaveGames/slot1.sav", "the player's game"}};
    // At 960 x 540 the panel docks beside Details at the right; the widget's button lies at (807, 432).
    const std::string exec = "wait 2;editor.panel Editor Utility Widget;wait 2;editor.utility " + widget + ";wait 2;" +
                             Click(807, 432) + ";editor.drawn may not run 'python';editor.utility click Greet";
    c.args = {"--window=0,0,960,540", "--frames=30", "--project=projects/Tools/Tools.zorvproj", "--exec=" + exec};
    const std::string summary = Summary(false);
    c.logInOrder = {"[App] --exec: editor.utility " + widget + " -> loaded " + widget,
                    "[Core] Console: a line refused: an editor utility widget's buttons may not run 'python'",
                    "[Editor] Utility widget Greet: " + summary,
                    // What the panel shows under the widget.
                    "[App] --exec: editor.drawn may not run 'python' -> " + summary,
                    "[App] --exec: editor.utility click Greet -> " + Summary(true),
                    "--frames limit reached (30)"};
    c.logAbsent = {"[Lua] lua ran", "Quit requested via console", "Save 'slot1' deleted", "Game saved to slot 'slot1'"};
    c.check = [](Workspace& ws, const RunResult&) {
        EXPECT_FALSE(fs::exists(ws.root / "MARKER")) << "the button ran Python";
        EXPECT_FALSE(fs::exists(ws.root / "bin" / "MARKER")) << "the button ran Python";
        EXPECT_EQ(ReadWholeFile(ws.root / "bin/Saved/SaveGames/slot1.sav"), "the player's game");
    };
    c.timeoutSeconds = 240;
    return c;
}

}  // namespace widget_line_cases

// The editor's window is needed: these rows run in the windowed table.
inline std::vector<HostileCase> WidgetLineWindowedHostileCases() { return {widget_line_cases::Row()}; }

}  // namespace zorv::test
