// The Editor Preferences page and the utility widget through the windowed
// editor: "editor.prefs" opens the page, a utility-widget button runs a
// native action or console lines, and the preferences read at start-up are
// the ones in force and written back at the end.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliEditorPreferencesWindow, TheCommandOpensThePageAndTheFilesValuesLiveThroughTheRun) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path prefs = ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json";
    fs::create_directories(prefs.parent_path());
    std::ofstream(prefs) << R"({"fovDeg": 90, "snapEnabled": true, "rotationSnapDeg": 30, "theme": "Light"})";
    std::ofstream(ws.root / "tool.zorvwidget")
        << R"({"type": "widget", "root": {"name": "Root", "kind": 0, "children": [)"
        << R"({"name": "Prefs", "kind": 6, "buttonOnClickAction": "Editor.OpenPreferences"},)"
        << R"({"name": "Stats", "kind": 6, "buttonOnClickAction": "stat.fps;;stat.unit"}]}})";
    const std::string exec =
        "wait 2;editor.prefs;wait 2;editor.utility tool.zorvwidget Prefs;editor.utility tool.zorvwidget Stats;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Editor preferences loaded from " + prefs.string(), "[Editor] EditorApp initialized",
                                 "[App] --exec: editor.prefs -> Editor Preferences open",
                                 "[App] --exec: editor.utility tool.zorvwidget Prefs -> Prefs: Editor.OpenPreferences",
                                 "[Editor] Utility widget Stats: stat.fps -> stat fps ON | stat.unit -> stat unit ON",
                                 "[App] --exec: editor.utility tool.zorvwidget Stats -> stat.fps -> stat fps ON | "
                                 "stat.unit -> stat unit ON",
                                 "[Editor] Editor preferences saved to " + prefs.string(), "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    // What the file held went into the running editor and came back out of it.
    const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(prefs), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << ReadWholeFile(prefs);
    EXPECT_DOUBLE_EQ(saved.value("fovDeg", 0.0), 90.0);
    EXPECT_EQ(saved.value("snapEnabled", false), true);
    EXPECT_DOUBLE_EQ(saved.value("rotationSnapDeg", 0.0), 30.0);
    EXPECT_EQ(saved.value("theme", ""), "Light");
}

}  // namespace
