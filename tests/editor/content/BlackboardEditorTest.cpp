// The blackboard editor: its document read and written key by key (each type's
// value form, names cut when added, unknown types), hostile files refused with
// the keys left as they were and never saved over, and its window's key list,
// add, remove and value fields in a running editor.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/BehaviorTreeFile.h"
#include "ai/Blackboard.h"
#include "editor/content/BlackboardEditor.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;
using nlohmann::json;

// Reads in binary mode so that the refusal test can compare a file byte for byte with the text it
// wrote. A file that cannot be opened reads as an empty string, not as a failure.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tests of the document alone, with no running editor. Each test works in its own temporary
// folder, named after the test, so that two different tests never meet in the same files.
class BlackboardFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("zorv_bb_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run never reaches TearDown, so what it left is removed first. Otherwise a
        // stale file could pass for one that this run saved.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Writes a file straight into the scratch folder and returns its full path. The unnamed stream
    // is destroyed at the end of its statement, so the text is flushed and closed before a caller
    // loads it. Writing the same name again replaces the earlier text.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (root / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path root;
};

// Follows one document from new to saved, extended, saved again and read by a second editor. The
// key indexes further down depend on the order of the adds: TargetActor 0, alert 1, count 2, speed
// 3, home 4, mood 5 and the long name 6.
TEST_F(BlackboardFiles, ANewBlackboardHoldsTargetActorAndEveryTypeReadsBackAsWritten) {
    zorv::test::CapturedLog log;
    BlackboardEditor editor;
    editor.Open("");
    EXPECT_TRUE(editor.IsOpen());
    ASSERT_EQ(editor.Keys().size(), 1u);
    EXPECT_STREQ(editor.Keys()[0].name, "TargetActor");
    EXPECT_EQ(editor.Keys()[0].type, 5);
    EXPECT_TRUE(log.Contains("BlackboardEditor: opened '(new)'"));

    const std::string first = (root / "a" / "first.zorvbb").string();
    ASSERT_TRUE(editor.Save(first)) << "parent folders are made";
    // Both sides are parsed before comparing, so indentation and member order do not matter, only
    // the content.
    EXPECT_EQ(json::parse(ReadAll(first)), json::parse(R"({"keys": [{"name": "TargetActor", "type": 5, "value": ""}]})"));
    EXPECT_EQ(editor.Path(), first);

    // AddKey appends the key and selects it, which is why each value below is set through
    // Keys().back().
    ASSERT_TRUE(editor.AddKey("alert", 0));
    editor.Keys().back().boolValue = true;
    ASSERT_TRUE(editor.AddKey("count", 1));
    editor.Keys().back().intValue = -7;
    ASSERT_TRUE(editor.AddKey("speed", 2));
    editor.Keys().back().floatValue = 2.5f;
    ASSERT_TRUE(editor.AddKey("home", 3));
    editor.Keys().back().vec3Value[0] = 1.0f;
    editor.Keys().back().vec3Value[1] = 2.0f;
    editor.Keys().back().vec3Value[2] = 3.0f;
    ASSERT_TRUE(editor.AddKey("mood", 4));
    std::snprintf(editor.Keys().back().stringValue, 128, "%s", "calm");
    // Type 7 has no name of its own and stands for a type this editor does not know. It has to
    // survive the save and the load as a bare number.
    ASSERT_TRUE(editor.AddKey(std::string(60, 'n'), 7));
    EXPECT_EQ(std::strlen(editor.Keys().back().name), 47u) << "a name is cut to 47 characters";
    // TargetActor plus six adds makes seven keys, so the last one added has index 6.
    EXPECT_EQ(editor.SelectedKey(), 6);
    EXPECT_FALSE(editor.AddKey("", 0)) << "an empty name adds nothing";
    // An empty path means the path bound by the first Save, so this overwrites first.zorvbb, which
    // is read again below.
    ASSERT_TRUE(editor.Save("")) << "the document's own path, no dialog";

    const json saved = json::parse(ReadAll(first));
    EXPECT_EQ(saved["keys"][4]["value"], json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_FALSE(saved["keys"][6].contains("value")) << "an unknown type has no value";

    // A second editor shares no state with the first, so whatever it shows must have come from the
    // file.
    BlackboardEditor back;
    back.Open(first);
    ASSERT_EQ(back.Keys().size(), 7u);
    EXPECT_TRUE(back.Keys()[1].boolValue);
    EXPECT_EQ(back.Keys()[2].intValue, -7);
    // 2.5 has an exact binary form, so the float can be compared for equality after its trip
    // through text.
    EXPECT_EQ(back.Keys()[3].floatValue, 2.5f);
    EXPECT_EQ(back.Keys()[4].vec3Value[2], 3.0f);
    EXPECT_STREQ(back.Keys()[5].stringValue, "calm");
    EXPECT_EQ(back.Keys()[6].type, 7);
    EXPECT_STREQ(BlackboardKeyTypeName(back.Keys()[6].type), "?");
    EXPECT_EQ(back.SelectedKey(), -1);

    // Remove: the selection moves to the new last key, then to none.
    back.SelectKey(6);
    ASSERT_TRUE(back.RemoveSelected());
    EXPECT_EQ(back.SelectedKey(), 5);
    // Shortens the list directly, without RemoveSelected, so the selection still says 5 while only
    // key 0 exists. SelectKey(0) has to follow before the next removal.
    back.Keys().resize(1);
    back.SelectKey(0);
    ASSERT_TRUE(back.RemoveSelected());
    EXPECT_EQ(back.SelectedKey(), -1);
    EXPECT_FALSE(back.RemoveSelected());
}

TEST_F(BlackboardFiles, OddAndHostileDocumentsLoadAsTheySayOrFailWithTheKeysKept) {
    zorv::test::CapturedLog log;
    struct Loads {
        const char* what;
        std::string text;
        size_t keys;
    };
    // Rows 1 and 2 are used again by index after the loop, so a new row belongs at the end.
    const std::vector<Loads> loads = {
        {"no keys member", R"({"other": 1})", 0},
        {"vec3 without a value", R"({"keys": [{"name": "p", "type": 3}]})", 1},
        {"a text as long as its field", R"({"keys": [{"name": "t", "type": 4, "value": ")" + std::string(127, 'x') + R"("}]})", 1},
    };
    for (const Loads& l : loads) {
        BlackboardEditor editor;
        ASSERT_TRUE(editor.Load(Write("ok.zorvbb", l.text))) << l.what;
        EXPECT_EQ(editor.Keys().size(), l.keys) << l.what;
    }
    BlackboardEditor vec;
    ASSERT_TRUE(vec.Load(Write("v.zorvbb", loads[1].text)));
    // A Vec3 key with no value in the file loads as zeros rather than being refused.
    EXPECT_EQ(vec.Keys()[0].vec3Value[0], 0.0f);
    BlackboardEditor text;
    ASSERT_TRUE(text.Load(Write("t.zorvbb", loads[2].text)));
    // 127 characters and the terminator fill the 128-byte field exactly. The refused list below
    // holds the next length up, 128.
    EXPECT_EQ(std::strlen(text.Keys()[0].stringValue), 127u);

    json many = {{"keys", json::array()}};
    // The <= is deliberate: it makes kMaxKeys + 1 keys, 1025 with the limit of 1024, the smallest
    // count that must be refused.
    for (size_t i = 0; i <= BlackboardDocument::kMaxKeys; ++i) many["keys"].push_back({{"name", "k"}, {"type", 0}});
    struct Refused {
        const char* what;
        std::string text;
        std::string logged;
    };
    // Each row gives a document and a piece of the message its refusal must log. The number 300 is
    // refused as a type, while the unknown types 7 and 9 used in other tests load and show as "?".
    const std::vector<Refused> refused = {
        {"a numeric name", R"({"keys": [{"name": 5, "type": 0}]})", "key 0: \"name\""},
        {"a text for a Bool", R"({"keys": [{"name": "a", "type": 0, "value": "yes"}]})", "key 0: \"value\""},
        {"a text type", R"({"keys": [{"name": "a", "type": "Int"}]})", "\"type\""},
        {"a type too big", R"({"keys": [{"name": "a", "type": 300}]})", "\"type\" 300 is not a key type"},
        {"a key not an object", R"({"keys": [3]})", "key 0: not an object"},
        // What Save would write back as another value: the document does not read whole.
        {"a top-level array", "[1, 2]", ": not a JSON object"},
        {"keys not a list", R"({"keys": {"name": "a"}})", ": \"keys\" is not an array"},
        {"a vec3 of two numbers", R"({"keys": [{"name": "p", "type": 3, "value": [1, 2]}]})", "\"value\" is not three numbers"},
        {"a vec3 of texts", R"({"keys": [{"name": "a", "type": 3, "value": ["a", "b", "c"]}]})", "\"value\""},
        {"too many keys", many.dump(), "more than 1024"},
        {"a text past its field", R"({"keys": [{"name": "t", "type": 4, "value": ")" + std::string(128, 'x') + R"("}]})",
         "key 0: \"value\" is longer than 127 bytes"},
        {"a name past its field", R"({"keys": [{"name": ")" + std::string(48, 'n') + R"(", "type": 0}]})",
         "key 0: \"name\" is longer than 47 bytes"},
        {"cut short", R"({"keys": [{"name": )", "Blackboard: parse failed"},
    };
    // One editor goes through all rows. It starts with the single TargetActor key, and the
    // untitled document opened at the end of each row has one key again, so the count of 1 holds
    // for the next row too.
    BlackboardEditor editor;
    editor.Open("");
    for (const Refused& r : refused) {
        const std::string path = Write("bad.zorvbb", r.text);
        // Load and Open treat the same bad file differently: Load returns false and keeps the
        // current document, while Open replaces it with an untitled one.
        EXPECT_FALSE(editor.Load(path)) << r.what;
        EXPECT_TRUE(log.Contains(r.logged)) << r.what;
        ASSERT_EQ(editor.Keys().size(), 1u) << r.what << ": the keys are left as they were";
        // An open of it is untitled: a Save never replaces the file.
        editor.Open(path);
        EXPECT_EQ(editor.Path(), "") << r.what;
        EXPECT_TRUE(log.Contains("AssetEditorScreen: failed to load '" + path + "', opening an untitled document")) << r.what;
        // Neither the failed Load nor the Open after it may have touched the file on disk.
        EXPECT_EQ(ReadAll(path), r.text) << r.what;
    }
}

class BlackboardWindow : public frames::EditorFrames {
protected:
    // The editor instance that the running application owns, so that clicks, console commands and
    // direct reads in these tests all act on the same document.
    BlackboardEditor& Editor() { return AssetEditor<BlackboardEditor>(AssetEditorKind::Blackboard); }
    bool Shows(std::string_view text) const { return FindText(text) != nullptr; }
};

TEST_F(BlackboardWindow, TheKeyListAddsSelectsAndRemovesAndShowsTheValueWidgetOfTheType) {
    const std::string path = (root / "guard.zorvbb").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the console opens it. Type 9 is one the editor has no name for, hence the "[?]" label
    // expected below.
    std::ofstream(path) << R"({"keys": [{"name": "odd", "type": 9}, {"name": "who", "type": 5, "value": "Hero.json"},
                                        {"name": "say", "type": 4, "value": "hi"}]})";
    ASSERT_EQ(Console("editor.open " + path), "opened " + path);
    Step();
    EXPECT_EQ(app->UiMode(), 13);
    for (const char* text : {"Blackboard Editor", "Keys", "[?] odd", "[Object] who", "[String] say",
                             "Select a key on the left to edit its default value."})
        EXPECT_TRUE(Shows(text)) << text;

    ASSERT_TRUE(ClickText("[?] odd"));
    EXPECT_EQ(Editor().SelectedKey(), 0);
    EXPECT_TRUE(Shows("Type: ?"));
    EXPECT_FALSE(Shows("Path")) << "no value widget for an unknown type";
    ASSERT_TRUE(ClickText("[Object] who"));
    EXPECT_TRUE(Shows("Path"));
    EXPECT_TRUE(Shows("Object references are stored as asset paths until the asset registry exposes a picker."));
    ASSERT_TRUE(ClickText("[String] say"));
    EXPECT_FALSE(Shows("Path"));
    EXPECT_TRUE(Shows("hi"));

    // "+" appends the typed name with the chosen type, twice with one name.
    for (int i = 0; i < 2; ++i) {
        // Fills the name buffer directly instead of typing. It has to be filled on every pass
        // because "+" clears it.
        std::snprintf(Editor().newKeyName, sizeof(Editor().newKeyName), "%s", "speed");
        Editor().newKeyType = 2;
        Step();
        ASSERT_TRUE(ClickText("+"));
        // The file holds three keys, so the two adds take indexes 3 and 4. Nothing refuses the
        // second "speed": key names need not be unique.
        EXPECT_EQ(Editor().SelectedKey(), 3 + i);
        EXPECT_EQ(Editor().newKeyName[0], '\0') << "the name field is cleared";
    }
    Step();
    EXPECT_TRUE(Shows("Type: Float"));
    EXPECT_EQ(Editor().Keys().size(), 5u);
    EXPECT_STREQ(Editor().Keys()[4].name, "speed");
    ASSERT_TRUE(ClickText("+")) << "an empty name adds nothing";
    EXPECT_EQ(Editor().Keys().size(), 5u);

    ASSERT_TRUE(ClickText("Remove"));
    EXPECT_EQ(Editor().Keys().size(), 4u);
    EXPECT_EQ(Editor().SelectedKey(), 3) << "the new last key";
    // Saving first leaves nothing unsaved, so Close goes straight back to the level. With unsaved
    // edits it would ask, as the close test further down shows.
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_EQ(json::parse(std::ifstream(path))["keys"].size(), 4u);
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), 0) << "back to the level";
}

TEST_F(BlackboardWindow, TheConsoleCommandMakesSavesAndReadsBackABlackboard) {
    // The AI folder does not exist yet; the save in the table has to create it.
    const std::string path = (root / "AI" / "guard.zorvbb").string();
    struct Row {
        std::string line, reply;
    };
    // One session, run in order, each row relying on the state the rows before it left. "set"
    // writes to the selected key, which "add" has just selected, and a refused "set" leaves that
    // key selected for the next try. Selecting 0 and removing drops TargetActor, so four keys
    // become the three that are saved, reopened and listed.
    const std::vector<Row> rows = {
        {"editor.blackboard keys", "no blackboard open"},
        {"editor.blackboard new", "opened (new); 1 keys"},
        {"editor.blackboard add Float speed", "added [Float] speed"},
        {"editor.blackboard set fast", "not a Float value"},
        {"editor.blackboard set 4.5", "set speed = 4.5"},
        {"editor.blackboard add Vec3 home", "added [Vec3] home"},
        {"editor.blackboard set 1 2", "not a Vec3 value"},
        {"editor.blackboard set 1 2 3", "set home = 1 2 3"},
        {"editor.blackboard add String mode", "added [String] mode"},
        {"editor.blackboard set on patrol", "set mode = \"on patrol\""},
        {"editor.blackboard add Colour tint", "no key type Colour"},
        {"editor.blackboard select 0", "selected TargetActor"},
        {"editor.blackboard remove", "removed; 3 keys"},
        {"editor.blackboard select 9", "no key 9"},
        {"editor.blackboard save " + path, "saved " + path},
        {"editor.blackboard open " + path, "opened " + path + "; 3 keys"},
        {"editor.blackboard keys", "3 keys: [Float] speed = 4.5; [Vec3] home = 1 2 3; [String] mode = \"on patrol\";"},
        {"editor.blackboard close", "closed"},
    };
    for (const Row& r : rows) EXPECT_EQ(Console(r.line), r.reply) << r.line;
}

// Each edit of the console and the window is an unsaved change until the next
// save, and the header's Close then asks instead of dropping it.
TEST_F(BlackboardWindow, EveryEditIsAnUnsavedChangeThatTheCloseAsksAbout) {
    const std::string path = (root / "keys.zorvbb").string();
    // The file does not exist, yet its path is bound to the new document. That is what lets the
    // plain "save" below write to it without asking for a path.
    ASSERT_EQ(Console("editor.blackboard open " + path), "opened " + path + "; 1 keys");
    EXPECT_FALSE(Editor().IsDirty()) << "a new document is not yet changed";
    struct Row {
        std::string line;
        bool changes;
    };
    // The rows share one document, so their order matters: "set 4" needs the hp key just added,
    // and the final "remove" takes TargetActor, selected two rows earlier. Rejected values,
    // selecting and listing must not count as edits.
    const std::vector<Row> rows = {
        {"editor.blackboard add Int hp", true},  {"editor.blackboard set 4", true},  {"editor.blackboard set four", false},
        {"editor.blackboard select 0", false},   {"editor.blackboard keys", false},  {"editor.blackboard remove", true},
    };
    for (const Row& r : rows) {
        // Each row starts from a saved document, so the flag read after it can only come from that
        // row's command.
        ASSERT_EQ(Console("editor.blackboard save"), "saved " + path);
        ASSERT_FALSE(Editor().IsDirty());
        (void)Console(r.line);
        EXPECT_EQ(Editor().IsDirty(), r.changes) << r.line;
    }
    // The last row was an edit, so the document is saved again to start the window's part
    // unmodified.
    ASSERT_EQ(Console("editor.blackboard save"), "saved " + path);
    Step();
    std::snprintf(Editor().newKeyName, sizeof(Editor().newKeyName), "%s", "speed");
    Step();
    ASSERT_TRUE(ClickText("+"));
    EXPECT_TRUE(Editor().IsDirty()) << "the window's add";
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_TRUE(Editor().IsOpen());
    EXPECT_TRUE(Editor().IsCloseAsked());
    Step();
    EXPECT_NE(FindText("Don't Save"), nullptr) << "the question, drawn over the editor";
    // The file holds only hp: one key at the start, one added, one removed. Had the question
    // written the pending "speed", there would be two.
    EXPECT_EQ(json::parse(std::ifstream(path))["keys"].size(), 1u) << "nothing written by the question";
}

// Int values are read as integers (through a float 16777217 became 16777216 and
// the largest overflowed), saved as JSON integers and read back exactly, by the
// editor and by the AI runtime that starts an agent from the document.
TEST_F(BlackboardWindow, IntKeysKeepEveryIntegerThroughSetSaveReopenAndTheRuntime) {
    const std::string path = (root / "counts.zorvbb").string();
    struct Row {
        std::string line, reply;
    };
    // 2147483648 is one past the largest 32-bit signed integer. 1e3 is refused for its form
    // although its value is whole. The refused values leave "top" selected, so the next valid
    // "set" still goes to it. The second "new" replaces the document before the reopen, so the
    // listed values come from the file.
    const std::vector<Row> rows = {
        {"editor.blackboard new", "opened (new); 1 keys"},
        {"editor.blackboard add Int odd", "added [Int] odd"},
        {"editor.blackboard set 16777217", "set odd = 16777217"},
        {"editor.blackboard add Int top", "added [Int] top"},
        {"editor.blackboard set 2147483648", "not a Int value"},
        {"editor.blackboard set 1.5", "not a Int value"},
        {"editor.blackboard set 1e3", "not a Int value"},
        {"editor.blackboard set 2147483647", "set top = 2147483647"},
        {"editor.blackboard add Int bottom", "added [Int] bottom"},
        {"editor.blackboard set -2147483648", "set bottom = -2147483648"},
        {"editor.blackboard save " + path, "saved " + path},
        {"editor.blackboard new", "opened (new); 1 keys"},
        {"editor.blackboard open " + path, "opened " + path + "; 4 keys"},
        {"editor.blackboard keys",
         "4 keys: [Object] TargetActor = \"\"; [Int] odd = 16777217; [Int] top = 2147483647; [Int] bottom = -2147483648;"},
    };
    for (const Row& r : rows) EXPECT_EQ(Console(r.line), r.reply) << r.line;

    const json saved = json::parse(ReadAll(path));
    // Starts at 1 because key 0 is TargetActor, whose value is text. The check fails for a number
    // saved as 1.0, even where the value is equal.
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(saved["keys"][i]["value"].is_number_integer()) << saved.dump();
    ai::Blackboard runtime;
    // The count of 4 includes TargetActor beside the three Int keys.
    EXPECT_EQ(ai::LoadBlackboardJson(saved, runtime), 4u);
    EXPECT_EQ(runtime.GetInt("odd"), 16777217);
    EXPECT_EQ(runtime.GetInt("top"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int: the literal would take a
    // wider type before the minus sign applied.
    EXPECT_EQ(runtime.GetInt("bottom"), -2147483647 - 1);
}

}  // namespace
}  // namespace zorv::editor
