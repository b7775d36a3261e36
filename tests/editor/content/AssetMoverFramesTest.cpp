// "editor.move" and Migrate Assets in the running editor: a move rewrites the
// open scene's entities, the scene files, the editor's scene paths and the
// open project's; play mode refuses it; the migrate wizard's buttons walk it
// from sources to the copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "editor/content/AssetReferenceGraph.h"
#include "editor/content/MigrateAssetsDialog.h"
#include "project/ProjectManager.h"
#include "platform/FileDialogs.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/core/ReadOnlyFolder.h"
#include "tests/editor/content/MoveFolder.h"
#include "world/Components.h"

namespace zorv::editor::frames {
namespace {

// Two entities share the chair and a third uses the lamp, so a move of the chair has to change
// exactly two of them. The line breaks matter too: a test below compares the file's text across
// one of them.
constexpr const char* kMainScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "ChairA", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshAsset": "Game/Assets/Props/chair.gltf"},
  {"id": 1, "Name": "ChairB", "Transform": {"position": [2, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshAsset": "Game/Assets/Props/chair.gltf"},
  {"id": 2, "Name": "Lamp", "Transform": {"position": [4, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshAsset": "Game/Assets/Props/lamp.gltf"}]})";

class AssetMoverFrames : public EditorFrames {
protected:
    void SetUp() override {
        EditorFrames::SetUp();
        // The working folder belongs to the whole process, so it is remembered here and put back
        // in TearDown. Changing to root is what lets the tests use paths that begin with "Game/".
        previous = fs::current_path();
        fs::current_path(root);
        // The project file holds its scene paths relative to the project's own folder, while the
        // scenes and prefabs name assets from the working folder, with "Game/" in front. The tests
        // cover both forms.
        Put("Game/Game.zorvproj", R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.scene"},
            "lastOpenScene": "Scenes/Main.scene", "recentScenes": ["Scenes/Main.scene", "Scenes/Other.scene"]})");
        // The model names chair.bin relative to itself, which makes that file one that has to
        // travel with it.
        Put("Game/Assets/Props/chair.gltf", R"({"buffers": [{"uri": "chair.bin"}]})");
        Put("Game/Assets/Props/chair.bin", "BIN");
        Put("Game/Assets/Props/lamp.gltf", "{}");
        Put("Game/Scenes/Main.scene", kMainScene);
        Put("Game/Prefabs/chair.prefab", R"({"MeshAsset": "Game/Assets/Props/chair.gltf"})");
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(ProjectManager::Get().OpenProject("Game/Game.zorvproj"));
        ASSERT_TRUE(app->Documents().LoadSceneFile(world, "Game/Scenes/Main.scene"));
        Step();
    }
    void TearDown() override {
        // The migrate test installs an answer that captures the fixture. It is dropped here so
        // that a later dialog cannot call into a test that has ended.
        platform::SetFileDialogAnswer({});
        AssetReferenceGraph::Instance().Clear();
        ProjectManager::Get().Close();
        // The process leaves root before the base fixture takes itself down.
        fs::current_path(previous);
        EditorFrames::TearDown();
    }
    static void Put(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next call reads it. Binary mode keeps line ends as written, which the exact
        // comparisons need.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that is missing reads as an empty string, so a comparison with real content fails
    // instead of throwing.
    static std::string Get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // An entity without the component gives an empty string, which differs from every path the
    // tests expect.
    std::string Mesh(const char* name) {
        const EntityID e = Find(name);
        return world.HasComponent<MeshAssetComponent>(e) ? std::string(world.GetComponent<MeshAssetComponent>(e).path) : std::string();
    }
    std::string LastToast() const { return app->Toasts().empty() ? std::string() : app->Toasts().back().text; }

    fs::path previous;
};

TEST_F(AssetMoverFrames, MovingAModelRewritesTheOpenSceneAndTheFiles) {
    EXPECT_EQ(Console("editor.move Game/Assets/Props/chair.gltf Game/Assets/Furniture/chair.gltf"), "moved");
    EXPECT_EQ(Mesh("ChairA"), "Game/Assets/Furniture/chair.gltf");
    EXPECT_EQ(Mesh("ChairB"), "Game/Assets/Furniture/chair.gltf");
    EXPECT_EQ(Mesh("Lamp"), "Game/Assets/Props/lamp.gltf");
    // The three references are the two chairs in Main.scene and the one in chair.prefab, hence two
    // files. The entities of the open scene are counted separately, since they are changed in
    // memory and not through the file.
    EXPECT_EQ(app->StatusText(),
              "Moved Game/Assets/Props/chair.gltf to Game/Assets/Furniture/chair.gltf; updated 3 reference(s) in 2 file(s) and 2 "
              "entities in the open scene");
    EXPECT_EQ(LastToast(), "Moved to chair.gltf (3 reference(s) updated)");
    EXPECT_EQ(app->Toasts().back().kind, 1);
    EXPECT_EQ(Get("Game/Assets/Furniture/chair.bin"), "BIN");
    EXPECT_EQ(Get("Game/Prefabs/chair.prefab"), R"({"MeshAsset": "Game/Assets/Furniture/chair.gltf"})");
    // The expected text runs over the line break into the next entity: the path is replaced inside
    // the existing text and the file is not written out in a new layout.
    EXPECT_NE(Get("Game/Scenes/Main.scene").find(R"("MeshAsset": "Game/Assets/Furniture/chair.gltf"},
  {"id": 1)"),
              std::string::npos);

    // A rename in place says so, and with no reference to it there is nothing more to say.
    EXPECT_EQ(Console("editor.move Game/Assets/Props/lamp.gltf Game/Assets/Props/light.gltf"), "moved");
    // The wording follows the folder: the same parent folder gives "Renamed", another one "Moved".
    // The single reference is the lamp's in Main.scene, as an entity changed in memory does not
    // count here.
    EXPECT_EQ(LastToast(), "Renamed to light.gltf (1 reference(s) updated)");
    EXPECT_EQ(Mesh("Lamp"), "Game/Assets/Props/light.gltf");
    Put("Game/Assets/unused.png", "U");
    EXPECT_EQ(Console("editor.move Game/Assets/unused.png Game/Assets/spare.png"), "moved");
    EXPECT_EQ(LastToast(), "Renamed to spare.png");
    EXPECT_EQ(app->StatusText(), "Moved Game/Assets/unused.png to Game/Assets/spare.png");
}

TEST_F(AssetMoverFrames, MovingTheScenesFolderCarriesEveryScenepath) {
    Put("Game/Scenes/Other.scene", "{}");
    // Loading the scene in SetUp has put it at the front of the editor's own list, in the form
    // with "Game/". The move has to update this list as well as the project's.
    ASSERT_EQ(app->Context().Settings().prefs.recentScenes.front(), "Game/Scenes/Main.scene");
    EXPECT_EQ(Console("editor.move Game/Scenes Game/Levels"), "moved");
    EXPECT_EQ(app->Documents().Path(), "Game/Levels/Main.scene");
    EXPECT_EQ(app->Context().Settings().prefs.recentScenes.front(), "Game/Levels/Main.scene");
    // The project's paths stay relative to its folder after the move, so "Scenes/Main.scene"
    // becomes "Levels/Main.scene" without the "Game/" that the command used.
    const ProjectInfo& project = ProjectManager::Get().GetProject();
    EXPECT_EQ(project.settings.startupScene, "Levels/Main.scene");
    EXPECT_EQ(project.lastOpenScene, "Levels/Main.scene");
    EXPECT_EQ(project.recentScenes, (std::vector<std::string>{"Levels/Main.scene", "Levels/Other.scene"}));
    // The next save of the project writes them.
    ASSERT_TRUE(ProjectManager::Get().SaveProject());
    EXPECT_NE(Get("Game/Game.zorvproj").find(R"("startupScene": "Levels/Main.scene")"), std::string::npos);
    // The scene saves where it now is.
    EXPECT_TRUE(app->Documents().SaveScene(world));
    EXPECT_TRUE(fs::exists("Game/Levels/Main.scene"));
    // Checked after the save, so it also shows that saving did not bring the old folder back.
    EXPECT_FALSE(fs::exists("Game/Scenes"));
}

TEST_F(AssetMoverFrames, RefusalsMoveNothingAndSayWhy) {
    // A null toast means that the command must not add one; the reply alone tells of the refusal.
    struct Case {
        const char* command;
        const char* reply;
        const char* toast;
    };
    Put("Game/Assets/Props/taken.gltf", "TAKEN");
    const Case cases[] = {
        {"editor.move Game/Assets/Props/chair.gltf Game/Assets/Props/taken.gltf", "not moved",
         "Already exists: Game/Assets/Props/taken.gltf"},
        {"editor.move Game/Assets/Props/chair.gltf Game/Assets/Props/it's.gltf", "not moved", "Not a valid name: it's.gltf"},
        {"editor.move Game/Assets/Props/chair.gltf", "usage: editor.move <from> <to>", nullptr},
        {"editor.move Game/Assets/Props/chair.gltf ../outside.gltf", "not moved", nullptr},
    };
    for (const Case& c : cases) {
        // The number is taken before the command because earlier cases have left toasts behind,
        // and LastToast alone could not show that nothing was added.
        const size_t toasts = app->Toasts().size();
        EXPECT_EQ(Console(c.command), c.reply) << c.command;
        if (c.toast) {
            EXPECT_EQ(LastToast(), c.toast) << c.command;
            // The kind follows the outcome: 3 for a refusal, 1 for a complete move and 2 for a
            // move that left some files without an update.
            EXPECT_EQ(app->Toasts().back().kind, 3);
        } else {
            EXPECT_EQ(app->Toasts().size(), toasts) << c.command;
        }
    }
    EXPECT_EQ(Get("Game/Assets/Props/taken.gltf"), "TAKEN");
    EXPECT_TRUE(fs::exists("Game/Assets/Props/chair.gltf"));
    // The target "../outside.gltf" is resolved from root, so a move that got through would land in
    // root's parent folder.
    EXPECT_FALSE(fs::exists(root.parent_path() / "outside.gltf"));

    Console("editor.play");
    ASSERT_TRUE(app->Play().IsPlaying());
    EXPECT_EQ(Console("editor.move Game/Assets/Props/chair.gltf Game/Assets/chair.gltf"), "not moved");
    EXPECT_EQ(LastToast(), "Stop play mode before renaming or moving assets");
    EXPECT_TRUE(fs::exists("Game/Assets/Props/chair.gltf"));
    // Play mode is left again so that TearDown closes the project with the editor in its normal
    // state.
    Console("editor.stop");
}

TEST_F(AssetMoverFrames, AFileThatCannotBeUpdatedIsReportedAndLeftWhole) {
    const std::string prefab = R"({"MeshAsset": "Game/Assets/Props/chair.gltf"})";
    // The folder is locked only after SetUp has written the prefab into it. The guard is a local,
    // so it is gone before TearDown runs.
    const zorv::test::ReadOnlyFolder locked("Game/Prefabs");
    // Some processes, such as those run as root, may write regardless of a folder's permissions.
    // The case cannot be produced there and is skipped.
    if (!locked.Refuses()) GTEST_SKIP() << "this process cannot make a folder unwritable";
    // The move itself succeeds: a reference that cannot be updated does not undo it, and it
    // appears in the status and the toast instead.
    EXPECT_EQ(Console("editor.move Game/Assets/Props/chair.gltf Game/Assets/chair.gltf"), "moved");
    EXPECT_EQ(Get("Game/Prefabs/chair.prefab"), prefab);
    // Only the two references in Main.scene are counted. The prefab's one is missing from the
    // total and its file is listed as the one not updated.
    EXPECT_EQ(app->StatusText(),
              "Moved Game/Assets/Props/chair.gltf to Game/Assets/chair.gltf; updated 2 reference(s) in 1 file(s) and 2 entities "
              "in the open scene; could not update 1 file(s) (listed in the Output Log)");
    EXPECT_EQ(LastToast(), "Moved to chair.gltf (2 reference(s) updated); some files could not be updated (listed in the Output Log)");
    EXPECT_EQ(app->Toasts().back().kind, 2);
}

TEST_F(AssetMoverFrames, MigrateWizardWalksFromSourcesToTheCopy) {
    // Only the instance will be picked in the wizard. The material is its parent, so it has to
    // come along as a dependency.
    Put("Game/Assets/Rock.matinst", R"({"parent": "Game/Assets/Stone.zorvmat", "overrides": {}})");
    Put("Game/Assets/Stone.zorvmat", "{}");
    // Opening the instance tells the editor what it references.
    ASSERT_EQ(Console("editor.open Game/Assets/Rock.matinst"), "opened Game/Assets/Rock.matinst");
    auto* dialog = app->Registry().FindWindowAs<MigrateAssetsDialog>();
    ASSERT_NE(dialog, nullptr);
    // The answer is chosen by the dialog's title, and any other title gets no value, the same as a
    // cancelled dialog. The asset is given as a path below root, and the wizard is expected to
    // store it relative to the working folder.
    platform::SetFileDialogAnswer([this](const std::string& title) -> std::optional<std::string> {
        dialogTitles.push_back(title);
        if (title == "Add Asset to Migrate") return (root / "Game/Assets/Rock.matinst").string();
        if (title == "Select Destination Project Root") return std::string("Other");
        return std::nullopt;
    });

    Console("editor.migrate");
    Step();
    Step();
    // The bytes \xe2\x80\x94 are the UTF-8 form of the long dash, written as escapes so the text
    // does not depend on the encoding of the source.
    ASSERT_NE(FindText("(no assets selected \xe2\x80\x94 add at least one)"), nullptr);
    // ClickText returning true says only that the label was found and clicked. That the button is
    // disabled shows in the step, which stays at 0.
    ASSERT_TRUE(ClickText("Next: Destination"));  // disabled without sources
    EXPECT_EQ(dialog->step, 0);
    ASSERT_TRUE(ClickText("Add Asset..."));
    EXPECT_EQ(dialog->sources, std::vector<std::string>{"Game/Assets/Rock.matinst"});
    ASSERT_TRUE(ClickText("Next: Destination"));
    EXPECT_EQ(dialog->step, 1);
    ASSERT_TRUE(ClickText("Next: Preview"));  // disabled without a destination
    EXPECT_EQ(dialog->step, 1);
    ASSERT_TRUE(ClickText("Browse..."));
    EXPECT_EQ(dialog->destinationRoot, "Other");
    ASSERT_TRUE(ClickText("Next: Preview"));
    ASSERT_EQ(dialog->step, 2);
    Step();
    // The two files are the picked instance and the material it depends on, although the list of
    // sources holds just one.
    EXPECT_NE(FindText("3. Preview \xe2\x80\x94 2 files (incl. dependencies)"), nullptr);
    EXPECT_NE(FindText("Game/Assets/Stone.zorvmat"), nullptr);
    ASSERT_TRUE(ClickText("Copy"));
    EXPECT_EQ(dialog->step, 3);
    Step();
    EXPECT_NE(FindText("Migrated: 2 copied, 0 skipped, 0 failed."), nullptr);
    // Placed as they lie in the project's folder.
    EXPECT_EQ(Get("Other/Assets/Rock.matinst"), Get("Game/Assets/Rock.matinst"));
    EXPECT_EQ(Get("Other/Assets/Stone.zorvmat"), "{}");
    // The copy drops the project folder's own name: "Game/Assets/Rock.matinst" becomes
    // "Other/Assets/Rock.matinst".
    EXPECT_FALSE(fs::exists("Other/Game"));
    ASSERT_TRUE(ClickText("Done"));
    EXPECT_FALSE(dialog->open);
    // One more frame is drawn because the texts of the last one could still hold the closed
    // dialog's.
    Step();
    EXPECT_EQ(FindText("Migrated: 2 copied, 0 skipped, 0 failed."), nullptr);
}

}  // namespace
}  // namespace zorv::editor::frames
