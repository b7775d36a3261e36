// The Import Assets dialog in a running editor: what it lists for the picked
// files, renaming one entry, Import with the result lines, registration and
// the report (status and toast) a frame later, failures, the close box, the
// open dialog behind "editor.import", and a single reimport with its toasts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "asset/AssetRegistry.h"
#include "editor/content/ImportAssetsDialog.h"
#include "editor/content/ImportSources.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/content/ReadableModels.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;

// Drives the Import Assets dialog with console commands and clicks on drawn text, inside a project
// folder that belongs to the test. Source files are written first, "editor.import" fills the
// dialog, and a few Steps lay out the modal. Import then copies the files and sets `results` at
// once, while the status line and toast wait for the next Step, so checks on those come after it.
// The reimport tests go on from the sources that such an import recorded. The working directory
// and the file dialog's answer belong to the whole process, so TearDown resets both.
class ImportDialogFrames : public frames::EditorFrames {
protected:
    void SetUp() override {
        EditorFrames::SetUp();
        // Relative project paths (Saved/, the destination) stay inside the test's folder.
        m_previous = fs::current_path();
        fs::current_path(root);
        dialog = app->Registry().FindWindowAs<ImportAssetsDialog>();
        // The tests use this pointer unchecked; a fatal failure here keeps their bodies from
        // running.
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // The answers set by tests capture locals of the test body by reference, so they must not
        // outlive it.
        platform::SetFileDialogAnswer({});
        // Undone before the base TearDown, in the reverse order of SetUp.
        fs::current_path(m_previous);
        EditorFrames::TearDown();
    }
    // Creates missing parent folders and hands the path back as given, so a relative path can
    // later be compared with what the registry stored.
    static std::string Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        test::WriteTextFile(path, text);
        return path;
    }
    // Copies the texts of the frame drawn last; after a change, a Step is needed before they show
    // it.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ui::TextCmd* t : Texts()) texts.push_back(t->text);
        return texts;
    }
    // Compares whole texts, not parts, so the two leading spaces of a referenced file's row count.
    bool Shows(const std::string& text) const {
        const std::vector<std::string> texts = Shown();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Points into the editor's toast list, so tests ask for it again after each action instead of
    // keeping it.
    const EditorToast* LastToast() const { return app->Toasts().empty() ? nullptr : &app->Toasts().back(); }
    // A model naming a buffer and `textures` images, all beside it.
    std::string Model(const std::string& folder, int textures) {
        // With two textures this builds an images array naming tex/t0.png and tex/t1.png; the
        // closing bracket is added when the model is written.
        std::string images = R"(, "images": [)";
        Put(folder + "/car.bin", test::TriangleBuffer());
        for (int i = 0; i < textures; ++i) {
            images += (i ? "," : "") + std::string(R"({"uri": "tex/t)") + std::to_string(i) + R"(.png"})";
            // These bytes are no real picture; the import tests need only a file that can be found
            // and copied.
            Put(folder + "/tex/t" + std::to_string(i) + ".png", "PNG");
        }
        return Put(folder + "/car.gltf", test::TriangleGltf(images + "]", "car.bin"));
    }

    test::CapturedLog log;
    ImportAssetsDialog* dialog = nullptr;

private:
    fs::path m_previous;
};

TEST_F(ImportDialogFrames, ListsWhatItCopiesRenamesOneEntryImportsAndReportsNextFrame) {
    // Ten textures and car.bin make the 11 referenced files expected below.
    const std::string model = Model("src", 10);
    const std::string material = Put("src/stone.zorvmat", "{}");
    EXPECT_EQ(Console("editor.import src/car.gltf src/stone.zorvmat to Assets/Cars/"),
              "Import Assets: 2 file(s) to Assets/Cars");
    Step();
    Step();
    for (const char* text : {"Files to import:", "car.gltf", "stone.zorvmat", "Source:", "src/car.gltf",
                             "Also copies 11 referenced file(s):", "  car.bin", "  tex/t6.png", "  ...", "Name in project:",
                             "Destination folder:", "Replace existing files", "Cancel", "Import"})
        EXPECT_TRUE(Shows(text)) << text;
    // The list stops after eight names: car.bin, then tex/t0.png to tex/t6.png. The ninth,
    // tex/t7.png, falls under the "..." row.
    EXPECT_FALSE(Shows("  tex/t7.png")) << "eight of the eleven";

    // Picking the second row shows its details; renaming changes that entry only.
    Step();  // the modal has taken its measured height and place
    ASSERT_TRUE(ClickFirstText("stone.zorvmat"));
    Step();
    EXPECT_EQ(dialog->selectedIndex, 1);
    EXPECT_TRUE(Shows("src/stone.zorvmat"));
    EXPECT_FALSE(Shows("Also copies 11 referenced file(s):"));
    // A find result of 0 means the answer begins with this text; the star marks the selected
    // entry, which is the one renamed.
    EXPECT_EQ(Console("editor.import.dialog name rock.zorvmat").find("car.gltf, *rock.zorvmat"), 0u);
    EXPECT_EQ(dialog->entries[0].nameInProject, "car.gltf");

    // Cars must be absent now, or finding Cars/tex after the import would not prove that the
    // browser refreshed.
    EXPECT_EQ(Console("editor.content.folders list").find("Cars"), std::string::npos);
    ASSERT_TRUE(ClickText("Import"));
    // No Step is needed here: the click itself closes the dialog, copies the files and fills in
    // the results.
    EXPECT_FALSE(dialog->open);
    EXPECT_EQ(dialog->results, (std::vector<std::string>{"car.gltf: imported with 11 referenced file(s)", "rock.zorvmat: imported"}));
    EXPECT_EQ(dialog->failureCount, 0);
    EXPECT_EQ(dialog->lastImportedPath, "Assets/Cars/rock.zorvmat");
    EXPECT_TRUE(fs::exists("Assets/Cars/tex/t9.png"));
    // This frame delivers the report and registers the assets, so everything checked from here on
    // depends on it.
    Step();
    EXPECT_FALSE(dialog->done) << "the report happens once";
    // The status line carries the last entry's result, while the toast sums up both.
    EXPECT_EQ(app->StatusText(), "rock.zorvmat: imported");
    ASSERT_NE(LastToast(), nullptr);
    EXPECT_EQ(LastToast()->text, "Imported 2 assets");
    EXPECT_EQ(LastToast()->kind, 1);
    EXPECT_NE(Console("editor.content.folders list").find("Cars/tex"), std::string::npos) << "the browser read its tree again";

    // Records are looked up by the path in the project, not by the source.
    const asset::AssetRecord* car = asset::AssetRegistry::Get().FindByPath("Assets/Cars/car.gltf");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->type, asset::AssetType::Unknown) << "a source format is no cooked asset type";
    EXPECT_EQ(car->name, "car.gltf");
    // The registry keeps the source as it was typed, here relative to the project folder.
    EXPECT_EQ(car->sourcePath, model);
    EXPECT_EQ(car->sizeBytes, fs::file_size("Assets/Cars/car.gltf"));
    const asset::AssetRecord* rock = asset::AssetRegistry::Get().FindByPath("Assets/Cars/rock.zorvmat");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->type, asset::AssetType::Material);
    EXPECT_EQ(rock->name, "rock.zorvmat");
    EXPECT_EQ(rock->sourcePath, material);
    EXPECT_FALSE(car->id == rock->id);
}

// What a model names outside its folder is shown refused, with the cause,
// before anything is copied; Import leaves it behind and its line says so.
TEST_F(ImportDialogFrames, WhatAModelNamesOutsideItsFolderIsShownRefusedAndLeftBehind) {
    Put("outside/secret.png", "SECRET");
    Put("src/b.png", "B");
    // Three images for three outcomes: the first climbs out by its text, the second looks harmless
    // but passes through the link made below, and b.png really lies beside the model.
    Put("src/car.gltf", test::TriangleGltf(
                            R"(, "images": [{"uri": "../outside/secret.png"}, {"uri": "tex/a.png"}, {"uri": "b.png"}])"));
    // The target is absolute because a relative link target is resolved from the link's own
    // folder, here src/.
    fs::create_directory_symlink(fs::absolute("outside"), "src/tex");
    EXPECT_EQ(Console("editor.import src/car.gltf to Assets/Cars/"), "Import Assets: 1 file(s) to Assets/Cars");
    Step();
    Step();
    const std::string climbs = "it leads out of the model's folder (\"..\")";
    for (const std::string& text : {std::string("Also copies 1 referenced file(s):"), std::string("  b.png"),
                                    std::string("Refuses 2 referenced file(s) outside its folder:"),
                                    "  ../outside/secret.png: " + climbs})
        EXPECT_TRUE(Shows(text)) << text;
    // Kept in a variable because Shown returns a new vector per call, and begin and end must come
    // from the same one.
    const std::vector<std::string> shown = Shown();
    // Only the start of the cause is compared; the rest of the line is left open.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const std::string& t) { return t.starts_with("  tex/a.png: it leads outside"); }));
    ASSERT_TRUE(ClickText("Import"));
    // The line spells out the first refusal with its cause and counts the others, so two refusals
    // end in "and 1 more".
    EXPECT_EQ(dialog->results, (std::vector<std::string>{"car.gltf: imported with 1 referenced file(s); refused: "
                                                         "../outside/secret.png (" + climbs + ") and 1 more"}));
    EXPECT_TRUE(fs::exists("Assets/Cars/b.png"));
    // Either folder would betray a copied refusal: tex from following the link, and Assets/outside
    // from applying "../outside" to Assets/Cars.
    EXPECT_FALSE(fs::exists("Assets/Cars/tex"));
    EXPECT_FALSE(fs::exists("Assets/outside"));
    // A destination typed at the console stays in the project.
    EXPECT_EQ(Console("editor.import src/car.gltf to ../Cars").rfind("editor.import: refused '../Cars': ", 0), 0u);
}

TEST_F(ImportDialogFrames, FailuresAreCountedLoggedAndToldInOneErrorToast) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> results;
        const char* toast;
        int kind;
        bool replace = false;
    };
    Put("src/a.png", "A");
    Put("src/b.png", "B");
    // None of the three images exists, so the result names gone1.png and counts the other two.
    Put("src/m.gltf", test::TriangleGltf(R"(, "images": [{"uri": "gone1.png"}, {"uri": "gone2.png"}, {"uri": "gone3.png"}])"));
    // Already in the destination, so importing src/b.png fails until replacing is turned on.
    Put("Assets/b.png", "OLD");
    // The order matters, as the cases share one project. The second needs b.png still unreplaced,
    // and the replacing case comes last so that its setting and its new file affect no other.
    const Case cases[] = {
        {"two of three fail",
         {"src/a.png", "src/b.png", "src/none.png"},
         {"a.png: imported", "b.png: Already exists: Assets/b.png", "none.png: Source not found: src/none.png"},
         "2 import(s) failed (see the log)",
         3},
        {"one failure shows its line", {"src/b.png"}, {"b.png: Already exists: Assets/b.png"},
         "b.png: Already exists: Assets/b.png", 3},
        {"missing references", {"src/m.gltf"}, {"m.gltf: imported; missing: gone1.png and 2 more"},
         "m.gltf: imported; missing: gone1.png and 2 more", 1},
        {"replacing", {"src/b.png"}, {"b.png: imported"}, "b.png: imported", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string command = "editor.import";
        for (const std::string& f : c.files) command += " " + f;
        Console(command + " to Assets");
        // Sent after "editor.import", since it changes the dialog that command has just opened.
        if (c.replace) Console("editor.import.dialog replace on");
        Step();
        Step();
        ASSERT_TRUE(ClickText("Import"));
        Step();
        EXPECT_EQ(dialog->results, c.results);
        ASSERT_NE(LastToast(), nullptr);
        // Several failures are summed up as a count, while a single file shows its own result
        // line. Missing references still count as imported, so that toast has kind 1 and not the 3
        // of a failure.
        EXPECT_EQ(LastToast()->text, c.toast);
        EXPECT_EQ(LastToast()->kind, c.kind);
    }
    EXPECT_TRUE(log.Has("Import of 'src/none.png' failed: Source not found: src/none.png")) << log.Dump();
    EXPECT_EQ(test::ReadTextFile("Assets/b.png"), "B") << "kept until replacing was asked for";
}

TEST_F(ImportDialogFrames, CancelAndTheCloseBoxImportNothing) {
    Put("src/a.png", "A");
    Console("editor.import src/a.png to Assets");
    Step();
    Step();
    EXPECT_FALSE(Shows("Files to import:")) << "one file: only its details";
    ASSERT_TRUE(ClickText("Cancel"));
    Step();
    EXPECT_FALSE(dialog->open);
    // With `done` unset there is nothing for a later frame to report, so cancelling stays silent.
    EXPECT_FALSE(dialog->done);
    EXPECT_FALSE(Shows("Import Assets"));

    Console("editor.import src/a.png to Assets");
    Step();
    Step();
    // The click below is worked out from the title's drawn position, so the modal must have
    // settled in its final place first.
    Step();
    // The close box: the cross at the right end of the modal's title bar.
    const ui::TextCmd* title = nullptr;
    // Goes through all texts and keeps the last match, in case the same words are also drawn
    // earlier in the frame.
    for (const ui::TextCmd* t : Texts())
        if (t->text == "Import Assets") title = t;
    ASSERT_NE(title, nullptr);
    // The modal is 520 wide and centred. In a window 1280 wide its left edge is at 380 and its
    // right edge at 900, which puts the click at x = 886.
    const float rightEdge = (width - 520.0f) / 2.0f + 520.0f;
    ClickAt({rightEdge - 14.0f, title->position.y + title->size * 0.5f});
    EXPECT_FALSE(dialog->open);
    EXPECT_FALSE(dialog->done);
    EXPECT_FALSE(fs::exists("Assets/a.png"));
    EXPECT_TRUE(dialog->results.empty());
}

TEST_F(ImportDialogFrames, WithoutFilesTheOpenDialogPicksOne) {
    Put("src/a.png", "A");
    std::vector<std::string> titles;
    std::optional<std::string> answer = "";
    // `answer` is captured by reference, so assigning to it between commands changes what the next
    // dialog returns.
    platform::SetFileDialogAnswer([&](const std::string& title) {
        titles.push_back(title);
        return answer;
    });
    EXPECT_EQ(Console("editor.import"), "cancelled");
    answer = (root / "src/a.png").string();
    EXPECT_EQ(Console("editor.import to Assets/Pictures"), "Import Assets: 1 file(s) to Assets/Pictures");
    // One title per command: the dialog was asked exactly once each time, also when a destination
    // was given.
    EXPECT_EQ(titles, (std::vector<std::string>{"Import Asset", "Import Asset"}));
    ASSERT_EQ(dialog->entries.size(), 1u);
    EXPECT_EQ(dialog->entries[0].nameInProject, "a.png");
}

// The content browser's Import button opens the same dialog for the folder it shows.
TEST_F(ImportDialogFrames, TheBrowsersImportButtonImportsIntoItsFolder) {
    Put("src/a.png", "A");
    std::optional<std::string> answer = "";
    platform::SetFileDialogAnswer([&](const std::string&) { return answer; });
    EXPECT_EQ(Console("editor.content import"), "no file chosen");
    EXPECT_FALSE(dialog->open);
    answer = (root / "src/a.png").string();
    // Used only as the message if the destination check below fails.
    const std::string folder = Console("editor.content crumbs");
    // Only the start is compared, because the folder that the browser shows is not fixed by this
    // test.
    EXPECT_EQ(Console("editor.content import").rfind("importing " + *answer + " into ", 0), 0u);
    ASSERT_EQ(dialog->entries.size(), 1u);
    EXPECT_EQ(dialog->entries[0].nameInProject, "a.png");
    EXPECT_FALSE(dialog->destinationFolder.empty()) << folder;
    EXPECT_EQ(dialog->destinationFolder.back() == '/', false) << "a folder without its trailing '/'";
}

TEST_F(ImportDialogFrames, ReimportReportsSuccessMissingFilesAndNoRecord) {
    Put("src/box.gltf", test::TriangleGltf(R"(, "images": [{"uri": "box.png"}])"));
    Put("src/box.png", "PNG1");
    Console("editor.import src/box.gltf to Assets");
    Console("editor.import.dialog import");
    // Lets the import's report run before the first reimport looks for the recorded source.
    Step();

    // Only the texture changes, not the model, so finding PNG2 in Assets proves that a reimport
    // also copies referenced files over existing ones.
    Put("src/box.png", "PNG2");
    EXPECT_EQ(Console("editor.reimport Assets/box.gltf"), "Reimported box.gltf");
    EXPECT_EQ(test::ReadTextFile("Assets/box.png"), "PNG2");
    // Unlike the relative path typed for the import, the source reported here is absolute and
    // normalised.
    EXPECT_EQ(app->StatusText(), "Reimported box.gltf from " + (root / "src/box.gltf").lexically_normal().generic_string());
    ASSERT_NE(LastToast(), nullptr);
    EXPECT_EQ(LastToast()->kind, 1);

    fs::remove("src/box.png");
    // A missing texture does not fail the reimport; it alters the message and gives the toast kind
    // 2 instead of 1.
    EXPECT_EQ(Console("editor.reimport Assets/box.gltf"), "Reimported box.gltf (some referenced files are missing)");
    EXPECT_EQ(LastToast()->kind, 2);
    EXPECT_EQ(test::ReadTextFile("Assets/box.png"), "PNG2") << "the copy stays when the source's texture vanished";

    EXPECT_EQ(Console("editor.reimport Assets/other.png"),
              "No recorded source for Assets/other.png (it was not imported on this machine)");
    EXPECT_EQ(LastToast()->kind, 3);
    EXPECT_EQ(LastToast()->duration, 6.0f);
}

// Reimport All visits the project's files; only those with a recorded source count,
// and one whose source vanished fails without stopping the rest.
TEST_F(ImportDialogFrames, ReimportAllCountsReimportedAndFailedAssets) {
    // Nothing has been imported yet: the console still gives a count of 0, while the toast says so
    // in words.
    EXPECT_EQ(Console("editor.reimport.all"), "Reimported 0 asset(s)");
    ASSERT_NE(LastToast(), nullptr);
    EXPECT_EQ(LastToast()->text, "No imported assets in this project");
    EXPECT_EQ(LastToast()->kind, 1);

    Put("src/a.png", "A1");
    Put("src/b.png", "B1");
    // A project file with no recorded source; it must not raise the count of 2 below.
    Put("Assets/notes.txt", "never imported");
    Console("editor.import src/a.png src/b.png to Assets");
    Console("editor.import.dialog import");
    Step();
    Put("src/a.png", "A2");
    // Only a.png changed, yet both count: unchanged sources are imported again too.
    EXPECT_EQ(Console("editor.reimport.all"), "Reimported 2 asset(s)");
    EXPECT_EQ(test::ReadTextFile("Assets/a.png"), "A2");
    EXPECT_EQ(app->StatusText(), "Reimported 2 asset(s)");

    fs::remove("src/b.png");
    // a.png still succeeds after b.png lost its source, and this mixed outcome gives toast kind 2.
    EXPECT_EQ(Console("editor.reimport.all"), "Reimported 1 asset(s), 1 failed (see the log)");
    EXPECT_EQ(LastToast()->kind, 2);
    EXPECT_EQ(test::ReadTextFile("Assets/b.png"), "B1") << "a failed reimport leaves the asset as it was";
    EXPECT_EQ(Console("editor.reimport.all extra"), "usage: editor.reimport.all");
}

}  // namespace
}  // namespace zorv::editor
