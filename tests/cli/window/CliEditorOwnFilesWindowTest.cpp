// The files the editor rewrites by itself (its layout preferences, the dock
// layout, the recent projects, the camera bookmarks, the project's collections):
// one that does not read whole is kept aside byte for byte with a warning that
// names it and its cause, the editor runs on its defaults, and its next write
// starts a new file instead of going over the old one. In the settings among
// them, a value of the wrong type is no damage: it alone is left out, the
// rest is read and written back.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

struct OwnFile {
    const char* what;      // how the warning names it
    const char* relative;  // below the workspace
    std::string trailingComma;
    std::string wrongType;
    // What is left of the wrongly typed file once the editor wrote it back:
    // a wrong type leaves the rest read.
    std::string keptOfWrongType;
};

TEST(CliEditorOwnFiles, AFileThatDoesNotReadIsKeptAsideAndANewOneWritten) {
    const std::string project = "PROJECT";  // replaced by the workspace's project file
    const std::vector<OwnFile> files = {
        {"Editor layout preferences", "userdata/Quarnel/editor_layout_prefs.json", R"({"theme": "Light",})",
         R"({"theme": "Light", "showGrid": "yes"})", R"("theme": "Light")"},
        {"Dock layout", "userdata/Quarnel/editor_dock_layout.json", R"({"root": {"id": 0, "panels": ["Viewport"],}})",
         R"({"root": {"id": 0, "split": 0, "activeTab": "1", "panels": [7, "Viewport", "Details"]}})", R"("Details")"},
        {"Recent projects", "userdata/Quarnel/recent_projects.json", R"(["PROJECT",])", R"(["PROJECT", 3])", "Workspace.zorvproj"},
        {"Camera bookmarks", "userdata/Quarnel/camera_bookmarks.json", R"({"slots": [{"valid": true,}]})",
         R"({"slots": [{"valid": "yes"}, {"valid": true, "name": "Kept"}]})", R"("name": "Kept")"},
        {"Collections", "Editor/collections.json", R"({"collections": [{"name": "Old",}]})",
         R"({"collections": [{"name": "Old", "assets": "Assets/a.png"}]})", R"("name": "Old")"},
    };
    for (const bool trailingComma : {true, false}) {
        SCOPED_TRACE(trailingComma ? "a trailing comma" : "a member of another type");
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        const std::string projectFile = (ws.root / "Workspace.zorvproj").string();
        std::vector<std::string> damaged;
        for (const OwnFile& file : files) {
            std::string text = trailingComma ? file.trailingComma : file.wrongType;
            if (const size_t at = text.find(project); at != std::string::npos) text.replace(at, project.size(), projectFile);
            fs::create_directories((ws.root / file.relative).parent_path());
            std::ofstream(ws.root / file.relative, std::ios::binary) << text;
            damaged.push_back(text);
        }
        // Opening the project rewrites the recent list; the Collections window's save
        // and Ctrl+Shift+3 write theirs; leaving writes the preferences and the layout.
        const std::string exec =
            "wait 3;editor.panel Collections show;editor.collections new Props;editor.collections save;wait;"
            "input.key LeftCtrl down;wait;input.key LeftShift down;wait;input.key Num3 down;wait;input.key Num3 up;wait;"
            "input.key LeftShift up;wait;input.key LeftCtrl up;wait 2;editor.drawn Camera bookmark 3 stored;"
            "editor.drawn Props";
        const std::vector<std::string> log = RunForLog(
            ws, program, {"--project=" + projectFile, "--window=0,0,1024,576", "--frames=40", "--exec=" + exec});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(ExecReply(log, "editor.collections save"), "saved Editor/collections.json") << ExecTrail(log);
        EXPECT_EQ(ExecReply(log, "editor.drawn Camera bookmark 3 stored"), "Camera bookmark 3 stored") << ExecTrail(log);
        EXPECT_NE(ExecReply(log, "editor.drawn Props"), "no drawn text contains Props") << ExecTrail(log);
        for (size_t i = 0; i < files.size(); ++i) {
            const OwnFile& file = files[i];
            SCOPED_TRACE(file.relative);
            const fs::path path = ws.root / file.relative;
            const fs::path aside = path.parent_path() / (path.stem().string() + ".damaged.json");
            if (!trailingComma && !file.keptOfWrongType.empty()) {
                EXPECT_FALSE(fs::exists(aside)) << "a wrongly typed value sets nothing aside";
                EXPECT_NE(ReadWholeFile(path).find(file.keptOfWrongType), std::string::npos)
                    << "the rest is written back: " << ReadWholeFile(path);
                continue;
            }
            EXPECT_EQ(ReadWholeFile(aside), damaged[i]) << "the old bytes are kept aside as they were";
            const std::string warning = std::string(file.what) + " " +
                                        (file.relative == std::string("Editor/collections.json") ? file.relative : path.string()) +
                                        " does not read whole (";
            const std::string keptAs = "; kept as " + (file.relative == std::string("Editor/collections.json")
                                                            ? std::string("Editor/collections.damaged.json")
                                                            : aside.string());
            EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
                return line.find(warning) != std::string::npos && line.find(keptAs) != std::string::npos;
            })) << warning << "\n" << ExecTrail(log, {"does not read whole"});
            const nlohmann::json rewritten = nlohmann::json::parse(ReadWholeFile(path), nullptr, false);
            EXPECT_FALSE(rewritten.is_discarded()) << "the editor's next write made a new file whole";
        }
        const nlohmann::json recent =
            nlohmann::json::parse(ReadWholeFile(ws.root / "userdata/Quarnel/recent_projects.json"), nullptr, false);
        ASSERT_TRUE(recent.is_array());
        EXPECT_EQ(recent.size(), 1u) << "a new list of the project just opened";
        EXPECT_NE(ReadWholeFile(ws.root / "userdata/Quarnel/editor_dock_layout.json").find("\"Collections\""), std::string::npos)
            << "the layout left behind is this run's";
    }
}

// Preferences a user edited by hand, with values of the wrong type among
// them, over two starts of the editor: each start keeps the theme, the UI
// scale, the grid snap, the camera speed and the recent scenes, says which
// values it left out, and writes back the user's settings with those values at
// their defaults.
TEST(CliEditorOwnFiles, WronglyTypedPreferencesLeaveTheOtherSettingsOverTwoStarts) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path prefs = ws.root / "userdata/Quarnel/editor_layout_prefs.json";
    std::ofstream(prefs, std::ios::binary) << R"({"theme": "Light", "uiScale": 1.25, "gridSnapSize": 5, "cameraSpeed": 33,
        "snapEnabled": true, "recentScenes": ["Scenes/A.json", 7, "Scenes/B.json"], "fovDeg": "75",
        "cbThumbnailSize": "x", "showFPS": 1})";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const std::vector<std::string> log = RunForLog(
            ws, program, {"--project=" + (ws.root / "Workspace.zorvproj").string(), "--window=0,0,1024,576", "--frames=8"});
        ASSERT_FALSE(log.empty());
        EXPECT_FALSE(ContainsAny(log, "does not read whole")) << ExecTrail(log, {"preferences"});
        if (start == 1)
            EXPECT_TRUE(ContainsAny(log, "\"fovDeg\" is not a number")) << ExecTrail(log, {"preferences"});
        const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(prefs), nullptr, false);
        ASSERT_TRUE(saved.is_object()) << ReadWholeFile(prefs);
        EXPECT_EQ(saved["theme"], "Light");
        EXPECT_DOUBLE_EQ(saved["uiScale"].get<double>(), 1.25);
        EXPECT_DOUBLE_EQ(saved["gridSnapSize"].get<double>(), 5.0);
        EXPECT_DOUBLE_EQ(saved["cameraSpeed"].get<double>(), 33.0);
        EXPECT_EQ(saved["snapEnabled"], true);
        EXPECT_EQ(saved["recentScenes"], nlohmann::json({"Scenes/A.json", "Scenes/B.json"}));
        EXPECT_DOUBLE_EQ(saved["fovDeg"].get<double>(), 60.0);
        EXPECT_DOUBLE_EQ(saved["cbThumbnailSize"].get<double>(), 80.0);
        EXPECT_EQ(saved["showFPS"], false);
        EXPECT_FALSE(fs::exists(prefs.parent_path() / "editor_layout_prefs.damaged.json"));
    }
}

// The dock layout and the collections edited by hand, with values of the
// wrong type among them, over two starts: each start reads the rest (the
// windows where the user docked them, the collections and their assets),
// says in one line what it left out, and writes back the user's layout and
// collections with those values at their defaults.
TEST(CliEditorOwnFiles, WronglyTypedLayoutAndCollectionsLeaveTheRestOverTwoStarts) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path layout = ws.root / "userdata/Quarnel/editor_dock_layout.json";
    const fs::path collections = ws.root / "Editor/collections.json";
    // The Details window docked left of the Viewport, which the default layout never does.
    std::ofstream(layout, std::ios::binary) << R"({"root": {"id": 0, "split": 2, "splitRatio": "0.3", "activeTab": 0,
        "child0": {"id": 1, "split": 0, "panels": ["Details", 9, "World Outliner"], "activeTab": "x"},
        "child1": {"id": 2, "split": 0, "panels": ["Viewport", "Content Browser"]}}})";
    fs::create_directories(collections.parent_path());
    std::ofstream(collections, std::ios::binary) << R"({"collections": [{"name": "Props", "assets": ["Models/a.glb", 4, "Models/b.glb"]},
        {"name": 12, "assets": ["Models/c.glb"]}, "loose", {"name": "Rocks", "assets": "Models/r.glb"}]})";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        fs::remove(ws.EngineLog());  // each start's own lines
        const std::vector<std::string> log =
            RunForLog(ws, program,
                      {"--project=" + (ws.root / "Workspace.zorvproj").string(), "--window=0,0,1024,576", "--frames=14",
                       "--exec=wait 4;editor.panel Collections show;wait 2;editor.drawn Props (2);editor.collections save"});
        ASSERT_FALSE(log.empty());
        EXPECT_FALSE(ContainsAny(log, "does not read whole")) << ExecTrail(log, {"Dock layout", "ollection"});
        EXPECT_FALSE(fs::exists(layout.parent_path() / "editor_dock_layout.damaged.json"));
        EXPECT_FALSE(fs::exists(collections.parent_path() / "collections.damaged.json"));
        if (start == 1) {
            EXPECT_TRUE(ContainsAny(log, "Dock layout " + layout.string() + ": \"splitRatio\" of node 0 is not a number; "
                                              "\"activeTab\" of node 1 is not a number; \"panels\" of node 1 holds an entry "
                                              "that is not a text; those values are left at their default, the rest is read"))
                << ExecTrail(log, {"Dock layout"});
            EXPECT_TRUE(ContainsAny(log, "Collections Editor/collections.json: an asset path is not a string; a "
                                              "collection's name is not a string; a collection is not an object; a "
                                              "collection's assets are not a list; those values are left out, the rest is read"))
                << ExecTrail(log, {"ollection"});
        } else {
            EXPECT_FALSE(ContainsAny(log, "the rest is read")) << "what the first start wrote back reads whole: " << ExecTrail(log, {"the rest is read"});
        }
        EXPECT_NE(ExecReply(log, "editor.drawn Props (2)"), "no drawn text contains Props (2)") << ExecTrail(log);
        EXPECT_EQ(ExecReply(log, "editor.collections save"), "saved Editor/collections.json") << ExecTrail(log);
        const nlohmann::json docked = nlohmann::json::parse(ReadWholeFile(layout), nullptr, false);
        ASSERT_TRUE(docked.is_object()) << ReadWholeFile(layout);
        const nlohmann::json& root = docked["root"];
        EXPECT_EQ(root["split"], 2);
        EXPECT_DOUBLE_EQ(root["splitRatio"].get<double>(), 0.5);
        EXPECT_EQ(root["child0"]["panels"][0], "Details") << ReadWholeFile(layout);
        EXPECT_EQ(root["child0"]["panels"][1], "World Outliner") << ReadWholeFile(layout);
        EXPECT_EQ(root["child1"]["panels"][0], "Viewport") << ReadWholeFile(layout);
        const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(collections), nullptr, false);
        ASSERT_TRUE(saved.is_object()) << ReadWholeFile(collections);
        const nlohmann::json kept = {{{"assets", {"Models/a.glb", "Models/b.glb"}}, {"name", "Props"}},
                                     {{"assets", {"Models/c.glb"}}, {"name", ""}},
                                     {{"assets", nlohmann::json::array()}, {"name", "Rocks"}}};
        EXPECT_EQ(saved["collections"], kept) << ReadWholeFile(collections);
    }
}

}  // namespace
