// The blueprint editor: the ".zorvbp" document it opens and saves (what an
// open binds, what a save writes, that a file it could not read is never
// overwritten), the lists its panels show, and its frame driven by mouse and
// keys: the palette, pin drags, Delete, F9 breakpoints and the runtime's stop.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonWrite.h"
#include "editor/content/BlueprintEditor.h"
#include "visualscript/VisualScriptRuntime.h"
#include "platform/FileDialogs.h"
#include "visualscript/StarterScriptGraph.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/EngineServicesHost.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"
#include "tests/visualscript/VisualScriptTestSupport.h"
#include "tests/ui/GuiTestFixture.h"
#include "tests/editor/FakeEngineServices.h"
#include "tests/editor/DesktopAssetDialogs.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::K;
using test::ScratchFolder;

// What every new blueprint starts with.
json StarterDocument() { return MakeStarterScriptGraph()->ToJson(); }

// Tests that build a graph node by node start from an empty canvas instead.
void StartEmpty(BlueprintEditor& editor) { *editor.Graph() = VScriptGraph{}; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every dialog answers `answer` (none: cancelled) and notes its title.
class DialogAnswer {
public:
    explicit DialogAnswer(std::optional<std::string> answer) {
        platform::SetFileDialogAnswer([this, answer](const std::string& title) {
            titles.push_back(title);
            return answer;
        });
    }
    ~DialogAnswer() { platform::SetFileDialogAnswer({}); }
    std::vector<std::string> titles;
};

class BlueprintDocument : public ::testing::Test {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's
    ScratchFolder folder;
    zorv::test::CapturedLog log;
    BlueprintEditor editor;
    std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }
};

TEST_F(BlueprintDocument, ASavedDocumentIsSortedIndentedAndReadsBackWithTheSameNodesValuesAndLinks) {
    editor.Open(std::string());
    StartEmpty(editor);
    VScriptGraph& g = *editor.Graph();
    const uint32_t update = editor.AddNodeFromPalette(K::OnUpdate);
    const uint32_t set = editor.AddNodeFromPalette(K::SetVariable);
    const uint32_t value = editor.AddNodeFromPalette(K::Vec3);
    g.FindNode(set)->position = {300.5f, -20.0f};
    g.SetVariableName(set, "speed");
    g.SetValue(value, glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(g.Connect(update, g.FindNode(update)->outputs[0].id, set, g.FindNode(set)->inputs[0].id));
    ASSERT_TRUE(g.Connect(value, g.FindNode(value)->outputs[0].id, set, g.FindNode(set)->inputs[1].id));
    EXPECT_TRUE(editor.IsDirty());
    std::vector<std::string> saved;
    editor.SetOnSaved([&](const std::string& p) { saved.push_back(p); });

    const std::string path = Path("Sub/Folder/door.zorvbp");  // missing folders are made
    ASSERT_TRUE(editor.Save(path));
    EXPECT_EQ(saved, std::vector<std::string>{path});
    EXPECT_EQ(editor.Path(), path);
    EXPECT_FALSE(editor.IsDirty());
    EXPECT_TRUE(log.Contains("Blueprint saved: " + path));
    const std::string text = ReadAll(path);
    EXPECT_EQ(text, core::FormatJsonDocument(json::parse(text)) + "\n")
        << "the saved form: 2-space indent, a new file's keys sorted, one newline at the end";
    EXPECT_NE(text.find("\"value\": [1.0, 2.0, 3.0]"), std::string::npos) << "a vector on one line:\n" << text;
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("Sub/Folder")), fs::directory_iterator()), 1)
        << "no temporary file left beside it";
    const json doc = json::parse(text);
    EXPECT_EQ(doc["type"], "blueprint");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["nodes"][1]["variable"], "speed");
    EXPECT_EQ(doc["nodes"][2]["value"], json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(doc["links"][1], json({{"from", value}, {"fromPin", 0}, {"to", set}, {"toPin", 1}}));

    BlueprintEditor other;
    other.Open(path);
    ASSERT_NE(other.Graph(), nullptr);
    EXPECT_EQ(other.Path(), path);
    EXPECT_FALSE(other.IsDirty());
    EXPECT_EQ(other.Graph()->ToJson(), g.ToJson());
    EXPECT_TRUE(log.Contains("Blueprint loaded: " + path));

    // Only the text counts: an edit undone by hand is no change.
    other.Graph()->FindNode(2)->position[0] += 10.0f;
    EXPECT_TRUE(other.IsDirty());
    EXPECT_EQ(other.Title(), "Blueprint Editor - door.zorvbp *");
    other.Graph()->FindNode(2)->position[0] -= 10.0f;
    EXPECT_FALSE(other.IsDirty());
}

TEST_F(BlueprintDocument, OpenBindsAMissingPathKeepsTheCurrentGraphForAnEmptyOneAndResetsTheView) {
    const std::string fresh = Path("New/fresh.zorvbp");
    editor.Open(fresh);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.Path(), fresh);
    EXPECT_EQ(editor.Graph()->ToJson(), StarterDocument()) << "a new file starts with the starter graph";
    EXPECT_TRUE(editor.IsDirty()) << "a file that does not exist yet counts as modified";
    EXPECT_EQ(editor.Title(), "Blueprint Editor - fresh.zorvbp *");
    ASSERT_TRUE(editor.Save());
    EXPECT_TRUE(fs::exists(fresh)) << "the first save writes it";

    const uint32_t node = editor.AddNodeFromPalette(K::Branch);
    editor.Select(node);
    editor.Close();
    editor.Open(std::string());
    EXPECT_EQ(editor.Path(), fresh) << "an empty path keeps the document";
    EXPECT_EQ(editor.Graph()->nodes.size(), 4u) << "the starter's three and the added one";
    EXPECT_NE(editor.Graph()->FindNode(node), nullptr);
    EXPECT_EQ(editor.SelectedNode(), 0u);
    EXPECT_EQ(editor.ViewOffset(), (std::array<float, 2>{50.0f, 50.0f}));

    BlueprintEditor untitled;
    untitled.Open(std::string());
    EXPECT_EQ(untitled.Path(), "");
    EXPECT_EQ(untitled.Graph()->ToJson(), StarterDocument()) << "no file and no graph: the starter graph";
    EXPECT_FALSE(untitled.IsDirty());
    EXPECT_EQ(untitled.Title(), "Blueprint Editor - (unsaved)");
}

// A file the editor cannot take leaves it on an untitled graph: no save can
// write over the file it failed to read.
TEST_F(BlueprintDocument, AFileThatIsNotABlueprintOpensUntitledAndIsNeverOverwritten) {
    std::string manyNodes = R"({"nodes": [)";
    for (int i = 0; i < 5000; ++i) manyNodes += std::string(i ? "," : "") + R"({"type": "Branch"})";
    manyNodes += "]}";
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "[";
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"text", "not json at all", "not a JSON document"},
        {"array", "[1, 2, 3]", "not a blueprint file"},
        {"deep", deep, "nested deeper than 512 levels"},
        {"values", zorv::test::JsonArrayOfValues((1u << 20) + 1), "not a blueprint file"},
        {"nodes", R"({"nodes": 5})", "\"nodes\" is not an array"},
        {"node", R"({"nodes": ["Branch"]})", "node 0 is not an object"},
        {"position", R"({"nodes": [{"type": "Branch", "x": "left"}]})", "must be numbers"},
        {"kind", R"({"nodes": [{"type": 7}]})", "\"type\" is not a string"},
        {"links", R"({"nodes": [], "links": {"from": 1}})", "\"links\" is not an array"},
        {"pin", R"({"nodes": [], "links": [{"from": 1, "fromPin": "0"}]})", "\"fromPin\" is not a number"},
        {"count", manyNodes, "too many nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write(std::string(c.name) + ".zorvbp", c.text);
        BlueprintEditor e;
        e.Open(path);
        EXPECT_TRUE(e.IsOpen());
        ASSERT_NE(e.Graph(), nullptr);
        EXPECT_EQ(e.Path(), "") << "never bound to the file it could not read";
        EXPECT_EQ(e.Graph()->ToJson(), StarterDocument()) << "the starter graph, not the file's";
        EXPECT_TRUE(log.Contains("Blueprint: parse failed for '" + path + "': " + c.logged) ||
                    log.Contains("Blueprint: deserialize rejected '" + path + "': "))
            << log.Dump();
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("AssetEditorScreen: failed to load '" + path + "', opening an untitled document"));
        DialogAnswer cancel(std::nullopt);
        EXPECT_FALSE(e.Save()) << "an untitled document asks where to save";
        EXPECT_EQ(ReadAll(path), c.text);
    }

    // Load refuses without touching the document it has.
    const std::string good = Path("good.zorvbp");
    editor.Open(good);
    editor.AddNodeFromPalette(K::OnCreate);
    ASSERT_TRUE(editor.Save());
    EXPECT_FALSE(editor.Load(folder.Write("bad.zorvbp", "{")));
    EXPECT_FALSE(editor.Load(Path("absent.zorvbp")));
    EXPECT_TRUE(log.Contains("Blueprint: cannot open '" + Path("absent.zorvbp") + "' for read"));
    EXPECT_EQ(editor.Path(), good);
    EXPECT_EQ(editor.Graph()->nodes.size(), 4u) << "the starter's three and the added one";
    EXPECT_FALSE(editor.IsDirty());
}

TEST_F(BlueprintDocument, SaveAsksForAPathAddsTheExtensionAndAFailedWriteKeepsTheDocumentModified) {
    EXPECT_FALSE(editor.Save(Path("x.zorvbp"))) << "nothing open";
    editor.Open(std::string());
    editor.AddNodeFromPalette(K::OnUpdate);
    std::vector<std::string> saved;
    editor.SetOnSaved([&](const std::string& p) { saved.push_back(p); });
    {
        DialogAnswer cancel(std::nullopt);
        EXPECT_FALSE(editor.Save());
        EXPECT_EQ(cancel.titles, std::vector<std::string>{"Save Blueprint"});
        EXPECT_FALSE(editor.SaveAs());
        EXPECT_EQ(cancel.titles.back(), "Save Blueprint As");
    }
    {
        DialogAnswer typed(Path("Typed"));
        ASSERT_TRUE(editor.Save());
        EXPECT_EQ(editor.Path(), Path("Typed.zorvbp"));
        ASSERT_TRUE(editor.SaveAs());
        EXPECT_EQ(typed.titles, (std::vector<std::string>{"Save Blueprint", "Save Blueprint As"}));
    }
    EXPECT_TRUE(fs::exists(Path("Typed.zorvbp")));
    EXPECT_EQ(saved.size(), 2u);

    // A folder stands where the file should go: the write fails and says so.
    fs::create_directories(Path("Taken.zorvbp"));
    editor.Graph()->FindNode(1)->position[1] = 7.0f;
    EXPECT_FALSE(editor.Save(Path("Taken.zorvbp")));
    EXPECT_TRUE(log.Contains("Blueprint: cannot open '" + Path("Taken.zorvbp") + "' for write") ||
                log.Contains("Blueprint: write failed for '" + Path("Taken.zorvbp") + "'"))
        << log.Dump();
    EXPECT_EQ(editor.Path(), Path("Typed.zorvbp"));
    EXPECT_TRUE(editor.IsDirty());
    // Nor can a file stand where its folder should be.
    EXPECT_FALSE(editor.Save(Path("Typed.zorvbp/inner.zorvbp")));
    EXPECT_TRUE(fs::is_regular_file(Path("Typed.zorvbp")));
    EXPECT_EQ(saved.size(), 2u) << "the hook hears only of saves that happened";
}

TEST(BlueprintPanelsLists, EventsVariablesPaletteAndProblemsAreBuiltFromTheGraph) {
    test::GraphBuilder b;
    b.Add(K::OnUpdate);
    b.Add(K::OnUpdate);
    b.Literal(K::OnInput, std::string("Jump"));
    b.Add(K::OnInput);
    b.Var(K::SetVariable, "hp");
    b.Var(K::GetVariable, "hp");
    b.Add(K::GetVariable);
    b.Add(K::GetEntityComponent);
    EXPECT_EQ(BlueprintEditor::EventLabels(b.g),
              (std::vector<std::string>{"On Update", "On Input (Jump)", "On Input (no action)"}));
    EXPECT_EQ(BlueprintEditor::VariableNames(b.g), std::vector<std::string>{"hp"});
    EXPECT_EQ(BlueprintEditor::CheckGraph(b.g),
              (std::vector<std::string>{"On Input has no action name", "Get Variable has no variable name",
                                        "Get Entity Component nodes cannot run (remove it)"}));
    EXPECT_TRUE(BlueprintEditor::CheckGraph(VScriptGraph{}).empty());
    test::GraphBuilder math;
    math.Add(K::Add);
    EXPECT_EQ(BlueprintEditor::CheckGraph(math.g), std::vector<std::string>{"No event node: nothing will ever run"});

    struct Search {
        const char* text;
        std::vector<VScriptNodeKind> kinds;
    };
    const std::vector<Search> searches = {
        {"PO", {K::SetPosition, K::GetPosition}},
        {"zz", {}},
        {"on update and more", {}},
        {"entity", {K::SpawnEntity, K::DestroyEntity}},  // the two entity-component kinds cannot run
    };
    for (const Search& s : searches) EXPECT_EQ(BlueprintEditor::PaletteKinds(s.text), s.kinds) << s.text;
    EXPECT_EQ(BlueprintEditor::PaletteKinds("").size(), 36u);
}

// The whole editor in a 1280 x 720 window, one frame per step.
class BlueprintFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1280.0f;
        height = 720.0f;
        editor.Open(std::string());
    }
    // The movement of a frame is where the mouse went since the last one.
    // With a payload, a Content Browser stand-in offers it as an "ASSET" drag.
    void Step() {
        Frame([&] {
            editor.Draw(gui);
            if (payload.empty()) return;
            gui.Begin("Source", {0.0f, 640.0f, 190.0f, 60.0f}, 3);
            (void)gui.SizedButton("Drag me", {150.0f, 40.0f});
            if (gui.BeginDragDropSource()) {
                gui.SetDragDropPayload("ASSET", payload.c_str(), static_cast<uint32_t>(payload.size() + 1));
                gui.EndDragDropSource();
            }
            gui.End();
        });
        next.mouseDeltaX = next.mouseDeltaY = 0.0f;
    }
    void Glide(float x, float y) {
        next.mouseDeltaX = x - next.mouseX;
        next.mouseDeltaY = y - next.mouseY;
        MoveMouse(x, y);
    }
    void At(float x, float y) {
        Glide(x, y);
        Step();
    }
    // Hovered a frame first, so the press itself does not move.
    void PressAt(float x, float y, int button = 0) {
        At(x, y);
        next.mouseDown[button] = 1;
        next.mousePressed[button] = 1;
        Step();
    }
    void ReleaseAt(float x, float y, int button = 0) {
        Glide(x, y);
        next.mouseDown[button] = 0;
        next.mouseReleased[button] = 1;
        Step();
    }
    void KeyFrame(int code) {
        Key(code);
        Step();
    }
    // A node's corner on screen: the canvas at (200, 32) plus the view offset.
    std::array<float, 2> Corner(uint32_t node) {
        const NodeGraph::Node& n = *editor.Graph()->FindNode(node);
        return {200.0f + editor.ViewOffset()[0] + n.position[0], 32.0f + editor.ViewOffset()[1] + n.position[1]};
    }
    bool Drawn(const std::string& text) const { return FindText(text) != nullptr; }
    // The last text drawn reading so: the Details panel draws after the canvas's pin labels.
    const ui::TextCmd* LastText(const std::string& text) const {
        const ui::TextCmd* found = nullptr;
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) found = t;
        return found;
    }
    size_t Discs() const {
        size_t n = 0;
        for (const ui::DrawCommand& c : gui.drawList.commands)
            if (c.Kind() == ui::DrawCommandKind::FillRoundedRect && c.As<ui::FillRoundedRectCmd>().color.g == 0.15f) ++n;
        return n;
    }

    ScratchFolder folder;
    BlueprintEditor editor;
    std::string payload;
};

// A blueprint file that does not exist yet opens on the starter graph: its
// three nodes on the canvas, On Create listed as what runs, nothing to fix.
TEST_F(BlueprintFrames, ANewBlueprintFileOpensOnTheStarterGraph) {
    StartEmpty(editor);
    Step();
    EXPECT_TRUE(Drawn("(none: nothing runs)")) << "an empty canvas, for contrast";
    editor.Open((folder.Path() / "fresh.zorvbp").string());
    Step();
    for (const char* title : {"On Create", "Print Log", "String", "Message"}) EXPECT_NE(LastText(title), nullptr) << title;
    EXPECT_FALSE(Drawn("(none: nothing runs)"));
    EXPECT_TRUE(Drawn("No problems: this blueprint can run"));
    EXPECT_TRUE(Drawn("Blueprint Editor - fresh.zorvbp *"));
    EXPECT_EQ(editor.Graph()->ToJson(), StarterDocument());
}

TEST_F(BlueprintFrames, TheHeaderPanelsAndProblemsOfANewGraphAndTheButtonsPlaceByWidth) {
    Step();
    EXPECT_TRUE(Drawn("Blueprint Editor - (unsaved)"));
    EXPECT_TRUE(Drawn("No problems: this blueprint can run"));
    EXPECT_FALSE(Drawn("(none: nothing runs)")) << "the starter graph's On Create runs";
    EXPECT_NE(LastText("On Create"), nullptr);
    EXPECT_TRUE(Drawn("Select a node to edit it"));
    struct Width {
        float width, saveX;
    };
    // A narrow window moves the row left, so Close ends inside it.
    for (const Width& w : {Width{1280.0f, 1020.0f}, Width{500.0f, 262.0f}}) {
        width = w.width;
        Step();
        const ui::TextCmd* save = FindText("Save");
        ASSERT_NE(save, nullptr);
        EXPECT_GE(save->position.x, w.saveX) << w.width;
        EXPECT_LT(save->position.x, w.saveX + 35.0f) << w.width;
    }
    // The Close button hands the window back.
    width = 1280.0f;
    Step();
    ClickOn(*FindText("Close"), [&] { Step(); });
    EXPECT_FALSE(editor.IsOpen());
}

TEST_F(BlueprintFrames, RightClickPaletteAddsNodesAPinDragLinksThemAndDeleteRemovesTheSelected) {
    StartEmpty(editor);
    Step();
    PressAt(800.0f, 400.0f, 1);
    ReleaseAt(800.0f, 400.0f, 1);
    EXPECT_TRUE(editor.PaletteRequested());
    Step();
    ASSERT_TRUE(Drawn("On Update"));
    EXPECT_TRUE(Drawn("Flow"));
    EXPECT_FALSE(Drawn("Get Entity Component")) << "kinds that cannot run are not offered";
    // The search has the keys as the palette opens: a first Escape leaves the field, a second closes the
    // palette without a node; the next right click opens it again.
    KeyFrame(ui::GuiKey::Escape);
    EXPECT_TRUE(editor.PaletteRequested());
    KeyFrame(ui::GuiKey::Escape);
    Step();
    EXPECT_FALSE(editor.PaletteRequested());
    EXPECT_FALSE(Drawn("Flow"));
    PressAt(800.0f, 400.0f, 1);
    ReleaseAt(800.0f, 400.0f, 1);
    Step();
    ASSERT_TRUE(Drawn("On Update"));
    ClickOn(*FindText("On Update"), [&] { Step(); });
    ASSERT_EQ(editor.Graph()->nodes.size(), 1u);
    EXPECT_FALSE(editor.PaletteRequested());
    EXPECT_EQ(editor.Graph()->nodes[0].position, BlueprintEditor::kNewNodePosition);
    EXPECT_EQ(editor.SelectedNode(), 0u) << "a new node is not selected";
    Step();
    EXPECT_TRUE(Drawn("On Update")) << "listed under Events";

    const uint32_t update = editor.Graph()->nodes[0].id;
    const uint32_t print = editor.AddNodeFromPalette(K::PrintLog);
    editor.Graph()->FindNode(print)->position = {400.0f, 100.0f};
    const auto a = Corner(update), p = Corner(print);
    // From the exec output's square (right side) to Print Log's exec input (left side).
    PressAt(a[0] + 173.0f, a[1] + 37.0f);
    At(a[0] + 300.0f, a[1] + 60.0f);
    ReleaseAt(p[0] + 7.0f, p[1] + 37.0f);
    ASSERT_EQ(editor.Graph()->links.size(), 1u);
    EXPECT_EQ(editor.Graph()->links[0].fromNode, update);
    EXPECT_EQ(editor.Graph()->links[0].toNode, print);
    // Released over a pin of its own node: nothing.
    PressAt(p[0] + 7.0f, p[1] + 57.0f);
    ReleaseAt(p[0] + 7.0f, p[1] + 37.0f);
    EXPECT_EQ(editor.Graph()->links.size(), 1u);

    // Selecting by the header and dragging moves the node; Delete removes it and its link.
    PressAt(p[0] + 90.0f, p[1] + 10.0f);
    At(p[0] + 110.0f, p[1] + 30.0f);
    ReleaseAt(p[0] + 110.0f, p[1] + 30.0f);
    EXPECT_EQ(editor.SelectedNode(), print);
    EXPECT_EQ(editor.Graph()->FindNode(print)->position, (std::array<float, 2>{420.0f, 120.0f}));
    EXPECT_TRUE(Drawn("Print Log")) << "the Details panel names the selection";
    KeyFrame(ui::GuiKey::Delete);
    EXPECT_EQ(editor.Graph()->FindNode(print), nullptr);
    EXPECT_TRUE(editor.Graph()->links.empty());
    EXPECT_EQ(editor.SelectedNode(), 0u);
}

// Two palette nodes land on one spot, the second on top: its box wins a
// press, while pins are looked up from the first node on.
TEST_F(BlueprintFrames, OnStackedNodesTheLaterBoxAndTheEarlierPinAreHitAndPinEdgesHoldThroughTheEditor) {
    StartEmpty(editor);
    const uint32_t first = editor.AddNodeFromPalette(K::PrintLog);
    const uint32_t second = editor.AddNodeFromPalette(K::PrintLog);
    const auto c = Corner(first);
    ASSERT_EQ(c, Corner(second));
    Step();
    PressAt(c[0] + 90.0f, c[1] + 12.0f);
    ReleaseAt(c[0] + 90.0f, c[1] + 12.0f);
    EXPECT_EQ(editor.SelectedNode(), second);
    PressAt(c[0] + 7.0f, c[1] + 37.0f);
    EXPECT_TRUE(editor.CanvasState().pinDragActive);
    EXPECT_EQ(editor.CanvasState().pinDragNode, first);
    ReleaseAt(c[0] + 400.0f, c[1] + 300.0f);
    EXPECT_TRUE(editor.Graph()->links.empty()) << "released over empty canvas";

    struct Press {
        float dx, dy;
        bool pin;
        const char* what;
    };
    const std::vector<Press> presses = {
        {2.0f - 3.0f, 33.0f, false, "3 left of an input square"},
        {2.0f, 32.0f, true, "an input square's corner"},
        {16.0f, 46.0f, true, "an input hit area's far corner"},
        {17.0f, 40.0f, false, "just past an input's hit area"},
        {168.0f - 3.0f, 33.0f, true, "3 left of an output square"},
        {182.0f, 46.0f, true, "an output hit area's far corner"},
        {163.0f, 40.0f, false, "just before an output's hit area"},
    };
    for (const Press& p : presses) {
        PressAt(c[0] + p.dx, c[1] + p.dy);
        EXPECT_EQ(editor.CanvasState().pinDragActive, p.pin) << p.what;
        ReleaseAt(c[0] + p.dx, c[1] + p.dy);
    }
    // A box's bottom edge still counts as the box: Print Log has two rows, 72 high.
    PressAt(c[0] + 90.0f, c[1] + 72.0f);
    EXPECT_EQ(editor.SelectedNode(), second);
    ReleaseAt(c[0] + 90.0f, c[1] + 72.0f);
    PressAt(c[0] + 90.0f, c[1] + 73.0f);
    EXPECT_EQ(editor.SelectedNode(), 0u);
    ReleaseAt(c[0] + 90.0f, c[1] + 73.0f);
}

TEST_F(BlueprintFrames, TheDetailsFieldsWriteTheValueTheKindTakesAndTypingDeleteKeepsTheNode) {
    // A Bool node holding a number (as a file may) shows the box unticked; ticking stores a Bool.
    const uint32_t flag = editor.AddNodeFromPalette(K::Bool);
    editor.Graph()->SetValue(flag, 3.0f);
    editor.Select(flag);
    Step();
    const ui::TextCmd* label = LastText("Value");
    ASSERT_NE(label, nullptr);
    ClickOn(*label, [&] { Step(); });
    ASSERT_NE(editor.Graph()->FindValue(flag), nullptr);
    EXPECT_EQ(*editor.Graph()->FindValue(flag), VScriptValue(true));

    const uint32_t text = editor.AddNodeFromPalette(K::String);
    editor.Select(text);
    Step();
    EXPECT_EQ(editor.Graph()->FindValue(text), nullptr) << "nothing is stored until the user types";
    ClickOn(*FindText("Text, a sound file or a prefab"), [&] { Step(); });
    next.text = "hit.wav";
    Step();
    EXPECT_EQ(*editor.Graph()->FindValue(text), VScriptValue(std::string("hit.wav")));
    At(700.0f, 400.0f);  // over the canvas, still typing
    KeyFrame(ui::GuiKey::Delete);
    EXPECT_NE(editor.Graph()->FindNode(text), nullptr);

    // An asset dropped on the field stores its path relative to the working folder.
    const uint32_t sound = editor.AddNodeFromPalette(K::String);
    editor.Select(sound);
    payload = (fs::current_path() / "Sounds" / "hit.wav").string();
    Step();
    const ui::TextCmd* field = FindText("Text, a sound file or a prefab");
    ASSERT_NE(field, nullptr);
    PressAt(60.0f, 660.0f);
    next.mouseDown[0] = 1;
    At(field->position.x + 20.0f, field->position.y + 5.0f);
    ReleaseAt(field->position.x + 20.0f, field->position.y + 5.0f);
    ASSERT_NE(editor.Graph()->FindValue(sound), nullptr);
    EXPECT_EQ(*editor.Graph()->FindValue(sound), VScriptValue(std::string("Sounds/hit.wav")));
    payload.clear();

    // A stored text longer than the field shows survives drawing untouched.
    const std::string longText(300, 'a');
    editor.Graph()->SetValue(sound, longText);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(*editor.Graph()->FindValue(sound), VScriptValue(longText));
}

TEST_F(BlueprintFrames, ThePaletteStopsAtTheNodesADocumentMayHold) {
    StartEmpty(editor);
    for (size_t i = 0; i < VScriptGraph::kMaxDocumentNodes; ++i) ASSERT_NE(editor.AddNodeFromPalette(K::Add), 0u);
    zorv::test::CapturedLog log;
    EXPECT_EQ(editor.AddNodeFromPalette(K::Add), 0u);
    EXPECT_TRUE(log.Contains("Blueprint Editor: Add not added: a blueprint holds at most 4096 nodes"));
    const std::string path = (folder.Path() / "full.zorvbp").string();
    ASSERT_TRUE(editor.Save(path));
    BlueprintEditor reader;
    ASSERT_TRUE(reader.Load(path)) << "what the editor saves it can read back";
    EXPECT_EQ(reader.Graph()->nodes.size(), VScriptGraph::kMaxDocumentNodes);
}

// The editor started by an editor whose engine's blueprint runtime starts later.
class BlueprintFramesWithRuntime : public BlueprintFrames {
protected:
    void SetUp() override {
        BlueprintFrames::SetUp();
        ::setenv("ZORV_USER_DATA_ROOT", (folder.Path() / "user").c_str(), 1);
        EditorEngineServices engine;
        engine.scripts = std::make_shared<zorv::test::FakeScripts>([this] { return runtimeRunning ? &runtime : nullptr; });
        host.Start(editor, std::move(engine));
    }
    void TearDown() override {
        host.reset();
        ::unsetenv("ZORV_USER_DATA_ROOT");
    }
    VisualScriptRuntime runtime;
    bool runtimeRunning = false;
    zorv::test::EngineServicesHost host;
};

TEST_F(BlueprintFramesWithRuntime, F9TogglesABreakpointOnlyOnASavedUnmodifiedDocumentAndTheStopIsFramed) {
    StartEmpty(editor);
    const uint32_t update = editor.AddNodeFromPalette(K::OnUpdate);
    const uint32_t print = editor.AddNodeFromPalette(K::PrintLog);
    editor.Graph()->FindNode(print)->position = {400.0f, 100.0f};
    editor.Select(print);
    KeyFrame(45);
    EXPECT_FALSE(Drawn(BlueprintEditor::kSaveFirstMessage)) << "no runtime: F9 does nothing";
    runtimeRunning = true;
    KeyFrame(45);
    EXPECT_TRUE(Drawn(BlueprintEditor::kSaveFirstMessage));
    EXPECT_TRUE(runtime.GetBreakpoints().empty());

    const std::string path = (folder.Path() / "door.zorvbp").string();
    ASSERT_TRUE(editor.Save(path));
    KeyFrame(45);
    EXPECT_TRUE(runtime.HasBreakpoint(path, 1)) << "keyed by the node's place in the list";
    Step();
    EXPECT_EQ(Discs(), 1u);
    EXPECT_FALSE(Drawn(BlueprintEditor::kSaveFirstMessage));
    KeyFrame(45);
    EXPECT_FALSE(runtime.HasBreakpoint(path, 1));

    // Moved since the save: F9 asks for a save again.
    editor.Graph()->FindNode(print)->position[0] += 5.0f;
    KeyFrame(45);
    EXPECT_TRUE(Drawn(BlueprintEditor::kSaveFirstMessage));
    EXPECT_TRUE(runtime.GetBreakpoints().empty());
    editor.Graph()->FindNode(print)->position[0] -= 5.0f;

    // The runtime stops at the first node: its box gets the yellow frame.
    editor.Select(update);
    KeyFrame(45);
    ASSERT_TRUE(runtime.HasBreakpoint(path, 0));
    core::World world;
    test::SpawnScripted(world, path);
    runtime.Tick(world, 1.0f / 60.0f);
    ASSERT_TRUE(runtime.IsPausedIn(path));
    Step();
    const auto corner = Corner(update);
    size_t frameBars = 0;
    for (const ui::DrawCommand& c : gui.drawList.commands) {
        if (c.Kind() != ui::DrawCommandKind::FillRect) continue;
        const ui::FillRectCmd& r = c.As<ui::FillRectCmd>();
        if (r.color.g == 0.85f && r.rect.x >= corner[0] - 3.0f && r.rect.y >= corner[1] - 3.0f) ++frameBars;
    }
    EXPECT_EQ(frameBars, 4u);
    runtime.Continue(world);
    Step();
    EXPECT_FALSE(runtime.IsPausedIn(path));
}

// The canvas edits the graph in place: the frame's unsaved flag, which its
// close question reads, follows the graph's text from frame to frame.
TEST_F(BlueprintFrames, TheUnsavedFlagFollowsTheGraphsTextEachFrame) {
    const AssetEditorScreen& frame = editor;
    const std::string path = (folder.Path() / "moved.zorvbp").string();
    ASSERT_TRUE(editor.Save(path));
    Step();
    EXPECT_FALSE(frame.IsDirty());
    editor.Graph()->FindNode(1)->position[0] += 10.0f;
    Step();
    EXPECT_TRUE(frame.IsDirty()) << "a node moved";
    editor.Graph()->FindNode(1)->position[0] -= 10.0f;
    Step();
    EXPECT_FALSE(frame.IsDirty()) << "moved back by hand: no change";
    editor.Graph()->RemoveNode(1);
    Step();
    EXPECT_TRUE(frame.IsDirty());
    ASSERT_TRUE(editor.Save());
    EXPECT_FALSE(frame.IsDirty());
}

TEST_F(BlueprintFrames, FocusPutsTheNodeAt400By300OfTheCanvasAndUnknownNodesChangeNothing) {
    StartEmpty(editor);
    const uint32_t a = editor.AddNodeFromPalette(K::OnCreate);
    const uint32_t b = editor.AddNodeFromPalette(K::Branch);
    editor.Graph()->FindNode(b)->position = {100.0f, 50.0f};
    editor.Close();
    editor.FocusNodeAt(1);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.SelectedNode(), b);
    EXPECT_EQ(editor.ViewOffset(), (std::array<float, 2>{300.0f, 250.0f}));
    Step();
    const ui::TextCmd* title = FindText("Branch");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->position.x, 200.0f + 400.0f + 8.0f, 1.0f);
    editor.FocusGraphNode(a + 100);
    editor.FocusNodeAt(2);
    EXPECT_EQ(editor.SelectedNode(), b);
    EXPECT_EQ(editor.ViewOffset(), (std::array<float, 2>{300.0f, 250.0f}));
}

// In the running editor: the Assets menu and a ".zorvbp" file open the editor
// in front of the level, its keys stay its own, and Close hands back.
class BlueprintInTheEditor : public frames::EditorFrames {};

TEST_F(BlueprintInTheEditor, TheMenuAndTheFileKindBringItToTheFrontAndDeleteLeavesTheLevelAlone) {
    auto& blueprints = AssetEditor<BlueprintEditor>(AssetEditorKind::Blueprint);
    EXPECT_FALSE(blueprints.IsOpen());
    Step();
    ASSERT_TRUE(ClickFirstText("Assets")) << "the menu bar's, drawn before the Content Browser's folder";
    ASSERT_TRUE(ClickText("Blueprint Editor"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Blueprint));
    EXPECT_NE(FindText("Blueprint Editor - (unsaved)"), nullptr);
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));

    // A file made elsewhere, opened by kind, with a level entity selected behind it.
    test::GraphBuilder b;
    b.Add(K::OnCreate);
    b.Add(K::Branch);
    const std::string path = (root / "door.zorvbp").string();
    std::ofstream(path, std::ios::binary) << b.g.ToJson().dump(2);
    const EntityID crate = world.CreateEntity();
    world.AddComponent(crate, Transform{});
    app->Selection().Select(crate);
    ASSERT_TRUE(app->OpenAsset(path, false));
    Step();
    EXPECT_NE(FindText("Blueprint Editor - door.zorvbp"), nullptr);
    blueprints.Select(blueprints.Graph()->nodes[1].id);
    MoveMouse(700.0f, 400.0f);  // over the canvas
    Step();
    Chord(platform::KeyCode::Delete, false);
    EXPECT_EQ(blueprints.Graph()->nodes.size(), 1u) << "Delete removes the selected node";
    EXPECT_TRUE(world.IsAlive(crate)) << "and not the level's selection behind the editor";
    // The deleted node is an unsaved change: the close asks first, and Don't Save closes.
    EXPECT_EQ(frames::Console("editor.blueprint close"),
              "unsaved changes: answer with editor.confirm <1 Save|2 Don't Save|3 Cancel|close>");
    Step();
    frames::Console("editor.confirm 2");
    Step();
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
    Chord(platform::KeyCode::Delete, false);
    Step();
    EXPECT_FALSE(world.IsAlive(crate)) << "the level's Delete, once the level is in front";
}

}  // namespace
}  // namespace zorv::editor
