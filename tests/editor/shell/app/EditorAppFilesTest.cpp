// The editor's scene files beyond the scene itself: the level-data sidecar
// written with every save, the open dialog, exporting the selection, and the
// live-coding reload command without a plug-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/project/LiveCodingPanel.h"
#include "project/ProjectManager.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/widgets/FileDialog.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/SceneFile.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(EditorFrames, ASaveCarriesTheLevelDataSidecarAlong) {
    // Sections the editor has no tool for must survive a load and a save elsewhere.
    std::ofstream(root / "level.sidecar.json") << R"({"version": 1, "navmesh": {"cols": 2, "rows": 1, "cell": 0.5, "step": 0.4, "cells": [1, 0, 30]}, "stray": 5,
        "layers": {"active": 3, "layers": [{"id": 3, "name": "Props", "visible": false}, {"id": 40, "locked": true}]}})";
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EXPECT_FALSE(app->Layers()[3].visible);
    EXPECT_STREQ(app->Layers()[3].name.data(), "Props");
    const std::string copy = (root / "copy.json").string();
    ASSERT_TRUE(app->Documents().SaveSceneTo(world, copy));
    nlohmann::json written = ReadJson(root / "copy.sidecar.json");
    written.erase("pcg");  // the placement graph's own section, written by its tool
    EXPECT_EQ(written, nlohmann::json::parse(R"({"version": 1, "navmesh": {"cols": 2, "rows": 1, "cell": 0.5, "step": 0.4, "cells": [1, 0, 30]}, "layers": {"active": 3,
        "layers": [{"id": 3, "name": "Props", "visible": false, "locked": false}]}})"));

    // A new scene starts without level data and with the default layers.
    Console("editor.new");
    EXPECT_TRUE(app->Layers()[3].visible);
    ASSERT_TRUE(app->Documents().SaveSceneTo(world, (root / "fresh.json").string()));
    nlohmann::json fresh = ReadJson(root / "fresh.sidecar.json");
    fresh.erase("pcg");
    EXPECT_EQ(fresh, nlohmann::json::parse(R"({"version": 1, "layers": {"active": 0, "layers": []}})"));
}

TEST_F(EditorFrames, ASaveWhoseSidecarCannotBeWrittenStaysModified) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Console("editor.select Crate");
    Console("editor.translate 0 1 0");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());
    // A folder where the sidecar goes: the scene itself writes, its sidecar cannot.
    const fs::path blocked = root / "other.sidecar.json";
    fs::create_directories(blocked / "occupied");
    test::CapturedLog log;
    EXPECT_FALSE(app->Documents().SaveSceneTo(world, (root / "other.json").string()));
    Step();
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(app->Documents().Path(), scenePath) << "the document keeps its old name";
    ASSERT_FALSE(app->Toasts().empty());
    EXPECT_EQ(app->Toasts().back().text, "Failed to save " + blocked.string());
    EXPECT_EQ(app->Toasts().back().kind, 3);
    EXPECT_TRUE(log.Has("level data not written to " + blocked.string()));
    // Once the way is clear the same save succeeds.
    fs::remove_all(blocked);
    EXPECT_TRUE(app->Documents().SaveSceneTo(world, (root / "other.json").string()));
    Step();
    EXPECT_FALSE(app->Documents().IsModified());
}

TEST_F(EditorFrames, CtrlOOpensTheChosenSceneAndACancelDoesNothing) {
    Console("editor.new");
    Chord(KeyCode::O, true);
    ASSERT_EQ(dialogTitles, std::vector<std::string>{"Open File"});
    EXPECT_TRUE(app->Documents().Path().empty());
    openAnswer = scenePath;
    Chord(KeyCode::O, true);
    EXPECT_EQ(app->Documents().Path(), scenePath);
    EXPECT_TRUE(Find("Crate").IsValid());
}

TEST_F(EditorFrames, ExportSelectionWritesOneEntityWithItsOwnComponents) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    const std::string out = (root / "crate_export.json").string();
    EXPECT_EQ(Console("editor.export " + out), "not exported: " + out) << "nothing selected";
    Console("editor.select Crate");
    EXPECT_EQ(Console("editor.export " + out), "exported " + out);
    EXPECT_EQ(app->StatusText(), "Selection exported to " + out);
    core::World check;
    ASSERT_TRUE(core::LoadScene(check, out));
    ASSERT_EQ(check.GetEntityCount(), 1u);
    int seen = 0;
    check.Each<Transform, MeshComponent>([&](EntityID e, Transform& t, MeshComponent&) {
        ++seen;
        EXPECT_FLOAT_EQ(t.position.y, 0.5f);
        EXPECT_FALSE(check.HasComponent<NameComponent>(e)) << "the name is not exported";
    });
    EXPECT_EQ(seen, 1);
    // A path that cannot be written is a failure toast, not a success.
    const std::string bad = (root / "missing" / "folder" / "x.json").string();
    fs::create_directories(root / "missing");
    std::ofstream(root / "missing" / "folder") << "a file in the way";
    EXPECT_EQ(Console("editor.export " + bad), "not exported: " + bad);
    EXPECT_EQ(app->Toasts().back().text, "Failed to save " + bad);
}

TEST_F(EditorFrames, LiveCodingReloadWithoutAPluginReportsTheLoaderFailure) {
    const std::string plugin = (root / "libZorvEditorPlugin.so").string();
    EXPECT_EQ(Console("live.coding.reload"),
              "live.coding.reload: failed (status: Load failed (dlopen: " + plugin + ": cannot open shared object file: No such file or directory) for '" + plugin + "')");
    LiveCodingPanel* panel = app->Registry().FindPanelAs<LiveCodingPanel>("Live Coding");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->Provider(), nullptr);
    EXPECT_FALSE(panel->Provider()->IsLoaded());
    fs::copy_file(ZORV_TEST_PLUGIN_1, plugin);
    EXPECT_EQ(Console("live.coding.reload"), "live.coding.reload: ok (status: Loaded \u2014 '" + plugin + "' (reloads: 1))");
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

// A save inside an open project asks for the project's thumbnail, which the
// next rendered frame takes; until it is taken no toast is drawn or aged, so
// the picture shows the scene, not the "Scene saved" notice. No project, no thumbnail.
TEST_F(EditorFrames, ASaveInAnOpenProjectAsksForItsThumbnailAndHoldsTheToastsBack) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    ASSERT_TRUE(app->Documents().SaveSceneTo(world, (root / "free.json").string()));
    EXPECT_TRUE(app->Context().Documents().PendingThumbnail().empty()) << "no project is open";

    const fs::path project = root / "Thumbs" / "Thumbs.zorvproj";
    fs::create_directories(project.parent_path());
    std::ofstream(project) << R"({"name": "Thumbs"})";
    ASSERT_TRUE(ProjectManager::Get().OpenProject(project.string()));
    ASSERT_TRUE(app->Documents().SaveSceneTo(world, (root / "Thumbs" / "level.json").string()));
    EXPECT_EQ(app->Context().Documents().PendingThumbnail(), (root / "Thumbs" / "Thumbnail.png").string());
    const float left = app->Toasts().back().secondsLeft;
    Step();
    EXPECT_EQ(app->Toasts().back().secondsLeft, left) << "not aged while the capture waits";
    for (const ui::TextCmd* t : Texts()) EXPECT_NE(t->text, "Scene saved");
    EXPECT_EQ(app->Context().Documents().TakePendingThumbnail(), (root / "Thumbs" / "Thumbnail.png").string());
    EXPECT_TRUE(app->Context().Documents().PendingThumbnail().empty());
    Step();
    EXPECT_LT(app->Toasts().back().secondsLeft, left);
    ProjectManager::Get().Close();
}

// The asset editors ask the dialogs the program hands the editor, and none of them once it stopped.
class HostAssetDialogs : public EditorFrames {
protected:
    void SetUp() override {
        assetDialog = [this](const FileDialogRequest& request) -> std::optional<std::string> {
            asked.push_back(request);
            return answer;
        };
        EditorFrames::SetUp();
    }
    std::vector<FileDialogRequest> asked;
    std::optional<std::string> answer = std::string();  // a cancel
};

TEST_F(HostAssetDialogs, AnAssetEditorsSaveAsksTheHostsDialogOnlyWhileTheEditorRuns) {
    (void)Console("editor.material new");
    EXPECT_EQ(Console("editor.material save"), "not saved");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].title, "Save Material");
    EXPECT_EQ(asked[0].defaultName, "NewMaterial.zorvmat");
    ASSERT_FALSE(asked[0].filters.empty());
    EXPECT_EQ(asked[0].filters[0].pattern, "*.zorvmat");

    answer = (root / "Stone").string();
    EXPECT_EQ(Console("editor.material saveas"), "saved " + (root / "Stone.zorvmat").string()) << "the extension is added";
    EXPECT_EQ(asked.back().title, "Save Material As");
    EXPECT_TRUE(fs::exists(root / "Stone.zorvmat"));

    // Stopped, the editor takes its dialogs with it: an asset editor on its own then has none to show.
    app->Shutdown();
    asked.clear();
    EXPECT_EQ(ShowFileDialog({true, {}, ".", "Save Material", {}}), std::nullopt);
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace zorv::editor
