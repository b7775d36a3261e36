// The asset editor base: what Open makes of each kind of entry at the path,
// and saving through a temporary sibling so a failed save leaves the old file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/asseteditors/UnsavedAssetRegistry.h"
#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/commands/CommandHistory.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/DesktopAssetDialogs.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A document of one number; Deserialize refuses a negative one.
class NumberScreen : public AssetEditorScreen {
public:
    NumberScreen() : AssetEditorScreen(asset::AssetType::Curve) {}
    uint8_t UiMode() const override { return 9; }
    void Draw(ui::Gui&) override {}
    int value = -100;
    int opened = 0, created = 0;
    bool throwOnSerialize = false;

protected:
    json Serialize() const override {
        if (throwOnSerialize) throw std::runtime_error("value not representable");
        return json{{"value", value}};
    }
    bool Deserialize(const json& document, std::string& why) override {
        if (!document.is_object() || !document.contains("value") || !document["value"].is_number_integer() ||
            document["value"].get<int>() < 0) {
            why = "no value";
            return false;
        }
        value = document["value"].get<int>();
        return true;
    }
    void NewDocument() override {
        value = 0;
        ++created;
    }
    void OnOpened() override { ++opened; }
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AssetEditorScreenTest : public ::testing::Test {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's

    void SetUp() override {
        root = fs::temp_directory_path() / ("zorv_asset_screen_" + std::to_string(::getpid()));
        fs::create_directories(root / "folder.curve");
        std::ofstream(root / "good.curve") << R"({"value": 7})";
        std::ofstream(root / "broken.curve") << R"({"value": )";
        std::ofstream(root / "rejected.curve") << R"({"value": -3})";
    }
    void TearDown() override {
        UnsavedAssetRegistry::Get().Clear();
        fs::remove_all(root);
    }
    fs::path root;
    test::CapturedLog log;
};

TEST_F(AssetEditorScreenTest, OpenLoadsAGoodFileStartsEmptyAtAMissingPathAndUntitledAfterAFailedLoad) {
    struct Case {
        std::string path;
        int value;          // the document after Open
        bool loaded;        // "Curve loaded: <path>"
        bool warned;        // "failed to load ..., opening an untitled document"
        std::string cause;  // the load's own error line, when it failed
    };
    const std::string r = root.string();
    const Case cases[] = {
        {r + "/good.curve", 7, true, false, ""},
        {r + "/missing.curve", 0, false, false, ""},
        {r + "/broken.curve", 0, false, true, "Curve: parse failed for '" + r + "/broken.curve'"},
        {r + "/rejected.curve", 0, false, true, "Curve: deserialize rejected '" + r + "/rejected.curve': no value"},
        {r + "/folder.curve", 0, false, true, "Curve: cannot open '" + r + "/folder.curve' for read"},
        {"", 0, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        NumberScreen screen;
        screen.MarkDirty();
        screen.Open(c.path);
        EXPECT_TRUE(screen.IsOpen());
        EXPECT_FALSE(screen.IsDirty());
        // A file that failed to load is never the document's path: Save would overwrite it.
        EXPECT_EQ(screen.Path(), c.warned ? std::string() : c.path);
        EXPECT_EQ(screen.value, c.value);
        EXPECT_EQ(screen.opened, 1);
        EXPECT_EQ(screen.created, c.loaded ? 0 : 1);
        EXPECT_EQ(log.Has("Curve loaded: " + c.path), c.loaded) << log.Dump();
        EXPECT_EQ(log.Has("AssetEditorScreen: failed to load '" + c.path + "', opening an untitled document"), c.warned) << log.Dump();
        if (!c.cause.empty()) {
            EXPECT_TRUE(log.Has(c.cause)) << log.Dump();
        }
    }
}

TEST_F(AssetEditorScreenTest, AFileThatFailedToOpenIsNeverWrittenByTheNextSave) {
    for (const char* name : {"broken.curve", "rejected.curve"}) {
        SCOPED_TRACE(name);
        const fs::path path = root / name;
        const std::string before = ReadAll(path);
        NumberScreen screen;
        screen.Open(path.string());
        screen.value = 5;
        screen.MarkDirty();
        std::vector<std::string> asked;
        platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
            asked.push_back(title);
            return std::string();  // cancelled
        });
        EXPECT_FALSE(screen.SaveToFile({}));
        platform::SetFileDialogAnswer({});
        EXPECT_EQ(asked, std::vector<std::string>{"Save Curve"});
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_TRUE(screen.IsDirty());
    }
}

TEST_F(AssetEditorScreenTest, AFailedLoadLeavesTheOpenDocumentAsItWas) {
    NumberScreen screen;
    screen.Open((root / "good.curve").string());
    screen.MarkDirty();
    EXPECT_TRUE(UnsavedAssetRegistry::Get().IsUnsaved((root / "good.curve").string()));
    EXPECT_FALSE(screen.LoadFromFile((root / "rejected.curve").string()));
    EXPECT_EQ(screen.value, 7);
    EXPECT_EQ(screen.Path(), (root / "good.curve").string());
    EXPECT_TRUE(screen.IsDirty());
}

TEST_F(AssetEditorScreenTest, SaveWritesTheDocumentAndAFailureKeepsTheOldFileAndTheDirtyFlag) {
    NumberScreen screen;
    const std::string good = (root / "good.curve").string();
    screen.Open(good);
    screen.value = 9;
    screen.MarkDirty();

    // Serialising fails: nothing is written, the old file stays whole.
    screen.throwOnSerialize = true;
    EXPECT_FALSE(screen.SaveToFile({}));
    EXPECT_TRUE(log.Has("Curve: serialize failed: value not representable")) << log.Dump();
    EXPECT_EQ(ReadAll(good), R"({"value": 7})");
    EXPECT_TRUE(screen.IsDirty());
    screen.throwOnSerialize = false;

    // A folder in the way of the file, and a file in the way of its folder.
    EXPECT_FALSE(screen.SaveToFile((root / "folder.curve").string()));
    EXPECT_TRUE(log.Has("Curve: write failed for '" + (root / "folder.curve").string() + "'")) << log.Dump();
    EXPECT_TRUE(fs::is_directory(root / "folder.curve"));
    EXPECT_FALSE(screen.SaveToFile((root / "good.curve" / "inside.curve").string()));
    EXPECT_TRUE(log.Has("Curve: cannot open '" + (root / "good.curve" / "inside.curve").string() + "' for write"))
        << log.Dump();
    EXPECT_EQ(screen.Path(), good);
    EXPECT_TRUE(screen.IsDirty());
    EXPECT_TRUE(UnsavedAssetRegistry::Get().IsUnsaved(good));

    // The document's own path, then a new one in a folder that does not exist yet.
    EXPECT_TRUE(screen.SaveToFile({}));
    EXPECT_EQ(json::parse(ReadAll(good))["value"], 9);
    EXPECT_FALSE(screen.IsDirty());
    EXPECT_FALSE(UnsavedAssetRegistry::Get().IsUnsaved(good));
    const std::string moved = (root / "new" / "deeper" / "nine.curve").string();
    EXPECT_TRUE(screen.SaveToFile(moved));
    EXPECT_TRUE(log.Has("Curve saved: " + moved)) << log.Dump();
    EXPECT_EQ(screen.Path(), moved);
    EXPECT_EQ(json::parse(ReadAll(moved))["value"], 9);
    for (const auto& entry : fs::directory_iterator(root / "new" / "deeper")) {
        EXPECT_EQ(entry.path().filename(), "nine.curve") << "no temporary file stays behind";
    }
}

// The document keeps its own history: the edits between two looks at it are
// one step, undoing and redoing hands its earlier bytes back, the modified flag
// follows the saved bytes, and opening a document starts the history afresh.
TEST_F(AssetEditorScreenTest, EachFinishedEditIsOneStepOfTheDocumentsOwnHistory) {
    NumberScreen screen;
    screen.Open((root / "good.curve").string());
    CommandHistory& history = *screen.EditHistory();
    EXPECT_EQ(history.UndoCount(), 0u);
    screen.MarkDirty();  // marked, but nothing changed: no step
    EXPECT_EQ(screen.EditHistory()->UndoCount(), 0u);

    screen.value = 9;
    screen.MarkDirty();
    screen.value = 11;
    screen.MarkDirty();
    ASSERT_EQ(screen.EditHistory()->UndoCount(), 1u) << "two changes before the history looked are one step";
    screen.value = 12;
    screen.MarkDirty();
    ASSERT_EQ(screen.EditHistory()->UndoCount(), 2u);
    EXPECT_EQ(history.GetUndoNames().front(), "Edit Curve");

    history.Undo();
    EXPECT_EQ(screen.value, 11);
    EXPECT_TRUE(screen.IsDirty());
    history.Undo();
    EXPECT_EQ(screen.value, 7);
    EXPECT_FALSE(screen.IsDirty()) << "back to the bytes on disk";
    history.Redo();
    EXPECT_EQ(screen.value, 11);
    EXPECT_TRUE(screen.IsDirty());
    EXPECT_EQ(screen.EditHistory()->UndoCount(), 1u) << "a redone step is not captured again";

    // Saved at 11: undoing leaves the saved bytes, redoing comes back to them.
    ASSERT_TRUE(screen.SaveToFile({}));
    history.Undo();
    EXPECT_EQ(screen.value, 7);
    EXPECT_TRUE(screen.IsDirty());
    history.Redo();
    EXPECT_FALSE(screen.IsDirty());
    // A new edit drops what could have been redone.
    history.Undo();
    screen.value = 30;
    screen.MarkDirty();
    EXPECT_EQ(screen.EditHistory()->UndoCount(), 1u);
    EXPECT_EQ(screen.EditHistory()->RedoCount(), 0u);

    screen.Open((root / "good.curve").string());
    EXPECT_EQ(screen.EditHistory()->UndoCount(), 0u) << "another document has a history of its own";
    EXPECT_EQ(screen.value, 11);
}

// An untitled document asks for its path; a cancel is no failure and says
// nothing. Only files that were written reach the saved-file hook.
TEST_F(AssetEditorScreenTest, UntitledSavesAskForAPathAndWrittenFilesAreReported) {
    std::vector<std::string> titles, reported;
    std::optional<std::string> answer = std::string();
    platform::SetFileDialogAnswer([&](const std::string& title) {
        titles.push_back(title);
        return answer;
    });
    (void)SetAssetFileSavedHook([&](const std::string& path) { reported.push_back(path); });
    NumberScreen screen;
    screen.Open({});
    screen.MarkDirty();
    EXPECT_FALSE(screen.SaveToFile({}));
    EXPECT_EQ(titles, std::vector<std::string>{"Save Curve"});
    EXPECT_EQ(log.Count(core::LogLevel::Warning), 0u) << log.Dump();
    EXPECT_TRUE(screen.IsDirty());

    const std::string chosen = (root / "chosen.curve").string();
    answer = chosen;
    EXPECT_TRUE(screen.SaveToFile({}));
    EXPECT_EQ(screen.Path(), chosen);
    EXPECT_FALSE(screen.IsDirty());
    // A failed write is not reported.
    EXPECT_FALSE(screen.SaveToFile((root / "chosen.curve" / "inside.curve").string()));
    // Save As asks even with a path.
    const std::string copy = (root / "copy.curve").string();
    answer = copy;
    EXPECT_TRUE(screen.SaveAs());
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_EQ(reported, (std::vector<std::string>{chosen, copy}));
    answer = (root / "picked.curve").string();
    EXPECT_EQ(screen.PromptOpenPath(), answer);
    EXPECT_EQ(titles.back(), "Open Curve");
    (void)SetAssetFileSavedHook({});
    platform::SetFileDialogAnswer({});
}

// A plain-text note kept beside the file it describes: the editor's own bytes
// and file in place of the JSON document at the path.
class NoteScreen : public AssetEditorScreen {
public:
    NoteScreen() : AssetEditorScreen(asset::AssetType::Texture) {}
    uint8_t UiMode() const override { return 9; }
    void Draw(ui::Gui&) override {}
    std::string text = "unset";
    bool refuseWrite = false;

protected:
    bool WriteDocument(std::string& bytes, std::string& why) const override {
        if (refuseWrite) {
            why = "note too long";
            return false;
        }
        bytes = text;
        return true;
    }
    bool ReadDocument(const std::string& file, const std::string& bytes, std::string& why) override {
        if (bytes.find('\0') != std::string::npos) {
            why = "not text";
            core::Log<"Editor">(core::LogLevel::Error, "Note: '{}' is not text", file);
            return false;
        }
        text = bytes;
        return true;
    }
    std::string DocumentFile(const std::string& path) const override { return path + ".note"; }
    uint64_t MaxDocumentBytes() const override { return 16; }
    void NewDocument() override { text.clear(); }
};

TEST_F(AssetEditorScreenTest, AnEditorsOwnBytesGoToItsSidecarThroughATemporarySibling) {
    std::vector<std::string> reported;
    (void)SetAssetFileSavedHook([&](const std::string& path) { reported.push_back(path); });
    const fs::path image = root / "pics" / "rock.png";
    fs::create_directories(image.parent_path());
    std::ofstream(image) << "PNG";
    NoteScreen screen;
    // No note yet: a new one bound to the image, not read from it.
    screen.Open(image.string());
    EXPECT_EQ(screen.Path(), image.string());
    EXPECT_TRUE(screen.NotOpenedReason().empty());
    EXPECT_EQ(screen.text, "");

    screen.text = "rough, not JSON\n";
    screen.MarkDirty();
    EXPECT_TRUE(screen.SaveToFile({}));
    EXPECT_EQ(ReadAll(image.string() + ".note"), "rough, not JSON\n");
    EXPECT_EQ(ReadAll(image), "PNG");
    EXPECT_EQ(screen.Path(), image.string());
    EXPECT_FALSE(screen.IsDirty());
    EXPECT_TRUE(log.Has("Texture saved: " + image.string() + ".note")) << log.Dump();

    // A refused write leaves the note whole and the document dirty.
    screen.text = "second";
    screen.MarkDirty();
    screen.refuseWrite = true;
    EXPECT_FALSE(screen.SaveToFile({}));
    EXPECT_TRUE(log.Has("Texture: serialize failed: note too long")) << log.Dump();
    EXPECT_EQ(ReadAll(image.string() + ".note"), "rough, not JSON\n");
    EXPECT_TRUE(screen.IsDirty());
    screen.refuseWrite = false;
    EXPECT_TRUE(screen.SaveToFile({}));
    EXPECT_EQ(reported, (std::vector<std::string>{image.string() + ".note", image.string() + ".note"}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(image.parent_path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"rock.png", "rock.png.note"})) << "no temporary file stays behind";

    // Read back through the editor's own reader.
    NoteScreen again;
    again.Open(image.string());
    EXPECT_EQ(again.text, "second");
    EXPECT_EQ(again.Path(), image.string());
    (void)SetAssetFileSavedHook({});
}

TEST_F(AssetEditorScreenTest, ANoteThatCannotBeReadOpensUntitledAndIsNeverWrittenOver) {
    struct Case {
        const char* name;
        std::string bytes;  // written as the note; empty: a folder in its place
        std::string reason;
        std::string line;
    };
    const Case cases[] = {
        {"refused", std::string("a\0b", 3), "not text", "Note: '%' is not text"},
        {"too large", std::string(17, 'x'), "larger than 16 bytes", "Texture: cannot open '%' for read (larger than 16 bytes)"},
        {"folder", "", "not a regular file", "Texture: cannot open '%' for read (not a regular file)"},
    };
    std::optional<std::string> answer = std::string();
    platform::SetFileDialogAnswer([&](const std::string&) { return answer; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const std::string image = (root / (std::string(c.name) + ".png")).string(), note = image + ".note";
        if (c.bytes.empty()) {
            fs::create_directories(note);
        } else {
            std::ofstream(note, std::ios::binary) << c.bytes;
        }
        NoteScreen screen;
        screen.Open(image);
        EXPECT_TRUE(screen.IsOpen());
        EXPECT_EQ(screen.Path(), "");
        EXPECT_EQ(screen.text, "");
        EXPECT_EQ(screen.NotOpenedReason(), image + ": " + c.reason);
        std::string line = c.line;
        line.replace(line.find('%'), 1, note);
        EXPECT_TRUE(log.Has(line)) << log.Dump();
        // The save asks for a path (cancelled here) rather than writing over the note.
        screen.text = "over";
        screen.MarkDirty();
        EXPECT_FALSE(screen.SaveToFile({}));
        if (!c.bytes.empty()) {
            EXPECT_EQ(ReadAll(note), c.bytes);
        } else {
            EXPECT_TRUE(fs::is_directory(note));
        }
    }
    platform::SetFileDialogAnswer({});
}

}  // namespace
}  // namespace zorv::editor
