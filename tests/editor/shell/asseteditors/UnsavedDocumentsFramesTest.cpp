// No asset editor's work is dropped or written where it should not be, with
// the mouse in a running editor: quitting asks about every edited document
// (Cancel keeps them all), Open or a create over an edited document asks, and a save over
// a file changed on disk asks while a read-only file, a link, a missing file
// dialog and a full disk each say why on screen.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "editor/content/BlackboardEditor.h"
#include "editor/content/MaterialEditor.h"
#include "editor/panels/ai/BehaviorTreeEditor.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/widgets/ConfirmDialog.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "platform/FileDialogs.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class UnsavedDocuments : public frames::EditorFrames {
protected:
    void TearDown() override {
        platform::SetFileDialogAnswer({});
        EditorFrames::TearDown();
    }
    // The last frame's texts, read in order as one (spaces aside, since a toast
    // cuts a long path inside a word), hold `part`.
    bool Drawn(std::string part) const {
        std::string all;
        for (const ui::TextCmd* t : DrawnLines()) all += t->text;
        std::erase(all, ' ');
        std::erase(part, ' ');
        return all.find(part) != std::string::npos;
    }
    template <class T>
    T& Screen(AssetEditorKind kind) {
        return AssetEditor<T>(kind);
    }
    // A blackboard written at `name` and open in front, then edited.
    BlackboardEditor& EditedBlackboard(const std::string& name) {
        const std::string path = (root / name).string();
        EXPECT_EQ(Console("editor.blackboard open " + path), "opened " + path + "; 1 keys");
        EXPECT_EQ(Console("editor.blackboard save"), "saved " + path);
        (void)Console("editor.blackboard add Int hp");
        Step();
        BlackboardEditor& editor = Screen<BlackboardEditor>(AssetEditorKind::Blackboard);
        EXPECT_TRUE(editor.IsDirty());
        return editor;
    }
};

constexpr const char* kRock = R"({"graph": {"nodes": [{"id": 1, "type": "Output"}, {"id": 2, "type": "Constant"}]}})";

// The window's close with an edited material and an edited scene: the material
// is asked about first, then the scene. Cancel at either keeps everything
// (also after Don't Save for the material); Save for both writes both and quits.
TEST_F(UnsavedDocuments, QuittingAsksAboutEveryEditedDocumentAndCancelKeepsThemAll) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Console("editor.select Crate");
    Console("editor.translate 1 0 0");
    fs::create_directories(root / "Mats");
    const fs::path rock = root / "Mats" / "Rock.zorvmat";
    std::ofstream(rock) << kRock;
    (void)Console("editor.material open Mats/Rock.zorvmat");
    (void)Console("editor.material add Fresnel");
    Step();
    Step();
    MaterialEditor& material = Screen<MaterialEditor>(AssetEditorKind::Material);
    ASSERT_TRUE(material.HasUnsavedChanges());
    ASSERT_TRUE(app->Documents().IsModified());
    const std::string sceneText = ReadAll(scenePath);

    // Cancel at the material's question.
    EXPECT_FALSE(app->QuitCheck());
    EXPECT_FALSE(app->QuitCheck()) << "a second close while it asks opens nothing new";
    Step();
    Step();
    EXPECT_TRUE(Drawn("'Mats/Rock.zorvmat' has unsaved changes. Save them before closing the editor?"));
    ASSERT_TRUE(ClickText("Cancel"));
    Step();
    EXPECT_FALSE(Drawn("has unsaved changes"));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(material.HasUnsavedChanges());
    EXPECT_TRUE(app->Documents().IsModified());

    // Don't Save for the material, then Cancel at the scene's question: still nothing dropped.
    EXPECT_FALSE(app->QuitCheck());
    Step();
    Step();
    ASSERT_TRUE(ClickText("Don't Save"));
    Step();
    Step();  // the question takes its measured height before it shows
    EXPECT_TRUE(Drawn("The scene has unsaved changes"));
    ASSERT_TRUE(ClickText("Cancel"));
    Step();
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(material.HasUnsavedChanges()) << "Cancel at the scene keeps the material's edits too";
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(ReadAll(rock), kRock);
    EXPECT_EQ(ReadAll(scenePath), sceneText);

    // The next quit asks about the material again; Save for both writes both, then the editor quits.
    EXPECT_FALSE(app->QuitCheck());
    Step();
    Step();
    EXPECT_TRUE(Drawn("'Mats/Rock.zorvmat' has unsaved changes"));
    ASSERT_TRUE(ClickText("Save"));
    Step();
    Step();
    EXPECT_TRUE(Drawn("The scene has unsaved changes"));
    EXPECT_EQ(exits, 0);
    ASSERT_TRUE(ClickText("Save"));
    Step();
    EXPECT_EQ(exits, 1);
    EXPECT_NE(ReadAll(rock).find("Fresnel"), std::string::npos);
    EXPECT_NE(ReadAll(scenePath), sceneText);
}

// File > Exit from the level while a blackboard's edits are unsaved in its
// editor behind: the blackboard comes to the front with the question.
TEST_F(UnsavedDocuments, FileExitAsksAboutAnEditorBehindTheLevel) {
    BlackboardEditor& board = EditedBlackboard("keys.zorvbb");
    app->Context().AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
    Step();
    ASSERT_TRUE(ClickText("File"));
    ASSERT_TRUE(ClickText("Exit"));
    Step();
    Step();
    EXPECT_TRUE(Drawn("keys.zorvbb' has unsaved changes. Save them before closing the editor?"));
    EXPECT_EQ(app->Context().AssetEditors().uiMode, board.UiMode()) << "the document asked about is in front";
    ASSERT_TRUE(ClickText("Don't Save"));
    Step();
    EXPECT_EQ(exits, 1) << "the scene has no edits, so the editor quits";
}

// Open... over an edited document, in the behaviour tree's header and in the
// shared file buttons: the question comes first; Cancel keeps the edits,
// Don't Save reads the chosen file.
TEST_F(UnsavedDocuments, OpenOverAnEditedDocumentAsks) {
    struct Row {
        const char* kind;   // and the files' extension
        std::string make;   // opens (a new document at) the path that follows in front
        std::string save;
        std::string edit;
        const char* dialog;  // the open dialog's title
        AssetEditorKind editor;
    };
    const Row rows[] = {
        {"zorvbt", "editor.bt open ", "editor.bt save", "editor.bt add 1 300 200", "Open Behavior Tree",
         AssetEditorKind::BehaviorTree},
        {"zorvbb", "editor.blackboard open ", "editor.blackboard save", "editor.blackboard add Int hp",
         "Open Blackboard", AssetEditorKind::Blackboard},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        AssetEditorScreen* screen = app->Registry().FindAssetEditorAs<AssetEditorScreen>(static_cast<uint8_t>(row.editor));
        ASSERT_NE(screen, nullptr);
        const std::string other = (root / ("other." + std::string(row.kind))).string();
        const std::string edited = (root / ("edited." + std::string(row.kind))).string();
        (void)Console(row.make + other);
        (void)Console(row.save);
        (void)Console(row.make + edited);
        (void)Console(row.save);
        (void)Console(row.edit);
        Step();
        ASSERT_TRUE(screen->IsDirty());
        std::string asked;
        platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
            asked = title;
            return other;
        });
        for (const char* answer : {"Cancel", "Don't Save"}) {
            ASSERT_TRUE(ClickText("Open..."));
            Step();
            Step();
            EXPECT_EQ(asked, row.dialog);
            EXPECT_TRUE(Drawn("has unsaved changes. Save them before opening '" + other + "'?")) << answer;
            EXPECT_EQ(screen->Path(), edited) << "nothing read before the answer";
            ASSERT_TRUE(ClickText(answer));
            Step();
        }
        EXPECT_EQ(screen->Path(), other);
        EXPECT_FALSE(screen->IsDirty());
        platform::SetFileDialogAnswer({});
    }
}

// A console close over an edited document asks as the header's Close does:
// Cancel keeps the document and its edits, Don't Save closes it.
TEST_F(UnsavedDocuments, TheConsolesCloseAsksOverAnEditedDocument) {
    struct Row {
        const char* command;
        std::vector<std::string> make;  // opens a document in front and edits it
        AssetEditorKind editor;
    };
    const std::string tree = (root / "edited.zorvbt").string();
    const Row rows[] = {
        {"editor.bt", {"editor.bt open " + tree, "editor.bt save", "editor.bt add 1 300 200"}, AssetEditorKind::BehaviorTree},
        {"editor.meshmodel", {"editor.meshmodel open", "editor.meshmodel primitive sphere"}, AssetEditorKind::EditableMesh},
        {"editor.synth", {"editor.menu Window SynthSounds", "editor.synth add ADSR"}, AssetEditorKind::SynthSound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        AssetEditorScreen* screen = app->Registry().FindAssetEditorAs<AssetEditorScreen>(static_cast<uint8_t>(row.editor));
        ASSERT_NE(screen, nullptr);
        for (const std::string& line : row.make) (void)Console(line);
        Step();
        ASSERT_TRUE(screen->IsOpen());
        ASSERT_TRUE(screen->HasUnsavedChanges());
        for (const char* answer : {"Cancel", "Don't Save"}) {
            SCOPED_TRACE(answer);
            EXPECT_EQ(Console(std::string(row.command) + " close"), ConfirmDialog::AskingReply());
            Step();
            Step();
            EXPECT_TRUE(Drawn("has unsaved changes. Save them before closing?"));
            EXPECT_TRUE(screen->IsOpen()) << "nothing closed before the answer";
            ASSERT_TRUE(ClickText(answer));
            Step();
        }
        EXPECT_FALSE(screen->IsOpen());
        Step();
    }
}

// The editor's own open over an edited document (editor.open, as the Content
// Browser's double-click) and the texture's and model's headers' Open...: the
// question comes first, with the document in front; Cancel keeps the edits and
// the document, Don't Save reads the other file.
TEST_F(UnsavedDocuments, TheShellsOpenAndEveryHeadersOpenAskOverAnEditedDocument) {
    fs::create_directories(root / "Mats");
    std::ofstream(root / "Mats" / "Rock.zorvmat") << kRock;
    std::ofstream(root / "Mats" / "Sand.zorvmat") << kRock;
    fs::create_directories(root / "Assets");
    for (const char* image : {"rock.png", "sand.png", "Assets/rock.png", "Assets/sand.png"})
        std::ofstream(root / image) << "not decoded here";
    for (const char* model : {"rock.obj", "sand.obj"}) std::ofstream(root / model) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    struct Row {
        const char* name;
        std::string edited, other;  // files of the document edited and the one opened over it
        std::string edit;
        bool headerButton;  // the header's Open... with the dialog's answer; else editor.open
        AssetEditorKind editor;
        const char* settingsEnding;  // of the file beside the edited one that a save writes
    };
    const Row rows[] = {
        {"material, editor.open", "Mats/Rock.zorvmat", "Mats/Sand.zorvmat", "editor.material add Fresnel", false,
         AssetEditorKind::Material, ""},
        {"texture, editor.open", "rock.png", "sand.png", "editor.texture set filter 0", false, AssetEditorKind::Texture,
         ".texsettings"},
        {"texture, Open...", "rock.png", "sand.png", "editor.texture set filter 0", true, AssetEditorKind::Texture,
         ".texsettings"},
        {"model, Open...", "rock.obj", "sand.obj", "editor.staticmesh scale 2", true, AssetEditorKind::StaticMesh,
         ".meshsettings"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssetEditorScreen* screen = app->Registry().FindAssetEditorAs<AssetEditorScreen>(static_cast<uint8_t>(row.editor));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Console("editor.open " + row.edited), "opened " + row.edited);
        (void)Console(row.edit);
        Step();
        ASSERT_TRUE(screen->HasUnsavedChanges());
        // The dialog answers a full path; the header opens it as the project's.
        const std::string chosen = (root / row.other).string();
        platform::SetFileDialogAnswer([&](const std::string&) -> std::optional<std::string> { return chosen; });
        for (const char* answer : {"Cancel", "Don't Save"}) {
            SCOPED_TRACE(answer);
            if (row.headerButton) {
                ASSERT_TRUE(ClickText("Open..."));
            } else {
                app->Context().AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
                EXPECT_EQ(Console("editor.open " + row.other), ConfirmDialog::AskingReply());
            }
            Step();
            Step();
            EXPECT_TRUE(Drawn("has unsaved changes. Save them before opening '" + row.other + "'?"));
            EXPECT_EQ(app->Context().AssetEditors().uiMode, screen->UiMode()) << "the document asked about is in front";
            EXPECT_EQ(screen->Path(), row.edited) << "nothing read before the answer";
            ASSERT_TRUE(ClickText(answer));
            Step();
            if (std::string(answer) == "Cancel") {
                EXPECT_EQ(screen->Path(), row.edited);
                EXPECT_TRUE(screen->HasUnsavedChanges());
            }
        }
        EXPECT_EQ(screen->Path(), row.other);
        EXPECT_FALSE(screen->HasUnsavedChanges());
        // Don't Save wrote nothing: the material as it was, no settings file beside an image or a model.
        if (row.editor == AssetEditorKind::Material) EXPECT_EQ(ReadAll(root / row.edited), kRock);
        else EXPECT_FALSE(fs::exists(root / (row.edited + row.settingsEnding)));
        platform::SetFileDialogAnswer({});
        (void)screen->RequestClose();
        Step();
    }
    // The Content Browser's own open (its folder is Assets/) says so too.
    EXPECT_EQ(Console("editor.open Assets/rock.png"), "opened Assets/rock.png");
    (void)Console("editor.texture set filter 0");
    Step();
    EXPECT_EQ(Console("editor.content open sand.png"), ConfirmDialog::AskingReply());
    Step();
    ASSERT_TRUE(ClickText("Don't Save"));
    Step();
    // A scene's open over the edited level waits on its question too, and says so.
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    (void)Console("editor.select Crate");
    (void)Console("editor.translate 1 0 0");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(Console("editor.open " + scenePath), ConfirmDialog::AskingReply());
    Step();
    Step();
    EXPECT_TRUE(Drawn("The scene has unsaved changes. Save them before opening another scene?"));
}

// Creating an asset whose editor holds an edited document asks first, and the
// new file is made only after the answer: Cancel makes nothing and keeps the edit.
TEST_F(UnsavedDocuments, CreatingOverAnEditedDocumentOfItsKindAsksBeforeTheFileIsMade) {
    fs::create_directories(root / "Mats");
    std::ofstream(root / "Mats" / "Rock.zorvmat") << kRock;
    const std::span<const NewAssetKind> kinds = GetNewAssetKinds();
    size_t material = kinds.size();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].assetType == static_cast<uint8_t>(AssetEditorKind::Material)) material = i;
    ASSERT_LT(material, kinds.size());
    AssetEditorScreen& screen = Screen<AssetEditorScreen>(AssetEditorKind::Material);
    EXPECT_EQ(Console("editor.open Mats/Rock.zorvmat"), "opened Mats/Rock.zorvmat");
    (void)Console("editor.material add Fresnel");
    Step();
    ASSERT_TRUE(screen.HasUnsavedChanges());
    // Made in the browser's folder, Assets/.
    fs::create_directories(root / "Assets");
    const auto filesInAssets = [&] { return std::distance(fs::directory_iterator(root / "Assets"), fs::directory_iterator()); };
    for (const char* answer : {"Cancel", "Don't Save"}) {
        SCOPED_TRACE(answer);
        app->Context().AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
        EXPECT_EQ(Console("editor.create " + std::to_string(material)), ConfirmDialog::AskingReply());
        Step();
        Step();
        EXPECT_TRUE(Drawn("has unsaved changes. Save them before opening"));
        EXPECT_EQ(filesInAssets(), 0) << "nothing made before the answer";
        ASSERT_TRUE(ClickText(answer));
        Step();
        if (std::string(answer) == "Cancel") {
            EXPECT_EQ(screen.Path(), "Mats/Rock.zorvmat");
            EXPECT_TRUE(screen.HasUnsavedChanges());
            EXPECT_EQ(filesInAssets(), 0);
        }
    }
    EXPECT_EQ(filesInAssets(), 1);
    EXPECT_NE(screen.Path(), "Mats/Rock.zorvmat");
    EXPECT_TRUE(fs::exists(screen.Path())) << screen.Path();
    EXPECT_FALSE(screen.HasUnsavedChanges());
    EXPECT_EQ(ReadAll(root / "Mats" / "Rock.zorvmat"), kRock) << "Don't Save wrote nothing over the edited one";
}

// Save over a file someone else changed since it was opened asks first:
// Cancel leaves their file, Overwrite writes the edits, Reload reads theirs.
TEST_F(UnsavedDocuments, SaveOverAFileChangedOnDiskAsksToOverwriteOrReload) {
    const std::string theirs = R"({"keys": []})";
    struct Row {
        const char* answer;
        bool written;  // the editor's keys are on disk
        bool dirty;    // after the answer
    };
    const Row rows[] = {{"Cancel", false, true}, {"Overwrite", true, false}, {"Reload", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        const std::string name = std::string("changed-") + row.answer + ".zorvbb";
        BlackboardEditor& board = EditedBlackboard(name);
        std::ofstream(root / name, std::ios::binary | std::ios::trunc) << theirs;
        ASSERT_TRUE(ClickText("Save"));
        Step();
        Step();
        EXPECT_TRUE(Drawn(" changed on disk since it was opened here. Overwrite it with your edits"));
        EXPECT_EQ(ReadAll(root / name), theirs) << "nothing written before the answer";
        ASSERT_TRUE(ClickText(row.answer));
        Step();
        const std::string after = ReadAll(root / name);
        EXPECT_EQ(after.find("\"hp\"") != std::string::npos, row.written) << after;
        EXPECT_EQ(board.IsDirty(), row.dirty);
        if (std::string(row.answer) == "Reload") {
            EXPECT_EQ(after, theirs);
            EXPECT_EQ(Console("editor.blackboard keys"), "0 keys:") << "their keys are in the editor";
        }
    }
}

// A save that cannot or must not write says why on screen, and the file stays.
TEST_F(UnsavedDocuments, RefusedAndFailedSavesShowTheirReasonOnScreen) {
    const fs::path target = root / "real.zorvbb";
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> prepare;  // after the edit, before the Save
        const char* shown;
    };
    const Row rows[] = {
        {"read-only.zorvbb", [](const fs::path& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::group_read); },
         " is read-only (the file or its folder)."},
        {"link.zorvbb",
         [&target](const fs::path& file) {
             fs::copy_file(file, target, fs::copy_options::overwrite_existing);
             fs::remove(file);
             fs::create_symlink(target, file);
         },
         " is a symbolic link; saving would put a copy in its place."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BlackboardEditor& board = EditedBlackboard(row.name);
        const fs::path file = root / row.name;
        row.prepare(file);
        const std::string before = ReadAll(file);
        ASSERT_TRUE(ClickText("Save"));
        Step();
        EXPECT_TRUE(Drawn("Not saved: " + file.string() + row.shown));
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_TRUE(board.IsDirty());
    }
    EXPECT_FALSE(fs::is_symlink(root / "real.zorvbb"));
}

// An untitled document saved where no file dialog can open: the editor says
// so and offers a box for the path; the typed path is where it is written.
TEST_F(UnsavedDocuments, WithoutAFileDialogSaveAsTakesATypedPath) {
    (void)Console("editor.blackboard new");
    (void)Console("editor.blackboard add Int hp");
    Step();
    platform::SetFileDialogAnswer([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    ASSERT_TRUE(ClickText("Save"));
    Step();
    EXPECT_TRUE(Drawn("No file dialog can open here, so nothing was saved: type the path in the box instead."));
    EXPECT_TRUE(Drawn("No file dialog can open here. Type the file's path"));
    next.text = "typed.zorvbb";
    Step();
    ASSERT_TRUE(ClickText("Save"));
    Step();
    EXPECT_NE(ReadAll(root / "typed.zorvbb").find("\"hp\""), std::string::npos);
    EXPECT_FALSE(Screen<BlackboardEditor>(AssetEditorKind::Blackboard).IsDirty());
}

// A full disk (a small memory file system mounted in the test's folder and
// filled): the failed write is on screen, and the old file is whole.
TEST_F(UnsavedDocuments, AFailedWriteIsShownOnScreen) {
    const fs::path disk = root / "disk";
    fs::create_directories(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { (void)::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    BlackboardEditor& board = EditedBlackboard("disk/keys.zorvbb");
    const std::string before = ReadAll(disk / "keys.zorvbb");
    {
        std::ofstream fill(disk / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 32 && fill; ++i) fill << block;
    }
    ASSERT_TRUE(ClickText("Save"));
    Step();
    EXPECT_TRUE(Drawn("Not saved: " + (disk / "keys.zorvbb").string() +
                      " could not be written (No space left on device)"));
    EXPECT_EQ(ReadAll(disk / "keys.zorvbb"), before);
    EXPECT_TRUE(board.IsDirty());
}

}  // namespace
}  // namespace zorv::editor
