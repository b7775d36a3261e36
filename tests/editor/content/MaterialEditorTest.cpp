// The material editor's document: what opening a file makes current, what a
// save writes for the renderer, and that nothing it failed to read can be
// written over by the next save.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/content/MaterialEditor.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "platform/FileDialogs.h"
#include "rhi/assets/MaterialLibrary.h"
#include "tests/core/JsonBoundTexts.h"
#include "tests/editor/DesktopAssetDialogs.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using K = MaterialNodeKind;

// Binary mode keeps the bytes as they are, so comparisons are exact. A file that cannot be opened
// reads as an empty string, not as an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Catches what the editor sends out: log lines in lines, paths from the saved-file hook in saved.
// Logger, hook and dialog answer are shared by the whole process, so whatever SetUp installs
// TearDown has to take back.
class MaterialDocument : public ::testing::Test {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's

    void SetUp() override {
        // Process id and test name together keep the folders of tests that run at the same time
        // apart.
        root = fs::temp_directory_path() /
               ("zorv_matdoc_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root);
        // A logger may already exist in this process. ownLogger remembers whether this fixture
        // made it, so that TearDown does not shut down someone else's.
        if (!core::Logger::Instance()) ownLogger = core::Logger::Initialize((root / "Logs").string());
        // The fixture travels through the untyped pointer and is cast back in the callback, so the
        // listener must be removed before the fixture is destroyed.
        listener = core::Logger::AddListener(
            [](uint8_t, const char*, const std::string& message, void* self) {
                static_cast<MaterialDocument*>(self)->lines.push_back(message);
            },
            this);
        previousHook = SetAssetFileSavedHook([this](const std::string& path) { saved.push_back(path); });
        // By default a dialog counts as cancelled, so a test that saves an untitled material
        // without giving its own answer writes nothing.
        platform::SetFileDialogAnswer([](const std::string&) { return std::optional<std::string>(); });  // cancel
    }
    // The order matters at the end: the listener goes while the logger still exists, and a logger
    // made here is shut down before the folder that holds its Logs is deleted.
    void TearDown() override {
        platform::SetFileDialogAnswer({});
        (void)SetAssetFileSavedHook(previousHook);
        core::Logger::RemoveListener(listener);
        if (ownLogger) core::Logger::Shutdown();
        fs::remove_all(root);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned. Folders are not created; the name must lie in one that exists.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream((root / name).string(), std::ios::binary) << text;
        return (root / name).string();
    }
    // Compares whole lines, not parts. That lets a test prove that a suffix such as the error
    // count is absent.
    bool Logged(const std::string& text) const {
        for (const std::string& l : lines)
            if (l == text) return true;
        return false;
    }

    fs::path root;
    uint32_t listener = 0;
    bool ownLogger = false;
    AssetFileSavedHook previousHook;
    std::vector<std::string> lines;
    std::vector<std::string> saved;
    MaterialEditor editor;
};

TEST_F(MaterialDocument, LoadingReplacesTheGraphOnlyWhenTheFileIsAMaterial) {
    // The ids 4 and 9 and the link differ from a new material's nodes 1 and 2, so a failed load
    // that quietly reset the graph would show up in the comparison with before.
    const std::string good = Write("Good.zorvmat", R"({"graph": {"nodes": [{"id": 4, "type": "Output"}, {"id": 9, "type": "Fresnel"}],
                                                              "links": [{"from": 9, "fromPin": 0, "to": 4, "toPin": 2}]}})");
    ASSERT_TRUE(editor.LoadFromFile(good));
    EXPECT_TRUE(Logged("Material Editor: opened " + good));
    EXPECT_EQ(editor.Path(), good);
    EXPECT_FALSE(editor.IsDirty()) << "a document starts clean";
    ASSERT_EQ(editor.Graph()->nodes.size(), 2u);
    const std::string before = editor.Graph()->ToJson().dump();

    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        std::string warning;
    };
    // The rows fail at successive stages: opening, parsing, the depth and size bounds, and the
    // check of the content. (8u << 20) + 1 is 8388609, one value above the bound in the message.
    // "{}" stands for the path, filled in below.
    const std::vector<Case> cases = {
        {"Missing.zorvmat", "", "Material: cannot open '{}' for read"},
        {"Array.zorvmat", "[1, 2]", "Material: deserialize rejected '{}': not a material file"},
        {"Trailing.zorvmat", R"({"graph": {}} garbage)", "Material: parse failed for '{}': not a JSON document"},
        {"Deep.zorvmat", "{\"graph\": " + std::string(3000, '[') + std::string(3000, ']') + "}",
         "Material: parse failed for '{}': nested deeper than 512 levels"},
        {"Wide.zorvmat", test::JsonArrayOfValues((8u << 20) + 1), "Material: parse failed for '{}': more than 8388608 values"},
        {"Types.zorvmat", R"({"graph": {"nodes": [], "links": [{"from": "one"}]}})",
         "Material: deserialize rejected '{}': \"graph\": link 0: \"from\" is not an integer"},
        {"Graph.zorvmat", R"({"graph": 5})", "Material: deserialize rejected '{}': \"graph\": is not an object"},
    };
    for (const Case& c : cases) {
        const std::string path = c.text.empty() ? (root / c.name).string() : Write(c.name, c.text);
        EXPECT_FALSE(editor.LoadFromFile(path)) << c.name;
        std::string warning = c.warning;
        // The path depends on the process, so it is put in at run time. Each warning in the table
        // must contain "{}": otherwise find returns npos and replace throws.
        warning.replace(warning.find("{}"), 2, path);
        EXPECT_TRUE(Logged(warning)) << warning;
        // The path has to stay along with the graph. A graph from one file under the path of
        // another would be written over the wrong file by the next save.
        EXPECT_EQ(editor.Path(), good) << c.name;
        EXPECT_EQ(editor.Graph()->ToJson().dump(), before) << c.name << ": the graph is untouched";
    }

    // An object without "graph" is accepted and gets the starting graph of two nodes, unlike the
    // row above whose "graph" is there but has the wrong type.
    const std::string empty = Write("Empty.zorvmat", "{}");
    ASSERT_TRUE(editor.LoadFromFile(empty));
    EXPECT_TRUE(Logged("Material Editor: " + empty + " has no graph; starting a new one"));
    EXPECT_EQ(editor.Path(), empty);
    EXPECT_FALSE(editor.IsDirty());
    EXPECT_EQ(editor.Graph()->nodes.size(), 2u);
    EXPECT_EQ(editor.Graph()->GetNodeKind(2), K::Constant);
}

TEST_F(MaterialDocument, AFileThatFailsToOpenIsNeverTheFileTheNextSaveWrites) {
    const std::string text = R"({"graph": {"nodes": [{"type": "Texture", "tiling": "2x2", "x": [1]}]}, "compiled": {}})";
    const std::string bad = Write("Bad.zorvmat", text);
    // Open behaves differently from LoadFromFile on failure: it does not keep the earlier document
    // but starts an untitled one, so HasGraph holds afterwards in both cases.
    editor.Open(bad);
    ASSERT_TRUE(editor.HasGraph());
    EXPECT_EQ(editor.Path(), "") << "an untitled material instead";
    EXPECT_EQ(editor.Graph()->nodes.size(), 2u);
    // With no path, Save has to ask, and the fixture's default answer cancels. The bad file
    // therefore keeps its bytes and the hook is not called.
    EXPECT_FALSE(editor.Save()) << "the save dialog was cancelled";
    EXPECT_EQ(ReadAll(bad), text);
    EXPECT_TRUE(saved.empty());

    const std::string fresh = (root / "New.zorvmat").string();
    // The path is bound at once, but the file appears only with a save, as the check for its
    // absence shows.
    editor.Open(fresh);
    EXPECT_EQ(editor.Path(), fresh) << "a missing file starts a new material there";
    EXPECT_FALSE(fs::exists(fresh));
    editor.Open("");
    EXPECT_EQ(editor.Path(), "") << "an empty path starts a new untitled material";
}

TEST_F(MaterialDocument, SavingWritesGraphCompiledAndErrorsAtomicallyAndReportsTheFile) {
    editor.Open(std::string());
    const uint32_t tex = editor.AddNode(K::Texture, 10, 10);
    const uint32_t time = editor.AddNode(K::Time, 0, 0);
    MaterialNodeData data;
    data.texture = "T/a.png";
    data.tiling = {3, 3};
    ASSERT_TRUE(editor.Document().SetNodeData(tex, data));
    // The arguments are source node, output pin, target node, input pin. Node 1 is the Output of a
    // new material.
    ASSERT_TRUE(editor.Document().Connect(tex, 0, 1, 15));    // Color -> Normal
    ASSERT_TRUE(editor.Document().Connect(time, 1, 1, 3));    // Sine -> Emissive
    EXPECT_FALSE(editor.Document().Connect(tex, 5, 1, 0)) << "no such pin";
    EXPECT_TRUE(editor.IsDirty());

    // Sub does not exist yet; saving has to create it.
    const std::string path = (root / "Sub" / "M.zorvmat").string();
    ASSERT_TRUE(editor.Save(path));
    EXPECT_FALSE(editor.IsDirty());
    EXPECT_EQ(editor.Path(), path);
    EXPECT_EQ(saved, std::vector<std::string>{path}) << "so the renderer drops its copy";
    const json doc = json::parse(ReadAll(path));
    EXPECT_EQ(doc["type"], "material");
    EXPECT_EQ(doc["version"], 1);
    // A compile error does not stop a save. The graph is written whole beside the list of errors,
    // so the unfinished work can be opened again.
    EXPECT_EQ(doc["errors"], json({"Emissive: Time needs per-material shaders, which the engine does not compile"}));
    EXPECT_EQ(doc["graph"], editor.Graph()->ToJson());
    rhi::MaterialRecord record;
    // Reading the compiled part back with the renderer's own function checks both sides of the
    // format at once. The texture must land in the Normal slot and the node's tiling {3, 3} must
    // arrive as uvScale.
    ASSERT_TRUE(rhi::ReadCompiledMaterial(doc["compiled"], record)) << "what the renderer reads";
    EXPECT_EQ(record.texturePaths[static_cast<int>(rhi::MaterialTextureSlot::Normal)], "T/a.png");
    EXPECT_EQ(record.params.uvScale, glm::vec2(3, 3));
    EXPECT_EQ(record.params.baseColor, glm::vec4(1.0f));
    for (const auto& entry : fs::directory_iterator(root / "Sub"))
        EXPECT_EQ(entry.path().filename(), "M.zorvmat") << "no temporary file stays";

    // A write that cannot happen (the folder is a file) keeps the document modified and the old file whole.
    ASSERT_TRUE(editor.RemoveNode(time));
    Write("Blocker", "x");
    EXPECT_FALSE(editor.Save((root / "Blocker" / "M.zorvmat").string()));
    EXPECT_TRUE(editor.IsDirty());
    EXPECT_EQ(editor.Path(), path);
    // Still the one entry from the first save: the hook reports files that were really written,
    // not attempts.
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(MaterialDocument, EditsUndoAndRedoThroughTheEditorsHistory) {
    editor.Open(std::string());
    const std::string clean = editor.Graph()->ToJson().dump();
    const uint32_t k = editor.AddNode(K::Constant, 0, 0);
    MaterialNodeData red;
    red.value = {1, 0, 0, 1};
    ASSERT_TRUE(editor.Document().SetNodeData(k, red));
    ASSERT_TRUE(editor.Document().Connect(k, 0, 1, 3));
    ASSERT_TRUE(editor.RemoveNode(2));
    // The newest step comes first. The four edits above give four names, which is why the loops
    // below undo and redo four times.
    EXPECT_EQ(editor.History().GetUndoNames(),
              (std::vector<std::string>{"Delete Node", "Connect Pins", "Edit Node", "Add Constant Node"}));
    // The colour {1, 0, 0, 1} feeds a pin of three channels, so the fourth is dropped.
    EXPECT_EQ(editor.Graph()->EvaluateConstants().emissive, glm::vec3(1, 0, 0));
    for (int i = 0; i < 4; ++i) editor.History().Undo();
    // Comparing the whole text shows that node 2 came back with its id, its data and its links,
    // not just that the number of nodes is right.
    EXPECT_EQ(editor.Graph()->ToJson().dump(), clean);
    EXPECT_TRUE(editor.IsDirty()) << "back to a material that was never saved";
    for (int i = 0; i < 4; ++i) editor.History().Redo();
    EXPECT_EQ(editor.Graph()->FindNode(2), nullptr);
    EXPECT_EQ(editor.Graph()->EvaluateConstants().emissive, glm::vec3(1, 0, 0));
    EXPECT_FALSE(editor.RemoveNode(2)) << "already gone";
    editor.Open(std::string());
    EXPECT_EQ(editor.History().UndoCount(), 0u) << "a new document starts a new history";
}

TEST_F(MaterialDocument, AnUntitledSaveAsksWhereAndAddsTheExtensionOnlyWhenTheNameHasNone) {
    struct Case {
        std::string answer;
        std::string written;  // empty: nothing is written
    };
    // For std::filesystem a name like ".hidden" has no extension, since its leading dot belongs to
    // the stem, so it gets one. "Foo.json" has one and keeps it. An empty answer means cancel.
    const std::vector<Case> cases = {
        {(root / "m" / "Foo").string(), (root / "m" / "Foo.zorvmat").string()},
        {(root / "m" / "Foo.json").string(), (root / "m" / "Foo.json").string()},
        {(root / ".hidden").string(), (root / ".hidden.zorvmat").string()},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<std::string> titles;
        // The callback refers to variables of this round, so it must not be called after the round
        // ends. The next round or the callback set after the loop replaces it.
        platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
            titles.push_back(title);
            return c.answer;
        });
        editor.Open(std::string());
        // Opening may log lines of its own. They are cleared so that the cancelled row can demand
        // a log without any line.
        lines.clear();
        EXPECT_EQ(editor.Save(), !c.written.empty());
        EXPECT_EQ(titles, std::vector<std::string>{"Save Material"});
        EXPECT_EQ(editor.Path(), c.written);
        EXPECT_EQ(editor.IsDirty(), c.written.empty()) << "a new material stays unsaved work until written";
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(c.written));
            EXPECT_TRUE(Logged("Material saved to " + c.written)) << "no suffix without errors";
        } else {
            EXPECT_TRUE(lines.empty()) << "a cancelled dialog logs nothing";
        }
    }
    // Save As asks even with a path, under its own title.
    std::vector<std::string> titles;
    platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
        titles.push_back(title);
        return (root / "Other").string();
    });
    // A save with a given path asks nothing, so the one title collected below comes from SaveAs.
    ASSERT_TRUE(editor.Save((root / "First.zorvmat").string()));
    ASSERT_TRUE(editor.SaveAs());
    EXPECT_EQ(titles, std::vector<std::string>{"Save Material As"});
    EXPECT_EQ(editor.Path(), (root / "Other.zorvmat").string());
}

TEST_F(MaterialDocument, ASaveWithErrorsCountsThemInItsLogLineAndAnUnwritableTargetChangesNothing) {
    editor.Open(std::string());
    const uint32_t a = editor.AddNode(K::Constant, 0, 0);
    const uint32_t fresnel = editor.AddNode(K::Fresnel, 0, 0);
    // Two independent errors, so that the log line must show a count and not merely that there
    // were errors.
    ASSERT_TRUE(editor.Document().Connect(a, 0, 1, 15));         // a Constant on Normal
    ASSERT_TRUE(editor.Document().Connect(fresnel, 0, 1, 2));    // Fresnel on Roughness
    const std::string path = (root / "Two.zorvmat").string();
    ASSERT_TRUE(editor.Save(path));
    EXPECT_TRUE(Logged("Material saved to " + path + " (2 compile error(s))"));
    EXPECT_EQ(json::parse(ReadAll(path))["errors"].size(), 2u);

    ASSERT_TRUE(editor.RemoveNode(fresnel));
    // The material just saved is used as if it were a folder, so the target cannot be opened. The
    // document must stay with its old path and remain modified.
    const std::string blocked = (root / "Two.zorvmat" / "Inside.zorvmat").string();
    EXPECT_FALSE(editor.Save(blocked));
    EXPECT_TRUE(Logged("Material: cannot open '" + blocked + "' for write"));
    EXPECT_EQ(editor.Path(), path);
    EXPECT_TRUE(editor.IsDirty());
}

TEST(MaterialPalette, TheSearchMatchesAnyPartOfAnEntryIgnoringCase) {
    const auto names = [](const std::string& search) {
        std::vector<std::string> out;
        // FilterPalette returns indices into PaletteEntries, and the expected lists rely on their
        // keeping palette order.
        for (const size_t i : MaterialEditor::FilterPalette(search)) out.push_back(MaterialEditor::PaletteEntries()[i].text);
        return out;
    };
    struct Case {
        const char* search;
        std::vector<std::string> shown;
    };
    // The search looks at the text shown, not at the node kind: "t" finds Output, Constant,
    // Texture, Multiply and Time, but not UV, although its kind is TexCoord.
    const std::vector<Case> cases = {
        {"", {"Output", "Constant", "Texture", "Add", "Multiply", "Lerp", "Normal", "UV", "Time", "Fresnel"}},
        {"FRES", {"Fresnel"}},
        {"l", {"Multiply", "Lerp", "Normal", "Fresnel"}},
        {"t", {"Output", "Constant", "Texture", "Multiply", "Time"}},
        {"function", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(c.search), c.shown) << c.search;
    EXPECT_EQ(MaterialEditor::PaletteEntries()[6].kind, K::WorldNormal) << "\"Normal\" adds the world normal";
    EXPECT_EQ(MaterialEditor::PaletteEntries()[7].kind, K::TexCoord);
}

}  // namespace
}  // namespace zorv::editor
