// Edits that must not be lost: the modified flag of an edit made in the frame
// Play starts, the history of edits made before a play session, and a save
// that fails halfway leaving the old scene and its sidecar together.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/shell/app/EditorApp.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int CountNamed(core::World& world, const char* name) {
    int count = 0;
    world.Each<NameComponent>([&](EntityID, NameComponent& n) { count += std::string(n.name) == name ? 1 : 0; });
    return count;
}

TEST_F(EditorFrames, AnEditInTheFramePlayStartsKeepsTheSceneModified) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    ASSERT_FALSE(app->Documents().IsModified());
    EXPECT_EQ(Console("editor.select Crate"), "selected 1");
    EXPECT_EQ(Console("editor.translate 0 2 0"), "moved");
    EXPECT_EQ(Console("editor.play"), "playing");  // no frame in between
    Step();
    Step();
    EXPECT_EQ(Console("editor.stop"), "stopped");
    Step();
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(Find("Crate")).position.y, 2.5f);
}

// The restored entities have new ids; the commands follow them, so undo and
// redo after Stop act on the edited scene.
TEST_F(EditorFrames, StopBringsBackTheHistoryOfEditsMadeBeforePlay) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    Console("editor.select Crate");
    ASSERT_EQ(Console("editor.translate 0 3 0"), "moved");
    Console("editor.duplicate");
    Step();
    ASSERT_EQ(CountNamed(world, "Crate"), 2);
    const std::vector<std::string> before = app->History().GetUndoNames();
    ASSERT_EQ(before.size(), 2u);
    const EntityID crateBefore = Find("Crate");

    ASSERT_EQ(Console("editor.play"), "playing");
    Step();
    Step();
    ASSERT_EQ(Console("editor.stop"), "stopped");
    Step();
    EXPECT_NE(Find("Crate"), crateBefore) << "the snapshot gives the entities new ids";
    EXPECT_EQ(app->History().GetUndoNames(), before);
    EXPECT_TRUE(app->Documents().IsModified());

    EXPECT_EQ(Console("editor.undo"), "undone " + before[0]);
    EXPECT_EQ(CountNamed(world, "Crate"), 1) << "the copy made before play is taken back";
    EXPECT_EQ(Console("editor.undo"), "undone Transform Entity");
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(Find("Crate")).position.y, 0.5f);
    EXPECT_EQ(Console("editor.redo"), "redone Transform Entity");
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(Find("Crate")).position.y, 3.5f);
    EXPECT_EQ(Console("editor.redo"), "redone " + before[0]);
    EXPECT_EQ(CountNamed(world, "Crate"), 2);
}

// A sidecar that cannot be written stops the save before the scene is touched.
TEST_F(EditorFrames, ASidecarThatCannotBeWrittenLeavesTheSceneFileAsItWas) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    const std::string old = FileText(scenePath);
    fs::create_directories(root / "level.sidecar.json" / "in the way");
    Console("editor.layer 0 hide");  // level data, so the save has a side document to write
    Console("editor.select Crate");
    ASSERT_EQ(Console("editor.translate 0 3 0"), "moved");
    Step();
    EXPECT_EQ(Console("editor.save"), "not saved");
    EXPECT_EQ(FileText(scenePath), old);
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(app->StatusText(), "Level data not saved to " + (root / "level.sidecar.json").string());
}

// A scene that cannot be written puts its sidecar back as it was, or takes
// away the one it had just made.
TEST_F(EditorFrames, ASceneThatCannotBeWrittenPutsItsSidecarBack) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    // An existing folder is saved as a folder scene; a folder where its manifest goes makes that write fail.
    const fs::path blocked = root / "blocked.json";
    fs::create_directories(blocked / "manifest.json" / "in the way");
    const fs::path sidecar = blocked / "sidecar.json";
    for (const bool hadSidecar : {true, false}) {
        SCOPED_TRACE(hadSidecar ? "with an old sidecar" : "without a sidecar");
        const std::string old = R"({"navmesh": {"cells": 3}, "version": 1})";
        if (hadSidecar) std::ofstream(sidecar, std::ios::binary) << old;
        EXPECT_FALSE(app->Documents().SaveSceneTo(world, blocked.string()));
        if (hadSidecar) {
            EXPECT_EQ(FileText(sidecar), old);
            fs::remove(sidecar);
        } else {
            EXPECT_FALSE(fs::exists(sidecar));
        }
        EXPECT_EQ(app->StatusText(), "Scene not saved to " + blocked.string());
        EXPECT_EQ(app->Documents().Path(), scenePath);
    }
}

}  // namespace
}  // namespace zorv::editor
