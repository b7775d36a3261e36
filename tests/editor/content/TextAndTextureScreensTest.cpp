// The text viewer and the texture editor as the editor draws them: opened from
// the console, typed into and saved with their own keys and buttons, and
// closed back to the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/content/StaticMeshEditor.h"
#include "editor/content/TextureEditor.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/TextureSettings.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `bytes` written to `file` and the file opened from the console.
bool WriteAndOpen(const fs::path& file, const char* bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
    return Console("editor.open " + file.string()).rfind("opened " + file.string(), 0) == 0;
}

TEST_F(EditorFrames, TheTextViewerIsTypedIntoSavedWithItsButtonAndClosedBackToTheLevel) {
    const fs::path script = root / "door.lua";
    std::ofstream(script, std::ios::binary) << "local open = false\nprint(open)\n";
    ASSERT_EQ(Console("editor.open " + script.string()), "opened " + script.string());
    Step();
    EXPECT_EQ(app->UiMode(), 3);
    EXPECT_NE(FindText("Text Viewer \u2014 door.lua"), nullptr);
    EXPECT_NE(FindText("Ln 1, Col 1 | Lua | 2 lines | Saved"), nullptr);

    next.text = "-- ";
    Step();
    Step();
    EXPECT_NE(FindText("Text Viewer \u2014 door.lua *"), nullptr);
    EXPECT_NE(FindText("Ln 1, Col 4 | Lua | 2 lines | Modified"), nullptr);
    // Ctrl+S saves, as the header's "Save (Ctrl+S)" button does.
    Chord(platform::KeyCode::S, true);
    Step();
    EXPECT_EQ(ReadAll(script), "-- local open = false\nprint(open)");
    EXPECT_NE(FindText("Text Viewer \u2014 door.lua"), nullptr);

    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_EQ(Console("editor.text status"), "editor.text: no text file is open");
}

// A save the file refuses is said on screen, not only in the log: in the
// viewer's status line and in a toast whose whole text lies inside even a narrow window.
TEST_F(EditorFrames, ARefusedTextSaveIsShownInAToastWhoseWholeTextStaysInsideTheWindow) {
    const fs::path file = root / ("notes_kept_read_only_by_their_owner_" + std::string(48, 'n') + ".txt");
    std::ofstream(file, std::ios::binary) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    width = 480.0f;
    ASSERT_EQ(Console("editor.open " + file.string()), "opened " + file.string());
    Step();
    next.text = "new ";
    Step();
    Chord(platform::KeyCode::S, true);
    Step();
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_NE(FindText("Ln 1, Col 5 | Plain Text | 1 lines | Modified | Not saved: the file or its folder is read-only"), nullptr);

    ASSERT_FALSE(app->Toasts().empty());
    const std::string toast = app->Toasts().back().text;
    EXPECT_EQ(toast, "Not saved: " + file.filename().string() + ": the file or its folder is read-only");
    // The toast's lines, drawn one after another: together its whole text, each inside the window.
    const auto bare = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    const std::vector<const ui::TextCmd*> texts = Texts();
    const auto first = std::find_if(texts.begin(), texts.end(), [&](const ui::TextCmd* t) {
        return t->text.starts_with("Not saved:") && toast.starts_with(t->text);
    });
    ASSERT_NE(first, texts.end()) << Console("editor.drawn saved");
    std::string shown;
    for (auto it = first; it != texts.end() && bare(shown).size() < bare(toast).size(); ++it) {
        shown += (*it)->text;
        EXPECT_GE((*it)->position.x, 0.0f) << (*it)->text;
        EXPECT_LE((*it)->position.x + gui.CalcTextSize((*it)->text, (*it)->size).x, width) << (*it)->text;
    }
    EXPECT_EQ(bare(shown), bare(toast));
}

// A file of very many lines draws only the rows in view, each frame.
TEST_F(EditorFrames, TheTextViewerLaysOutOnlyTheRowsInView) {
    const fs::path big = root / "many.txt";
    {
        std::ofstream out(big, std::ios::binary);
        for (int i = 0; i < 200000; ++i) out << "row " << i << "\n";
    }
    ASSERT_EQ(Console("editor.open " + big.string()), "opened " + big.string());
    Step();
    EXPECT_NE(FindText("  Large file: 200000 lines \u2014 scrolling and editing may be slow"), nullptr);
    EXPECT_NE(FindText("|row 0"), nullptr);
    EXPECT_NE(FindText("row 1"), nullptr);
    EXPECT_EQ(FindText("row 199999"), nullptr);
    EXPECT_LT(Texts().size(), 400u);
    EXPECT_NE(FindText("Ln 1, Col 1 | Plain Text | 200000 lines | Saved"), nullptr);
}

TEST_F(EditorFrames, TheTextureEditorShowsWhatAGameGetsAndSavesTheSidecarWithItsButton) {
    const fs::path image = root / "grass.png";
    // Not decodable: the screen still opens, with zero sizes, and edits its settings.
    std::ofstream(image, std::ios::binary) << "not really an image";
    ASSERT_EQ(Console("editor.open " + image.string()), "opened " + image.string());
    Step();
    EXPECT_EQ(app->UiMode(), 10);
    EXPECT_NE(FindText("Texture Editor"), nullptr);
    EXPECT_NE(FindText("grass.png"), nullptr);
    EXPECT_NE(FindText("(the image did not load)"), nullptr);
    EXPECT_EQ(Console("editor.texture set maxsize 512"), "Image: 0 x 0, 0 channels; In game: 0 x 0, 1 mip; File: 19.0 B; Settings changed (Save applies them)");
    EXPECT_EQ(Console("editor.texture set wrap 3"), "editor.texture: wrap is 0 to 2");
    Step();
    EXPECT_NE(FindText("grass.png *"), nullptr);
    ASSERT_TRUE(ClickText("Info"));
    Step();
    EXPECT_NE(FindText("Settings changed (Save applies them)"), nullptr);

    ASSERT_TRUE(ClickText("Save"));
    Step();
    rhi::TextureSettings read;
    ASSERT_TRUE(rhi::LoadTextureSettings(image.string(), read));
    EXPECT_EQ(read.maxSize, 512u);
    EXPECT_NE(FindText("grass.png"), nullptr);
    EXPECT_NE(FindText("Settings saved"), nullptr);
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), 0);
}

// Each of these editors, closed with its own Close button while it holds an
// edit, asks before the edit is lost: Cancel keeps it open and edited, Don't
// Save closes it and leaves the file on the disk as it was.
TEST_F(EditorFrames, TheTextTextureAndMeshEditorsAskBeforeAClosingDropsTheirEdits) {
    struct Row {
        const char* file;
        const char* bytes;
        const char* edit;  // a console line that edits the open document
        std::string edited;  // drawn while the edit is unsaved
        const char* sidecar;  // the settings file a save would write; none: the file itself
    };
    const Row rows[] = {
        {"notes.txt", "first\n", "editor.text type x", "Text Viewer \u2014 notes.txt *", nullptr},
        {"grass.png", "not really an image", "editor.texture set wrap 1", "grass.png *", ".texsettings"},
        {"tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "editor.staticmesh scale 2",
         "Static Mesh Editor | tri.obj *", ".meshsettings"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path file = root / row.file;
        ASSERT_TRUE(WriteAndOpen(file, row.bytes));
        Step();
        const int mode = app->UiMode();
        EXPECT_NE(mode, 0);
        (void)Console(row.edit);
        Step();
        ASSERT_NE(FindText(row.edited), nullptr) << Console("editor.drawn *");

        // The question wraps into lines: the drawn words, without the spaces they broke at.
        const auto bare = [](std::string text) {
            std::erase(text, ' ');
            return text;
        };
        const auto asked = [&] {
            std::string drawn;
            for (const ui::TextCmd* t : Texts()) drawn += t->text;
            return bare(drawn).find(bare("'" + file.string() + "' has unsaved changes. Save them before closing?")) != std::string::npos;
        };
        ASSERT_TRUE(ClickText("Close"));
        Step();
        Step();
        EXPECT_TRUE(asked());
        ASSERT_TRUE(ClickText("Cancel"));
        Step();
        Step();
        EXPECT_EQ(app->UiMode(), mode);
        EXPECT_FALSE(asked());
        EXPECT_NE(FindText(row.edited), nullptr) << "the edit stays";

        ASSERT_TRUE(ClickText("Close"));
        Step();
        Step();
        ASSERT_TRUE(ClickText("Don't Save"));
        Step();
        Step();
        EXPECT_EQ(app->UiMode(), 0);
        EXPECT_EQ(ReadAll(file), row.bytes);
        if (row.sidecar) {
            EXPECT_FALSE(fs::exists(file.string() + row.sidecar));
        }
    }
}

// In the editors whose document is a settings sidecar, Ctrl+Z and Ctrl+Y step
// through the edits one at a time, the second made while the first is still
// unsaved; the title's mark follows whether the settings are back at the
// saved ones, before a save and after it.
TEST_F(EditorFrames, CtrlZAndCtrlYInTheSettingsEditorsStepThroughEachEdit) {
    struct Edits {
        bool first, second;  // each edit present in the working settings
    };
    struct Row {
        const char* file;
        const char* bytes;
        const char* first;   // console lines, one edit each
        const char* second;
        const char* save;
        std::string marked;  // drawn while the settings are unsaved
        std::function<Edits()> held;
    };
    const Row rows[] = {
        {"grass.png", "not really an image", "editor.texture set maxsize 512", "editor.texture set wrap 1", "editor.texture save",
         "grass.png *",
         [this] {
             const rhi::TextureSettings& s = AssetEditor<TextureEditor>(AssetEditorKind::Texture).Working();
             return Edits{s.maxSize == 512, s.wrap == 1};
         }},
        {"tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "editor.staticmesh scale 2", "editor.staticmesh lod add",
         "editor.staticmesh save", "Static Mesh Editor | tri.obj *",
         [this] {
             const rhi::MeshSettings& s = AssetEditor<StaticMeshEditor>(AssetEditorKind::StaticMesh).WorkingSettings();
             return Edits{s.importScale == 2.0f, s.lods.size() == 1};
         }},
    };
    struct Move {
        bool undo;
        Edits after;
        bool marked;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path file = root / row.file;
        ASSERT_TRUE(WriteAndOpen(file, row.bytes));
        Step();
        for (const char* edit : {row.first, row.second}) {
            (void)Console(edit);
            Step();
        }
        ASSERT_NE(FindText(row.marked), nullptr);
        const auto play = [&](std::initializer_list<Move> moves) {
            for (const Move& move : moves) {
                SCOPED_TRACE(move.undo ? "undo" : "redo");
                Chord(move.undo ? KeyCode::Z : KeyCode::Y, true);
                Step();
                const Edits held = row.held();
                EXPECT_EQ(held.first, move.after.first);
                EXPECT_EQ(held.second, move.after.second);
                EXPECT_EQ(FindText(row.marked) != nullptr, move.marked);
            }
        };
        play({{true, {true, false}, true}, {true, {false, false}, false}, {false, {true, false}, true}, {false, {true, true}, true}});
        (void)Console(row.save);
        Step();
        EXPECT_EQ(FindText(row.marked), nullptr);
        play({{true, {true, false}, true}, {false, {true, true}, false}});
    }
}

}  // namespace
}  // namespace zorv::editor::frames
