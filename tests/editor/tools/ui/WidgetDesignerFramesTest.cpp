// The widget designer inside the running editor shell: entered from the Window
// menu, its four windows, the canvas's click selection and corner resize, the
// hierarchy's add-child palette and removal, the properties and bindings, the
// header's Save and Save As..., and the runtime widget layer reading what it
// saved. Hostile files never load into it or the runtime.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/tools/ui/WidgetDesignerScreen.h"
#include "screens/ControlWidgets.h"
#include "screens/WidgetLayer.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

using nlohmann::json;

// The canvas of a 1280 x 720 editor: window (240, 32, 760, 688) fitting 1920 x 1080.
constexpr float kScale = 744.0f / 1920.0f;
constexpr float kOriginX = 248.0f;
constexpr float kOriginY = 56.0f + (656.0f - 1080.0f * kScale) / 2.0f;

glm::vec2 OnCanvas(float x, float y) { return {kOriginX + x * kScale, kOriginY + y * kScale}; }

class WidgetDesignerFrames : public EditorFrames {
protected:
    void SetUp() override {
        EditorFrames::SetUp();
        platform::SetFileDialogAnswer([this](const std::string& title) -> std::optional<std::string> {
            dialogTitles.push_back(title);
            return dialogPath;
        });
        ASSERT_EQ(Console("editor.menu Window UI Widget Designer"), "pressed UI Widget Designer");
        Step();
    }
    WidgetDesignerScreen& Screen() { return AssetEditor<WidgetDesignerScreen>(AssetEditorKind::Widget); }
    ui::WidgetDesc& Root() { return *Screen().Document()->root; }
    // Drawn in the hierarchy window, left of x 240.
    size_t CountRowTexts(const std::string& text) {
        size_t n = 0;
        for (const ui::TextCmd* t : Texts()) n += t->text == text && t->position.x < 240.0f;
        return n;
    }
    // `words` drawn as FindText finds them, or wrapped over lines drawn one after another.
    bool ShowsWords(const std::string& words) {
        if (FindText(words)) return true;
        const std::vector<const ui::TextCmd*> texts = Texts();
        for (size_t i = 0; i < texts.size(); ++i) {
            std::string joined = texts[i]->text;
            for (size_t j = i + 1; joined.size() < words.size() && j < texts.size(); ++j) joined += " " + texts[j]->text;
            if (joined == words) return true;
        }
        return false;
    }
    bool ClickNth(const std::string& text, size_t index) {
        Step();
        size_t seen = 0;
        for (const ui::TextCmd* t : Texts()) {
            if (t->text != text || seen++ != index) continue;
            ClickOn(*t, [this] { Step(); });
            return true;
        }
        return false;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (root / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void TearDown() override {
        platform::SetFileDialogAnswer({});
        EditorFrames::TearDown();
    }
    test::CapturedLog log;
    std::string dialogPath;  // empty: the dialog is cancelled
    std::vector<std::string> dialogTitles;
};

TEST_F(WidgetDesignerFrames, TheMenuStartsAnUntitledDefaultDocumentInFourWindows) {
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::WidgetDesigner));
    EXPECT_TRUE(Screen().IsOpen());
    EXPECT_TRUE(Screen().Path().empty());
    EXPECT_NE(FindText("Widget Designer   (unsaved)"), nullptr);
    EXPECT_NE(FindText("Root [Panel]"), nullptr);
    EXPECT_NE(FindText("Title [Text]"), nullptr);
    EXPECT_NE(FindText("Hierarchy"), nullptr);
    EXPECT_NE(FindText("Properties"), nullptr);
    EXPECT_NE(FindText("Design: 1920x1080  |  Scale: 0.39"), nullptr);
    // The empty selection is the root; only the child's row can be removed.
    EXPECT_NE(FindText("Kind: Panel"), nullptr);
    EXPECT_EQ(CountRowTexts("X"), 1u);
    EXPECT_EQ(CountRowTexts("+"), 2u);
    EXPECT_FLOAT_EQ(Screen().LastCanvas().scaleX, kScale);
    EXPECT_FLOAT_EQ(Screen().LastCanvas().originX, kOriginX);
    EXPECT_FLOAT_EQ(Screen().LastCanvas().originY, kOriginY);

    // An edit, then Close: the editor's question; not saving discards the
    // changes, and the menu then starts a fresh default document.
    ASSERT_NE(Screen().AddChild({}, 6), nullptr);
    Step();
    EXPECT_NE(FindText("Widget Designer   (unsaved) *"), nullptr);
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_TRUE(Screen().IsCloseAsked());
    EXPECT_EQ(Console("editor.confirm 2"), "pressing Don't Save");
    Step();
    Step();
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_FALSE(Screen().IsOpen());
    ASSERT_EQ(Console("editor.menu Window UI Widget Designer"), "pressed UI Widget Designer");
    Step();
    EXPECT_EQ(Root().children.size(), 1u);
    EXPECT_FALSE(Screen().IsDirty());
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_EQ(app->UiMode(), 0) << "a clean document closes at once";
}

TEST_F(WidgetDesignerFrames, ACanvasClickSelectsTheDeepestLastDrawnWidget) {
    // Title [0] at (840, 480); two overlapping boxes [1], [2] at the origin; a
    // hidden child [2.0] inside the second.
    ASSERT_NE(Screen().AddChild({}, 1), nullptr);
    ui::WidgetDesc* second = Screen().AddChild({}, 1);
    ASSERT_NE(second, nullptr);
    ui::WidgetDesc* hidden = Screen().AddChild({2}, 3);
    ASSERT_NE(hidden, nullptr);
    hidden->bounds = {100.0f, 0.0f, 80.0f, 30.0f};
    hidden->visibility = 2;
    struct Case {
        glm::vec2 at;
        WidgetPath selected;
    };
    const Case cases[] = {
        {OnCanvas(900.0f, 500.0f), {0}},      // the title
        {OnCanvas(10.0f, 10.0f), {2}},        // the later of two overlapping siblings
        {OnCanvas(140.0f, 10.0f), {2, 0}},    // a widget that is not drawn is still hit
        {OnCanvas(1500.0f, 900.0f), {}},      // the root panel itself
        {{300.0f, 100.0f}, {}},               // the canvas window outside the design area
    };
    for (const Case& c : cases) {
        Screen().Select({0});
        ClickAt(c.at);
        EXPECT_EQ(Screen().Selection(), c.selected) << c.at.x << "," << c.at.y;
    }
    // Without a root a click leaves the empty path, which resolves to nothing.
    Screen().Document()->root.reset();
    ClickAt(OnCanvas(10.0f, 10.0f));
    EXPECT_TRUE(Screen().Selection().empty());
    EXPECT_EQ(Screen().FindWidget({}), nullptr);
    EXPECT_NE(FindText("Select a widget"), nullptr);
}

TEST_F(WidgetDesignerFrames, TheCornerHandleResizesWithoutMovingAndStopsAtEight) {
    Screen().Select({0});
    Step();
    const glm::vec2 corner = OnCanvas(840.0f + 240.0f, 480.0f + 64.0f);
    // 100 x 50 design units of drag at this scale.
    Drag(corner - glm::vec2(4.0f, 4.0f), {100.0f * kScale, 50.0f * kScale});
    const ui::WidgetDesc& title = *Root().children[0];
    EXPECT_NEAR(title.bounds[2], 340.0f, 0.01f);
    EXPECT_NEAR(title.bounds[3], 114.0f, 0.01f);
    EXPECT_FLOAT_EQ(title.bounds[0], 840.0f);
    EXPECT_FLOAT_EQ(title.bounds[1], 480.0f);
    EXPECT_EQ(Screen().Selection(), WidgetPath{0}) << "the grab is no selection click";
    EXPECT_FALSE(Screen().IsResizing());
    EXPECT_TRUE(Screen().IsDirty());

    const glm::vec2 moved = OnCanvas(840.0f + 340.0f, 480.0f + 114.0f);
    Drag(moved - glm::vec2(4.0f, 4.0f), {-900.0f, -900.0f});
    EXPECT_FLOAT_EQ(title.bounds[2], 8.0f);
    EXPECT_FLOAT_EQ(title.bounds[3], 8.0f);
    EXPECT_FLOAT_EQ(title.bounds[0], 840.0f);

    // A press beside the handle is a selection click, not a grab.
    Drag(OnCanvas(1500.0f, 900.0f), {40.0f, 40.0f});
    EXPECT_TRUE(Screen().Selection().empty());
    EXPECT_FLOAT_EQ(title.bounds[2], 8.0f);
}

TEST_F(WidgetDesignerFrames, ThePaletteAddsToTheRowsWidgetAndRowsRemoveTheirWidgets) {
    // The Title row's "+": the popup with the filter, then a click on an entry.
    ASSERT_TRUE(ClickNth("+", 1));
    Step();
    EXPECT_TRUE(Screen().IsAddChildPending());
    EXPECT_EQ(Console("editor.widget search Text"), "Text, Text Input");
    Step();
    EXPECT_EQ(FindText("Progress Bar"), nullptr);
    EXPECT_EQ(Console("editor.widget search text"), "(no kinds)");
    EXPECT_EQ(Console("editor.widget search Progress"), "Progress Bar");
    Step();
    ASSERT_NE(FindText("Progress Bar"), nullptr);
    ASSERT_TRUE(ClickText("Progress Bar"));
    EXPECT_FALSE(Screen().IsAddChildPending());
    ASSERT_EQ(Root().children[0]->children.size(), 1u);
    const ui::WidgetDesc& bar = *Root().children[0]->children[0];
    EXPECT_EQ(bar.kind, 4);
    EXPECT_EQ(bar.name, "Progress Bar");
    EXPECT_EQ(bar.bounds, (std::array<float, 4>{0.0f, 0.0f, 200.0f, 40.0f}));
    EXPECT_TRUE(Screen().Selection().empty()) << "adding does not select";
    EXPECT_TRUE(Screen().IsDirty());
    Step();
    // The row names the widget and its kind, as far as the room before its buttons goes.
    const auto row = [this](std::string_view start) {
        for (const ui::TextCmd* t : Texts())
            if (t->text.compare(0, start.size(), start) == 0) return true;
        return false;
    };
    EXPECT_TRUE(row("Progress Bar ["));
    EXPECT_EQ(std::string(Screen().PaletteFilter()), "Progress") << "the search text is kept";

    // Removing the title (and the bar under it) selects the root, though the bar was selected.
    Screen().Select({0, 0});
    ASSERT_TRUE(ClickNth("X", 0));
    EXPECT_TRUE(Root().children.empty());
    EXPECT_TRUE(Screen().Selection().empty());
    Step();
    EXPECT_EQ(FindText("Title [Text]"), nullptr);
    EXPECT_EQ(CountRowTexts("X"), 0u);

    // A pending add whose target was removed adds nothing, and the popup still closes.
    ASSERT_NE(Screen().AddChild({}, 3), nullptr);
    Screen().RequestAddChild({0});
    Step();
    Step();
    ASSERT_TRUE(Screen().RemoveWidget({0}));
    Console("editor.widget search Slider");
    ASSERT_TRUE(ClickText("Slider"));
    EXPECT_TRUE(Root().children.empty());
    EXPECT_FALSE(Screen().IsAddChildPending());
}

TEST_F(WidgetDesignerFrames, PropertiesShowEachKindsFieldsAndBindingsAreStoredAsTyped) {
    struct Case {
        uint8_t kind;
        std::vector<const char*> shown;
        const char* binding;  // the field's label, or null for none
    };
    const Case cases[] = {
        {3, {"Text", "Font Size"}, "text"},
        {4, {"Value"}, "value"},
        {6, {"Label", "OnClick action", "(no bindable properties on this kind)"}, nullptr},
        {7, {"Label", "Checked"}, "checked"},
        {8, {"Min", "Max", "Value"}, "value"},
        {9, {"Label", "Default"}, "text"},
        {5, {"(no bindable properties on this kind)"}, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Screen().AddChild({}, c.kind), nullptr);
        Screen().Select({static_cast<uint32_t>(Root().children.size() - 1)});
        Step();
        EXPECT_NE(FindText(std::string("Kind: ") + ui::WidgetKindName(c.kind)), nullptr) << int(c.kind);
        for (const char* label : c.shown) EXPECT_TRUE(ShowsWords(label)) << int(c.kind) << " " << label;
        if (c.binding) EXPECT_NE(FindText(c.binding), nullptr) << int(c.kind);
    }

    // A binding with literal text around its placeholder, then an empty one that removes it.
    Screen().Select({0});
    EXPECT_EQ(Console("editor.widget set bind Score: {{ Game.score }} pts"), "set bind");
    EXPECT_EQ(Root().children[0]->bindings.at("text"), "Score: {{ Game.score }} pts");
    EXPECT_EQ(Console("editor.widget set bind"), "set bind");
    EXPECT_EQ(Root().children[0]->bindings.count("text"), 0u);
    Screen().Select({static_cast<uint32_t>(Root().children.size() - 1)});
    EXPECT_EQ(Console("editor.widget set text Hello"), "no field text on a Image");

    // Sizes typed below 8, even below 0, are kept: only the handle clamps.
    EXPECT_EQ(Console("editor.widget set width -5"), "set width");
    EXPECT_FLOAT_EQ(Root().children.back()->bounds[2], -5.0f);

    // A drag on the Width field edits the bound and marks the document dirty.
    Screen().Select({0});
    Step();
    const ui::TextCmd* width = FindText("Width");
    ASSERT_NE(width, nullptr);
    const float before = Root().children[0]->bounds[2];
    const glm::vec2 field{1280.0f - 60.0f, width->position.y + width->size * 0.5f};
    Drag(field, {30.0f, 0.0f});
    EXPECT_GT(Root().children[0]->bounds[2], before);
}

TEST_F(WidgetDesignerFrames, SaveAsksForAPathAndTheRuntimeLayerPlaysTheSavedButton) {
    EXPECT_EQ(Console("editor.widget select root"), "selected Root [Panel]");
    EXPECT_EQ(Console("editor.widget add Button"), "added Button at 1");
    EXPECT_EQ(Console("editor.widget select 1"), "selected Button [Button]");
    EXPECT_EQ(Console("editor.widget set name Play"), "set name");
    EXPECT_EQ(Console("editor.widget set bounds 100 200 300 80"), "set bounds");
    EXPECT_EQ(Console("editor.widget set label Start"), "set label");
    EXPECT_EQ(Console("editor.widget set action start_game"), "set action");

    // Untitled: Save asks, and a cancelled dialog leaves it untitled and dirty.
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"Save UI Widget"});
    EXPECT_TRUE(Screen().Path().empty());
    EXPECT_TRUE(Screen().IsDirty());
    EXPECT_NE(FindText("Widget Designer   (unsaved) *"), nullptr);

    const std::string path = (root / "UI" / "Menu.zorvwidget").string();
    dialogPath = path;
    ASSERT_TRUE(ClickText("Save As..."));
    EXPECT_EQ(Screen().Path(), path);
    EXPECT_FALSE(Screen().IsDirty());
    Step();
    EXPECT_NE(FindHeader("Widget Designer", path), nullptr);

    ui::WidgetLayer layer;
    ASSERT_TRUE(layer.Show(path));
    ui::WidgetTree& tree = layer.GetEntry(path)->tree;
    tree.Layout(1920.0f, 1080.0f);
    const ui::Widget* play = tree.root->FindChild("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(play->bounds.x, 100.0f);
    EXPECT_FLOAT_EQ(play->bounds.w, 300.0f);
    EXPECT_FALSE(layer.HandleClick(50.0f, 50.0f));
    EXPECT_TRUE(layer.HandleClick(390.0f, 270.0f));
    EXPECT_TRUE(layer.ConsumeClick("Play"));
    EXPECT_TRUE(layer.ConsumeClick("start_game"));
    EXPECT_FALSE(layer.ConsumeClick("Play")) << "once per click";
}

TEST_F(WidgetDesignerFrames, OpenReplacesTheDocumentOnlyWithAFileThatLoads) {
    const std::string good = Write("good.zorvwidget", R"({"type": "widget", "root": {"name": "Menu", "kind": 0}})");
    const std::string bad = Write("bad.zorvwidget", R"({"root": {"name": 5}})");
    ASSERT_NE(Screen().AddChild({}, 6), nullptr);
    struct Case {
        std::string chosen;  // empty: the dialog is cancelled
        const char* rootName;
        bool dirty;
    };
    const Case cases[] = {{"", "Root", true}, {bad, "Root", true}, {good, "Menu", false}};
    for (const Case& c : cases) {
        dialogPath = c.chosen;
        ASSERT_TRUE(ClickText("Open..."));
        // A chosen file over the edits is asked about first.
        if (Screen().IsDirty() && !c.chosen.empty()) {
            Step();
            ASSERT_TRUE(ClickText("Don't Save"));
        }
        EXPECT_EQ(Root().name, c.rootName) << c.chosen;
        EXPECT_EQ(Screen().IsDirty(), c.dirty) << c.chosen;
        EXPECT_EQ(Screen().Path(), c.dirty ? std::string() : good);
    }
    EXPECT_EQ(dialogTitles.back(), "Open UI Widget");

    // A long path gives up its middle in the title line: its file name stays, and the buttons stay inside the window.
    const std::string deep = (root / std::string(200, 'w')).string() + ".zorvwidget";
    ASSERT_TRUE(Screen().SaveToFile(deep));
    Step();
    const ui::TextCmd* title = FindHeader("Widget Designer", deep);
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->text.find("..."), std::string::npos) << title->text;
    EXPECT_TRUE(title->text.ends_with(".zorvwidget")) << title->text;
    const ui::TextCmd* close = FindText("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_LT(close->position.x, 1280.0f - 40.0f);
}

TEST_F(WidgetDesignerFrames, HostileFilesOpenAsAnUntitledDocumentAndTheRuntimeRefusesThem) {
    std::string deep = R"({"root": )";
    for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    deep += "}";
    std::string many = R"({"root": {"children": [{})";
    for (size_t i = 0; i < ui::kMaxWidgetFileNodes + 10; ++i) many += ",{}";
    many += "]}}";
    struct Case {
        const char* name;
        std::string text;
        const char* cause;
    };
    const Case cases[] = {
        {"deep.zorvwidget", deep, "nested deeper than"},
        {"many.zorvwidget", many, "more than 65536 widgets"},
        {"types.zorvwidget", R"({"root": {"kind": 3, "text": 12}})", "type must be string"},
        {"size.zorvwidget", R"({"designWidth": "wide", "root": {}})", "type must be number"},
        {"notree.zorvwidget", R"({"root": [1, 2]})", "cannot use value()"},
        {"text.zorvwidget", "{ not json", "parse failed"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        const std::string reply = Console("editor.widget open " + path);
        EXPECT_EQ(reply.rfind("not opened: " + path + ": ", 0), 0u) << reply;
        EXPECT_TRUE(reply.ends_with("; 2 widgets")) << reply;
        EXPECT_TRUE(Screen().Path().empty()) << c.name << ": a Save must not write over it";
        EXPECT_TRUE(log.Contains(c.cause)) << c.name;
        Step();
        ui::WidgetLayer layer;
        EXPECT_FALSE(layer.Show(path)) << c.name;
    }
    // A design size of nothing draws at the smallest scale instead of dividing by zero.
    const std::string flat = Write("flat.zorvwidget", R"({"designWidth": 0, "designHeight": -4, "root": {"bounds": [0, 0, 5, 5]}})");
    EXPECT_EQ(Console("editor.widget open " + flat), "opened " + flat + "; 1 widgets");
    Step();
    EXPECT_TRUE(std::isfinite(Screen().LastCanvas().scaleX));
    EXPECT_TRUE(std::isfinite(Screen().LastCanvas().originY));
}

TEST_F(WidgetDesignerFrames, TheDesignerMakesNoTreeTheRuntimeWouldRefuse) {
    WidgetPath path;
    for (uint32_t depth = 1; depth <= ui::kMaxWidgetFileDepth; ++depth) {
        ASSERT_NE(Screen().AddChild(path, 1), nullptr) << depth;
        path.push_back(static_cast<uint32_t>(depth == 1 ? 1 : 0));
    }
    EXPECT_EQ(Screen().AddChild(path, 1), nullptr) << "one level deeper than a file may hold";
    Step();
    const std::string saved = (root / "deepest.zorvwidget").string();
    ASSERT_TRUE(Screen().SaveToFile(saved));
    ui::WidgetLayer layer;
    EXPECT_TRUE(layer.Show(saved));
}

}  // namespace
}  // namespace zorv::editor::frames
