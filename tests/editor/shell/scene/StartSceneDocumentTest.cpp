// A scene the application loaded for a project becomes the editor's document
// (named, unmodified, first in the recent lists, a fresh history), so Save
// writes it back; the status bar names the open project or says "No Project".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "project/ProjectManager.h"
#include "editor/shell/app/EditorApp.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/SceneFile.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
namespace fs = std::filesystem;

// Runs the whole editor against a small project on disk, whose start scene is a copy of the
// fixture's scene. The project is opened first, the scene is then loaded into the world, and only
// after that does TakeLoadedScene make it the document. ProjectManager is shared by the whole
// process, so it is closed before and after each test. Results are read from the live editor, from
// the texts it drew in the last frame and from the files it wrote.
class StartSceneDocument : public EditorFrames {
protected:
    void SetUp() override {
        // The base fixture comes first because root and scenePath, used below, belong to it.
        EditorFrames::SetUp();
        ProjectManager::Get().Close();
        fs::create_directories(root / "Game" / "Scenes");
        start = (root / "Game" / "Scenes" / "Start.json").string();
        fs::copy_file(scenePath, start);
        // The sidecar lies next to the scene under the same stem; its navmesh is what the test
        // later looks for in LevelExtras.
        std::ofstream(root / "Game" / "Scenes" / "Start.sidecar.json") << R"({"version": 1, "navmesh": {"cols": 1, "rows": 1, "cell": 0.5, "step": 0.4, "cells": [0, 0, 0]}})";
        projectFile = (root / "Game" / "Game.zorvproj").string();
        std::ofstream(projectFile) << R"({"name": "Game", "settings": {"startupScene": "Scenes/Start.json"}})";
    }
    void TearDown() override {
        ProjectManager::Get().Close();
        EditorFrames::TearDown();
    }
    bool Shown(const std::string& text) {
        for (const ui::TextCmd* t : Texts()) {
            // The whole text has to match, so "Game" is not satisfied by a longer string that
            // merely contains it.
            if (t->text == text) return true;
        }
        return false;
    }
    double CrateHeight(const std::string& path) {
        const nlohmann::json scene = nlohmann::json::parse(std::ifstream(path), nullptr, false);
        for (const nlohmann::json& entity : scene["entities"]) {
            if (entity.value("Name", "") == "Crate") return entity["Transform"]["position"][1].get<double>();
        }
        // A height no test expects, so a scene without a Crate fails the comparison instead of
        // passing for one at height 0.
        return -1000.0;
    }

    std::string start;
    std::string projectFile;
};

TEST_F(StartSceneDocument, TheLoadedSceneIsTheDocumentAndSaveWritesItBackWithoutADialog) {
    // An edited document before the project opens: its selection, history and flag must not carry over.
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Console("editor.select Crate");
    ASSERT_EQ(Console("editor.translate 0 1 0"), "moved");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());

    // The project must be open before the document takes the scene, since the project's own lists
    // store the path relative to its folder: "Scenes/Start.json", while the editor's recent list
    // keeps the full path.
    ASSERT_TRUE(ProjectManager::Get().OpenProject(projectFile));
    ASSERT_TRUE(core::ClearAndLoadScene(world, start));
    app->Context().Documents().TakeLoadedScene(world, start);
    EXPECT_EQ(app->Documents().Path(), start);
    EXPECT_FALSE(app->Documents().IsModified());
    EXPECT_EQ(app->Context().Settings().prefs.recentScenes.front(), start);
    EXPECT_EQ(app->History().UndoCount(), 0u);
    EXPECT_FALSE(app->Selection().Primary().IsValid());
    EXPECT_NE(app->Context().Documents().LevelExtras().find("navmesh"), std::string::npos);
    EXPECT_EQ(app->StatusText(), "Scene loaded from " + start);
    const ProjectInfo& project = ProjectManager::Get().GetProject();
    EXPECT_EQ(project.lastOpenScene, "Scenes/Start.json");
    EXPECT_EQ(project.recentScenes, std::vector<std::string>({"Scenes/Start.json"}));
    Step();
    // Checked again after a frame, because a history left over from the earlier document could
    // mark the new one as modified.
    EXPECT_FALSE(app->Documents().IsModified()) << "the history was reset with the document";

    Console("editor.select Crate");
    ASSERT_EQ(Console("editor.translate 0 2 0"), "moved");
    Step();
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(Console("editor.save"), "saved");
    EXPECT_TRUE(dialogTitles.empty()) << "a named document needs no dialog";
    EXPECT_FALSE(app->Documents().IsModified());
    // The Crate starts at 0.5 in both files and only the second move reaches the start scene: 0.5
    // + 2 = 2.5. Had the first move of 1 carried over, it would be 3.5.
    EXPECT_DOUBLE_EQ(CrateHeight(start), 2.5);
    EXPECT_DOUBLE_EQ(CrateHeight(scenePath), 0.5) << "the earlier document's edit was never saved";
    // The project file learns its last open scene with the save.
    const nlohmann::json written = nlohmann::json::parse(std::ifstream(projectFile), nullptr, false);
    EXPECT_EQ(written.value("lastOpenScene", ""), "Scenes/Start.json");
}

TEST_F(StartSceneDocument, TheStatusBarNamesTheOpenProject) {
    Step();
    EXPECT_TRUE(Shown("No Project"));
    ASSERT_TRUE(ProjectManager::Get().OpenProject(projectFile));
    // The status bar is redrawn by a frame, so each project change needs a Step before its text
    // can be checked.
    Step();
    EXPECT_TRUE(Shown("Game"));
    EXPECT_FALSE(Shown("No Project"));
    ProjectManager::Get().Close();
    Step();
    EXPECT_TRUE(Shown("No Project"));
}

}  // namespace
}  // namespace zorv::editor
