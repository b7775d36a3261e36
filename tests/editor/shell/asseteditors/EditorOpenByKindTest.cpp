// "editor.open" goes through the editor choice by file kind: a scene opens the
// level (not while playing), an asset its registered editor (a ".json" that
// is no scene the text viewer), and a file no editor opens shows why in a toast.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/content/MaterialInstanceEditor.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

class OpenByKind : public EditorFrames {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (root / name).string();
        std::ofstream(path) << text;
        return path;
    }
    bool Toasted(const std::string& text) const {
        for (const EditorToast& toast : app->Toasts()) {
            if (toast.text == text) return true;
        }
        return false;
    }
};

TEST_F(OpenByKind, FilesWithoutAnEditorSayWhyAndChangeNothing) {
    const std::string song = Write("song.ogg", "OggS");
    EXPECT_EQ(Console("editor.open " + song), "not opened: " + song);
    EXPECT_TRUE(Toasted("Audio has no editor: drag the file into the viewport for a sound source"));
    // A ".scene" opens only when it holds a scene (see ScenesOpenTheLevelButNotWhilePlaying).
    const std::string old = Write("Notes.scene", R"({"title": "x"})");
    EXPECT_EQ(Console("editor.open " + old), "not opened: " + old);
    EXPECT_TRUE(Toasted("No editor opens .scene files"));
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_TRUE(app->Documents().Path().empty());
    // A ".json" that is no scene is text: the text viewer opens it, the level stays.
    const std::string notes = Write("notes.json", R"({"title": "x"})");
    EXPECT_EQ(Console("editor.open " + notes), "opened " + notes);
    EXPECT_EQ(app->UiMode(), 3);
    EXPECT_EQ(Console("editor.text status"), "Ln 1, Col 1 | JSON | 1 lines | Saved");
    EXPECT_TRUE(app->Documents().Path().empty());
}

TEST_F(OpenByKind, ScenesOpenTheLevelButNotWhilePlaying) {
    EXPECT_EQ(Console("editor.open " + scenePath), "opened " + scenePath);
    EXPECT_EQ(app->Documents().Path(), scenePath);
    const std::string other = Write("other.json", kScene);
    app->StartPlayInEditor(world);
    ASSERT_TRUE(app->Play().IsPlaying());
    EXPECT_EQ(Console("editor.open " + other), "not opened: " + other);
    EXPECT_TRUE(Toasted("Stop play mode before opening a scene"));
    EXPECT_EQ(app->Documents().Path(), scenePath);
}

TEST_F(OpenByKind, ANewProjectsMainSceneOpensTheLevel) {
    const std::string main = Write("Main.scene", kScene);
    EXPECT_EQ(Console("editor.open " + main), "opened " + main);
    EXPECT_EQ(app->Documents().Path(), main);
}

TEST_F(OpenByKind, AMaterialInstanceComesToTheFrontAndCloseBringsTheLevelBack) {
    const std::string path = Write("door.matinst.json", R"({"parent": "Door.zorvmat", "overrides": {}})");
    EXPECT_EQ(Console("editor.open " + path), "opened " + path);
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::MaterialInstance));
    MaterialInstanceEditor& editor = AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.Parent(), "Door.zorvmat");
    editor.Close();
    Step();
    EXPECT_EQ(app->UiMode(), 0);
}

// Each editor's open step: with the create flag the new document is written
// where it was asked for (a text file only opens), the editor comes to the
// front at its workspace and the status bar names the file; "editor.open"
// then finds the written file and opens it the same way. A create whose save
// fails leaves the workspace and the status bar as they were.
TEST_F(OpenByKind, EachEditorOpensAtItsWorkspaceAndACreateWritesTheNewDocument) {
    struct Case {
        const char* name;
        uint8_t workspace;
        const char* written;  // the file the create writes; null: none
    };
    const Case cases[] = {
        {"notes.lua", 3, nullptr},
        {"crate.obj.meshsettings", 8, "crate.obj.meshsettings"},
        {"items.zorvtable", 14, "items.zorvtable"},
        {"guard.zorvbt", 15, "guard.zorvbt"},
        {"door.zorvbp", 2, "door.zorvbp"},
    };
    for (const Case& c : cases) {
        const std::string path = (root / "Made" / c.name).string();
        fs::create_directories(root / "Made");
        app->Context().AssetEditors().uiMode = 0;
        EXPECT_TRUE(app->OpenAsset(path, true)) << c.name;
        EXPECT_EQ(app->UiMode(), c.workspace) << c.name;
        EXPECT_EQ(app->StatusText(), "Opened " + path) << c.name;
        if (!c.written) {
            EXPECT_FALSE(fs::exists(path)) << c.name << ": a text file is never written by its open";
            continue;
        }
        ASSERT_TRUE(fs::is_regular_file(root / "Made" / c.written)) << c.name;
        app->Context().AssetEditors().uiMode = 0;
        app->Context().Toasts().SetStatusMessage("kept");
        EXPECT_EQ(Console("editor.open " + path), "opened " + path) << c.name;
        EXPECT_EQ(app->UiMode(), c.workspace) << c.name;
        EXPECT_EQ(app->StatusText(), "Opened " + path) << c.name;

        // A folder where the document should go: the save fails and nothing moves.
        const std::string blocked = (root / "Blocked" / c.written).string();
        fs::create_directories(blocked);
        app->Context().AssetEditors().uiMode = 0;
        app->Context().Toasts().SetStatusMessage("kept");
        EXPECT_FALSE(app->OpenAsset((root / "Blocked" / c.name).string(), true)) << c.name;
        EXPECT_EQ(app->UiMode(), 0) << c.name;
        EXPECT_EQ(app->StatusText(), "kept") << c.name;
        EXPECT_TRUE(fs::is_directory(blocked)) << c.name;
    }
}

}  // namespace
}  // namespace zorv::editor::frames
