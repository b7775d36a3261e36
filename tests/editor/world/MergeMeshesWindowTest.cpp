// Tools > Merge Meshes in the editor driven frame by frame: the item waits for
// a selection of two, merges two unit cubes around their floor centre into a
// file beside an existing one, shows its report, and undoes to the sources
// with their children; a failed write leaves the scene and the selection as
// they were.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/world/MergeMeshesWindow.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// Drives the merge through the menu and the console, then reads the outcome from the world, the
// selection, the undo history and the disk. Each test runs with its own folder as the working
// folder, because output paths are relative to it; set-up enters that folder and tear-down goes
// back before the base class finishes. The cubes are made straight in the world, so they add no
// undo step themselves. After an undo or redo, entities are looked up by name again and not by the
// ids held from before.
class MergeMeshesMenu : public EditorFrames {
protected:
    // The default output lands in the working folder's Assets: keep it in the test's own.
    void SetUp() override {
        previous = fs::current_path();
        EditorFrames::SetUp();
        fs::current_path(root);
        window = app->Registry().FindWindowAs<MergeMeshesWindow>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // Comes first, so that the base class does not tear down with the test's folder still as
        // the working folder.
        fs::current_path(previous);
        EditorFrames::TearDown();
    }
    EntityID Cube(const char* name, float x) {
        const EntityID e = world.CreateEntity();
        NameComponent n;
        std::strncpy(n.name, name, sizeof(n.name) - 1);
        world.AddComponent(e, n);
        Transform t;
        t.position = {x, 0.0f, 0.0f};
        world.AddComponent(e, t);
        world.AddComponent(e, MeshComponent{0, 0, true, true});
        return e;
    }
    void OpenToolsMergeMeshes() {
        // A failed assertion returns from this helper alone and the calling test goes on. A click
        // on the disabled item also counts as found, so callers check the window to learn whether
        // it ran.
        ASSERT_TRUE(ClickText("Tools"));
        ASSERT_TRUE(ClickText("Merge Meshes"));
    }

    fs::path previous;
    MergeMeshesWindow* window = nullptr;
    test::CapturedLog log;
};

TEST_F(MergeMeshesMenu, TheMenuItemMergesTwoCubesIntoANewFileAndUndoBringsThemBack) {
    const EntityID a = Cube("A", 0.0f);
    const EntityID b = Cube("B", 2.0f);
    const EntityID child = Cube("Child", 5.0f);
    // The child is not selected. It stays out of the merged mesh but is deleted with its parent.
    world.SetParent(child, a);
    fs::create_directories("Assets/Merged");
    // Takes the default name, so the merge has to move on to MergedMesh_1.
    std::ofstream("Assets/Merged/MergedMesh.gltf") << "someone else's";
    Step();

    // One selected entity: the item is disabled and does nothing.
    app->Selection().Select(a);
    OpenToolsMergeMeshes();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(world.IsAlive(a));

    // Adds b to the selection that already holds a, which makes the two the item waits for.
    app->Selection().Toggle(b);
    const size_t undoBefore = app->Edits().UndoCount();
    OpenToolsMergeMeshes();
    // Two meshes, not three, at 12 triangles a cube.
    const std::string report = "Merged 2 meshes into Assets/Merged/MergedMesh_1.gltf (24 triangles)";
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(window->Progress().success);
    EXPECT_EQ(window->Progress().title, "Merge Meshes");
    EXPECT_EQ(window->Progress().status, report);
    EXPECT_EQ(app->StatusText(), report);
    EXPECT_TRUE(log.Has(report));
    std::ifstream old("Assets/Merged/MergedMesh.gltf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "someone else's") << "never over an existing file";
    EXPECT_TRUE(fs::exists("Assets/Merged/MergedMesh_1.bin"));

    EXPECT_FALSE(world.IsAlive(a));
    EXPECT_FALSE(world.IsAlive(b));
    EXPECT_FALSE(world.IsAlive(child)) << "a source goes with its children";
    const EntityID merged = Find("MergedMesh_1");
    ASSERT_TRUE(world.IsAlive(merged));
    // The selection held entities that are now gone, so it must be replaced by the merged one.
    EXPECT_EQ(app->Selection().Selected(), std::vector<EntityID>{merged});
    // The pivot of the two cubes becomes the new entity's position, which keeps the geometry where
    // it was: x is (-0.5 + 2.5) / 2 = 1. The child's cube would have moved it.
    EXPECT_EQ(world.GetComponent<Transform>(merged).position, glm::vec3(1.0f, -0.5f, 0.0f));
    EXPECT_STREQ(world.GetComponent<MeshAssetComponent>(merged).path, "Assets/Merged/MergedMesh_1.gltf");
    EXPECT_FALSE(world.HasComponent<RigidBodyComponent>(merged)) << "no source had a body";
    ASSERT_EQ(app->Edits().UndoCount(), undoBefore + 1) << "one step";
    EXPECT_EQ(app->Edits().GetUndoNames().front(), "Merge Meshes");

    // The report box closes with its button.
    Step();
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(window->IsOpen());

    app->Undo();
    EXPECT_FALSE(world.IsAlive(merged));
    const EntityID restored = Find("A");
    ASSERT_TRUE(world.IsAlive(restored));
    EXPECT_TRUE(world.IsAlive(Find("B")));
    const EntityID restoredChild = Find("Child");
    ASSERT_TRUE(world.IsAlive(restoredChild));
    // Bringing the entities back is not enough: the link must point to the restored parent.
    EXPECT_EQ(world.GetParent(restoredChild), restored);
    EXPECT_TRUE(fs::exists("Assets/Merged/MergedMesh_1.gltf")) << "the written file stays";

    // Redo and undo again replay the same step on the entities as they are now.
    app->Redo();
    // The sources were recreated by the undo, so the redo has to find and delete those and not the
    // first ones.
    EXPECT_FALSE(world.IsAlive(Find("A")));
    EXPECT_FALSE(world.IsAlive(Find("Child")));
    const EntityID remerged = Find("MergedMesh_1");
    ASSERT_TRUE(world.IsAlive(remerged));
    EXPECT_EQ(world.GetComponent<Transform>(remerged).position, glm::vec3(1.0f, -0.5f, 0.0f));
    app->Undo();
    EXPECT_FALSE(world.IsAlive(Find("MergedMesh_1")));
    ASSERT_TRUE(world.IsAlive(Find("Child")));
    EXPECT_EQ(world.GetParent(Find("Child")), Find("A"));
    EXPECT_EQ(world.GetComponent<Transform>(Find("B")).position, glm::vec3(2.0f, 0.0f, 0.0f));
}

TEST_F(MergeMeshesMenu, AFailedWriteChangesNothingAndSaysWhy) {
    const EntityID a = Cube("A", 0.0f);
    const EntityID b = Cube("B", 2.0f);
    // A plain file with the folder's name: no folder can be created there, so the write fails on
    // disk after the path itself was accepted.
    std::ofstream("Blocked") << "a file where the folder would go";
    app->Selection().Select(a);
    app->Selection().Toggle(b);
    const size_t undoBefore = app->Edits().UndoCount();
    EXPECT_EQ(Console("editor.tool merge Blocked/Out.gltf"),
              "merge failed: Could not write the merged model: could not write Blocked/Out.bin");
    EXPECT_FALSE(window->Progress().success);
    EXPECT_TRUE(world.IsAlive(a));
    EXPECT_TRUE(world.IsAlive(b));
    // The order is compared too, a before b as they were picked.
    EXPECT_EQ(app->Selection().Selected(), (std::vector<EntityID>{a, b}));
    EXPECT_EQ(app->Edits().UndoCount(), undoBefore);
    // With no tool named, the command answers with its usage line, while an unknown word is
    // repeated in the answer.
    EXPECT_EQ(Console("editor.tool"), "usage: editor.tool lods | collision <kind> | merge [out]");
    EXPECT_EQ(Console("editor.tool melt"), "unknown tool melt");
    EXPECT_EQ(Console("editor.tool Merge"), "unknown tool Merge") << "tool words are compared exactly";
}

}  // namespace
}  // namespace zorv::editor
