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

// A number past any size is clamped where it is read, so what the first run
// writes back is a file the second run reads whole: the user's other settings
// survive both runs and nothing is set aside.
TEST(CliEditorPreferencesWindow, ANumberPastAnySizeKeepsTheOtherSettingsOverTwoRuns) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path prefs = ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json";
    fs::create_directories(prefs.parent_path());
    std::ofstream(prefs) << R"({"cbThumbnailSize": 88888888888888888888888888888888888888888888848, "fovDeg": 75,)"
                         << R"( "gridSnapSize": 0.25, "recentScenes": ["Scenes/Arena.json"]})";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=4"});
        ASSERT_FALSE(log.empty());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[Editor] Editor preferences loaded from " + prefs.string(),
                                     "[Editor] Editor preferences saved to " + prefs.string()},
                                    &missing))
            << missing;
        EXPECT_FALSE(ContainsAny(log, "does not read whole"));
        const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(prefs), nullptr, false);
        ASSERT_TRUE(saved.is_object()) << ReadWholeFile(prefs);
        ASSERT_TRUE(saved["cbThumbnailSize"].is_number()) << saved.dump();
        EXPECT_DOUBLE_EQ(saved["cbThumbnailSize"].get<double>(), 256.0);
        EXPECT_DOUBLE_EQ(saved.value("fovDeg", 0.0), 75.0);
        EXPECT_DOUBLE_EQ(saved.value("gridSnapSize", 0.0), 0.25);
        EXPECT_EQ(saved.value("recentScenes", nlohmann::json::array()), nlohmann::json({"Scenes/Arena.json"}));
    }
    EXPECT_FALSE(fs::exists(prefs.parent_path() / "editor_layout_prefs.damaged.json"));
}

}  // namespace
