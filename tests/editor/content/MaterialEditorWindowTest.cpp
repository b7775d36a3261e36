// The material editor window in a running editor, driven by mouse and keys:
// the Assets menu opens it on a new material, the canvas selects, moves and
// links nodes and asks for the palette, the palette filters and adds, the
// properties panel edits values as one undo step per gesture, Delete removes
// a node (never the level's entities), and the header saves and closes.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/content/MaterialEditor.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/registry/EditorWindow.h"
#include "editor/shell/scene/SceneEditing.h"
#include "platform/FileDialogs.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;
using frames::EditorFrames;
using platform::KeyCode;

// What the content browser's tiles do: a drag source carrying a path (or another payload type).
class DragSource : public EditorWindow {
public:
    // Keeps references instead of copies, so DropOn can change the payload after the window is
    // registered. Both strings must be alive whenever Draw runs.
    DragSource(std::string& type, std::string& text) : m_type(type), m_text(text) {}
    void Draw(EditorContext&, ui::Gui& gui) override {
        // DropOn presses at (1120, 680), which must fall on the button in this window. Moving the
        // rectangle means moving that point too.
        gui.Begin("##TestSource", {1100.0f, 660.0f, 160.0f, 50.0f}, 3);
        (void)gui.SizedButton("Drag me", {150.0f, 40.0f});
        if (gui.BeginDragDropSource()) {
            // The size counts the terminating zero: "cube" is sent as 5 bytes, so the receiver can
            // read the payload as a C string.
            gui.SetDragDropPayload(m_type, m_text.c_str(), static_cast<uint32_t>(m_text.size() + 1));
            gui.EndDragDropSource();
        }
        gui.End();
    }

private:
    std::string& m_type;
    std::string& m_text;
};

// Drives the whole editor frame by frame: a test sets input, calls Step and looks at the texts
// drawn or at the editor behind the window. It adds the drag source and its own file dialog answer
// to the base fixture.
class MaterialWindow : public EditorFrames {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that the extra window is known when the editor's
        // windows are registered.
        extraTools = [this](EditorRegistry& registry) { registry.AddWindow(std::make_unique<DragSource>(payloadType, payloadText)); };
        EditorFrames::SetUp();
        // The answer is read from materialAnswer at the time of the call, so a test can change it
        // between clicks without installing a new callback.
        platform::SetFileDialogAnswer([this](const std::string& title) -> std::optional<std::string> {
            materialDialogs.push_back(title);
            return materialAnswer;
        });
    }
    void TearDown() override {
        // The callback holds this fixture, so it is removed first, before the base class takes the
        // editor down.
        platform::SetFileDialogAnswer({});
        EditorFrames::TearDown();
    }
    MaterialEditor& Editor() { return AssetEditor<MaterialEditor>(AssetEditorKind::Material); }
    uint8_t Mode() const { return app->Context().AssetEditors().uiMode; }
    // Screen position of a node's pin centre, as the canvas lays pins out.
    glm::vec2 PinCentre(uint32_t nodeId, size_t index, bool output) {
        const GraphNode* node = Editor().Graph()->FindNode(nodeId);
        const float x = node->position[0] + Editor().Canvas().pan[0];
        const float y = MaterialEditor::kHeaderHeight + node->position[1] + Editor().Canvas().pan[1];
        const float row = y + 28.0f + 20.0f * static_cast<float>(index);
        return {output ? x + 173.0f : x + 7.0f, row + 9.0f};
    }
    glm::vec2 NodeTitle(uint32_t nodeId) {
        const GraphNode* node = Editor().Graph()->FindNode(nodeId);
        return {node->position[0] + Editor().Canvas().pan[0] + 60.0f, MaterialEditor::kHeaderHeight + node->position[1] + 12.0f};
    }
    // Hover, press, moves and release fall on separate frames, since the interface compares one
    // frame with the next. With from equal to to and one step this is a plain click.
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        MoveMouse(from.x, from.y);
        Step();
        Press();
        Step();
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            // The delta is taken from the old position, so it must be computed before MoveMouse
            // overwrites it. From 0 to 40 in 4 steps gives 10 per frame.
            next.mouseDeltaX = p.x - next.mouseX;
            next.mouseDeltaY = p.y - next.mouseY;
            MoveMouse(p.x, p.y);
            Step();
        }
        // Cleared so that the frame of the release does not carry on the last movement.
        next.mouseDeltaX = next.mouseDeltaY = 0.0f;
        Release();
        Step();
    }
    void RightClick(float x, float y) {
        // The pointer gets a frame to arrive before button 1 goes down, and press and release get
        // one each, as in Drag.
        MoveMouse(x, y);
        Step();
        next.mouseDown[1] = next.mousePressed[1] = 1;
        Step();
        next.mouseDown[1] = 0;
        next.mouseReleased[1] = 1;
        Step();
    }
    bool Drawn(const std::string& text) const { return FindText(text) != nullptr; }

    // Presses the source, carries the payload over `to` and lets go there.
    void DropOn(glm::vec2 to, const std::string& type, const std::string& text) {
        payloadType = type;
        payloadText = text;
        MoveMouse(1120.0f, 680.0f);
        Step();
        Press();
        Step();
        MoveMouse(to.x, to.y);
        Step();
        Release();
        Step();
        // The undo count is read right after a drop, and a value edit is recorded only once the
        // button is up, so one more frame has to pass.
        Step();
    }

    std::string payloadType = "ASSET";
    std::string payloadText;
    std::optional<std::string> materialAnswer;
    std::vector<std::string> materialDialogs;
};

TEST_F(MaterialWindow, TheAssetsMenuOpensANewMaterialLaidOutAsHeaderCanvasPreviewAndProperties) {
    Step();
    // "Assets" is drawn more than once; taking the first one depends on the menu bar being drawn
    // before the content browser.
    ASSERT_TRUE(ClickFirstText("Assets")) << "the menu bar's, drawn before the content browser's folder";
    ASSERT_TRUE(ClickText("Material Editor"));
    EXPECT_EQ(Mode(), static_cast<uint8_t>(EditorUiMode::Material));
    Step();
    EXPECT_TRUE(Drawn("Material Editor - (unsaved) *")) << "a new, never saved material is modified";
    EXPECT_TRUE(Drawn("Select a node to edit it"));
    EXPECT_TRUE(Drawn("(no preview)")) << "no renderer makes the texture here";
    EXPECT_TRUE(Drawn("Metallic 0.00  Roughness 0.50"));
    EXPECT_TRUE(Drawn("Click: select | Drag: move | Pin drag: connect | Del: delete (Ctrl+Z to undo) | RMB: add node"));
    // 160 by 160 pixels of 4 bytes, 102400 in all. The picture is made on the CPU, so it can be
    // checked without a renderer.
    EXPECT_EQ(Editor().PreviewPixels().size(), size_t(160) * 160 * 4) << "the sphere is still rendered";
    const ui::TextCmd* save = FindText("Save");
    ASSERT_NE(save, nullptr);
    // The tolerance allows for the inset of the label: its text starts a little to the right of
    // the column's edge.
    EXPECT_NEAR(save->position.x, width - MaterialEditor::kColumnWidth, 40.0f) << "the buttons sit over the right-hand column";
    EXPECT_LT(save->position.y, MaterialEditor::kHeaderHeight);
    const ui::TextCmd* preview = FindText("Metallic 0.00  Roughness 0.50");
    EXPECT_GE(preview->position.x, width - MaterialEditor::kColumnWidth);
    const ui::TextCmd* hint = FindText("Select a node to edit it");
    EXPECT_GE(hint->position.y, MaterialEditor::kHeaderHeight + MaterialEditor::kPreviewHeight);

    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_FALSE(Editor().IsOpen());
    EXPECT_EQ(Mode(), static_cast<uint8_t>(EditorUiMode::Level)) << "the level comes back";
}

TEST_F(MaterialWindow, ARightClickOpensThePaletteWhichFiltersAddsAndForgetsTheRequestWhenDismissed) {
    EXPECT_EQ(Console("editor.material new"), "new material (untitled)");
    Step();
    // These entries appear on screen only through the palette while the new graph is shown, so
    // finding their text proves that the palette is open.
    const std::vector<std::string> all = {"Texture", "Add", "Multiply", "Lerp", "UV", "Time", "Fresnel"};
    struct Case {
        const char* search;
        std::vector<std::string> shown;
    };
    // Output, Constant and Normal are also drawn on the canvas (titles, a pin), so the table leaves them out.
    const std::vector<Case> cases = {
        {"", all},
        {"FRES", {"Fresnel"}},
        {"l", {"Multiply", "Lerp", "Fresnel"}},
        {"zz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // It opens with an empty search, whatever the last one was.
        RightClick(600.0f, 500.0f);
        Step();
        ASSERT_TRUE(Editor().PaletteRequested());
        // Checked before the new search is set. From the second round on, a search left over from
        // the round before would hide entries here.
        for (const std::string& entry : all) EXPECT_TRUE(Drawn(entry)) << "opened on the last search: " << entry;
        (void)Console(std::string("editor.material search ") + c.search);
        // The search set by the console takes effect when the palette is drawn again, so a frame
        // is needed before looking.
        Step();
        for (const std::string& entry : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), entry) != c.shown.end();
            EXPECT_EQ(Drawn(entry), expected) << entry;
        }
        // Escape or a click elsewhere closes it; the request goes with it.
        ClickAt({300.0f, 650.0f});
        Step();
        EXPECT_FALSE(Editor().PaletteRequested());
        // One frame more than needed to close: if the request were still set, the palette would
        // open again here.
        Step();
        EXPECT_FALSE(Drawn("Fresnel")) << "it does not come back by itself";
    }

    // The search has the keys as the palette opens: what is typed filters it.
    (void)Console("editor.material search ");
    RightClick(600.0f, 500.0f);
    Step();
    next.text = "fres";
    Step();
    // The text counts as typed for as long as it stands in the input, so it is emptied before the
    // next frame. Otherwise "fres" would arrive twice and match nothing.
    next.text.clear();
    Step();
    EXPECT_TRUE(Drawn("Fresnel"));
    EXPECT_FALSE(Drawn("Multiply")) << "the typed letters did not reach the search";
    ClickAt({300.0f, 650.0f});
    Step();

    (void)Console("editor.material search ");
    RightClick(600.0f, 500.0f);
    // Counted before the click, so that exactly one new node can be demanded afterwards.
    const size_t nodes = Editor().Graph()->nodes.size();
    ASSERT_TRUE(ClickText("Fresnel"));
    Step();
    ASSERT_EQ(Editor().Graph()->nodes.size(), nodes + 1);
    // A reference into the graph's vector of nodes. It holds as long as no node is added or
    // removed, and the rest of this test does neither.
    const GraphNode& added = Editor().Graph()->nodes.back();
    EXPECT_EQ(Editor().Graph()->GetNodeKind(added.id), MaterialNodeKind::Fresnel);
    // It lands where the right click was: its title, the canvas's (drawn before the properties panel
    // names the selected node), is drawn just inside that point.
    Step();
    const ui::TextCmd* title = nullptr;
    for (const ui::TextCmd* t : Texts())
        if (t->text == "Fresnel" && !title) title = t;
    ASSERT_NE(title, nullptr);
    // The right click was at (600, 500), so the title sits 8 to the right of the node's corner and
    // 3 below it.
    EXPECT_NEAR(title->position.x, 608.0f, 1.0f) << added.position[0];
    EXPECT_NEAR(title->position.y, 503.0f, 1.0f) << added.position[1];
    EXPECT_FALSE(Editor().PaletteRequested());
    EXPECT_EQ(Editor().SelectedNode(), added.id);
    EXPECT_EQ(Editor().History().GetUndoNames().front(), "Add Fresnel Node");
}

TEST_F(MaterialWindow, CanvasGesturesAndPanelEditsAreOneUndoStepEachAndDeleteSparesTheLevel) {
    // A level with entities is loaded first, so that the Delete key at the end has something it
    // could wrongly remove.
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    (void)Console("editor.material new");
    MaterialEditor& editor = Editor();
    Step();
    // Select the Constant (node 2) by its title, then move it.
    const std::array<float, 2> start = editor.Graph()->FindNode(2)->position;
    const uint8_t* before = editor.PreviewPixels().data();
    // The drag passes through 6 intermediate positions. The history must hold one step for all of
    // them, or undo would walk back frame by frame.
    Drag(NodeTitle(2), NodeTitle(2) + glm::vec2(40.0f, 30.0f), 6);
    EXPECT_EQ(editor.SelectedNode(), 2u);
    EXPECT_EQ(editor.Graph()->FindNode(2)->position, (std::array<float, 2>{start[0] + 40.0f, start[1] + 30.0f}));
    EXPECT_EQ(editor.History().GetUndoNames(), std::vector<std::string>{"Move Node"}) << "one step for the whole drag";
    EXPECT_EQ(editor.PreviewPixels().data(), before) << "a move changes no compiled value: the picture stays";
    EXPECT_TRUE(Drawn("Value")) << "a Constant shows its colour editor";
    EXPECT_TRUE(Drawn("A number pin (Metallic, Roughness...) uses the first channel."));

    // Link the Constant into Roughness by dragging pin to pin.
    const GraphNode* output = editor.Graph()->FindNode(1);
    // The pin is looked up by name because its index also decides the row where PinCentre aims; a
    // fixed number would miss as soon as the pins change order.
    size_t roughness = 0;
    while (roughness < output->inputs.size() && output->inputs[roughness].name != "Roughness") ++roughness;
    ASSERT_LT(roughness, output->inputs.size());
    Drag(PinCentre(2, 0, true), PinCentre(1, roughness, false), 5);
    EXPECT_EQ(editor.History().GetUndoNames().front(), "Connect Pins");
    // One step for the move and one for the link.
    EXPECT_EQ(editor.History().UndoCount(), 2u);

    // A Texture node's tiling dragged over many frames is one undo step, recorded on release.
    ASSERT_NE(Console("editor.material add Texture 100 400").find("added Texture node"), std::string::npos);
    const uint32_t texture = editor.SelectedNode();
    Step();
    EXPECT_TRUE(Drawn("Drop an image here"));
    // Taken after the Texture node was added, so that the checks below count just the edits of its
    // values.
    const size_t steps = editor.History().UndoCount();
    const ui::TextCmd* tiling = nullptr;
    // Several fields can read "1.00". The limit on x keeps to the right-hand column, and the first
    // match there is U, drawn before V.
    for (const ui::TextCmd* t : Texts())
        if (!tiling && t->text == "1.00" && t->position.x >= width - MaterialEditor::kColumnWidth) tiling = t;  // U
    ASSERT_NE(tiling, nullptr);
    const glm::vec2 field{tiling->position.x + 4.0f, tiling->position.y + tiling->size * 0.5f};
    MoveMouse(field.x, field.y);
    Step();
    Press();
    Step();
    // Position and delta advance together by 2 per frame, 60 in all. The value changes while
    // dragging, but the history has to wait for the release.
    for (int i = 0; i < 30; ++i) {
        next.mouseDeltaX = 2.0f;
        MoveMouse(next.mouseX + 2.0f, field.y);
        Step();
        EXPECT_EQ(editor.History().UndoCount(), steps) << "nothing recorded while the button is held";
    }
    next.mouseDeltaX = 0.0f;
    Release();
    Step();
    Step();
    EXPECT_GT(editor.Graph()->GetNodeData(texture).tiling[0], 1.0f);
    // Thirty frames of change, one step. The undo below must therefore return to 1.00 in a single
    // go.
    EXPECT_EQ(editor.History().UndoCount(), steps + 1);
    EXPECT_EQ(editor.History().GetUndoNames().front(), "Edit Material Value");
    Chord(KeyCode::Z, true);
    EXPECT_FLOAT_EQ(editor.Graph()->GetNodeData(texture).tiling[0], 1.0f) << "Ctrl+Z undoes the material edit";

    // Typing a path character by character: one step when the field lets go.
    const ui::TextCmd* hint = FindText("Drop an image here");
    ASSERT_NE(hint, nullptr);
    // The click gives the field the keyboard; the letters that follow go nowhere without it.
    ClickOn(*hint, [this] { Step(); });
    for (const char* ch : {"a", ".", "p", "n", "g"}) {
        next.text = ch;
        Step();
    }
    EXPECT_EQ(editor.Graph()->GetNodeData(texture).texture, "a.png") << "the graph follows the typing";
    const size_t typed = editor.History().UndoCount();
    // The count is back at steps because Ctrl+Z took away the tiling step. Equality here means
    // that the five letters have added none.
    EXPECT_EQ(typed, steps) << "nothing recorded while the field has the keyboard (the tiling step was undone)";
    // Escape makes the field give up the keyboard. The typed path is kept, and the step is
    // recorded at that moment.
    Key(ui::GuiKey::Escape);
    Step();
    Step();
    EXPECT_EQ(editor.History().UndoCount(), typed + 1);
    EXPECT_EQ(editor.History().GetUndoNames().front(), "Edit Material Value");

    // Delete removes the selected node as one step; the level's crate stays.
    const EntityID crate = Find("Crate");
    ASSERT_TRUE(world.IsAlive(crate));
    // Both selections are set on purpose, the crate in the level and the node in the material, so
    // that the key has to choose between them.
    app->Context().Editing().selection.Select(crate);
    // A drag of no distance selects without moving, so it leaves no "Move Node" step in front of
    // the deletion.
    Drag(NodeTitle(texture), NodeTitle(texture), 1);
    ASSERT_EQ(editor.SelectedNode(), texture);
    Key(ui::GuiKey::Delete);
    Step();
    EXPECT_EQ(editor.Graph()->FindNode(texture), nullptr);
    EXPECT_EQ(editor.History().GetUndoNames().front(), "Delete material node");
    EXPECT_TRUE(world.IsAlive(crate)) << "the level's selection is not what Delete means here";
    // Undo must follow the same rule as Delete and act on the material's history, which brings the
    // node back.
    Chord(KeyCode::Z, true);
    EXPECT_NE(editor.Graph()->FindNode(texture), nullptr);
}

TEST_F(MaterialWindow, AnAssetDroppedOnThePathFieldBecomesTheTextureRelativeToTheCurrentFolderOneStepPerDrop) {
    (void)Console("editor.material new");
    // A new material holds nodes 1 and 2, so the added one is 3; the checks below use that id
    // directly.
    ASSERT_NE(Console("editor.material add Texture 100 400").find("added Texture node 3"), std::string::npos);
    MaterialEditor& editor = Editor();
    Step();
    const ui::TextCmd* hint = FindText("Drop an image here");
    ASSERT_NE(hint, nullptr);
    // The place is taken once, while the empty field shows its hint, and used again for all the
    // drops.
    const glm::vec2 field{hint->position.x + 20.0f, hint->position.y + hint->size * 0.5f};
    const std::string cwd = fs::current_path().generic_string();
    struct Case {
        std::string type, text, texture;
    };
    // In the first row the backslashes become slashes and the working folder is cut off, leaving
    // "Assets/Textures/rock.png". The second row expects that same value because nothing may
    // change. The third lies outside the folder and stays absolute.
    const std::vector<Case> cases = {
        {"ASSET", cwd + "/Assets\\Textures\\rock.png", "Assets/Textures/rock.png"},
        {"PLACE_ACTOR", "cube", "Assets/Textures/rock.png"},  // another payload type is ignored
        {"ASSET", "/elsewhere/moss.png", "/elsewhere/moss.png"},
    };
    // Grows by one for each of the two ASSET rows and stays put for the other type.
    size_t steps = editor.History().UndoCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DropOn(field, c.type, c.text);
        EXPECT_EQ(editor.Graph()->GetNodeData(3).texture, c.texture);
        if (c.type == "ASSET") ++steps;
        EXPECT_EQ(editor.History().UndoCount(), steps) << "one undo step per drop, none for a refused one";
    }
    EXPECT_EQ(editor.History().GetUndoNames().front(), "Edit Material Value");

    // "Browse..." the same way, and a cancelled dialog changes nothing.
    materialAnswer = cwd + "/Assets/T/bark.png";
    ASSERT_TRUE(ClickText("Browse..."));
    Step();  // recorded once the button has let go
    EXPECT_EQ(materialDialogs, std::vector<std::string>{"Choose Texture"});
    EXPECT_EQ(editor.Graph()->GetNodeData(3).texture, "Assets/T/bark.png");
    EXPECT_EQ(editor.History().UndoCount(), steps + 1);
    // An empty answer is a cancel, and a cancel must neither clear the texture nor add an undo
    // step.
    materialAnswer = std::string();
    ASSERT_TRUE(ClickText("Browse..."));
    Step();
    EXPECT_EQ(editor.Graph()->GetNodeData(3).texture, "Assets/T/bark.png");
    EXPECT_EQ(editor.History().UndoCount(), steps + 1);
}

TEST_F(MaterialWindow, TheHeaderSavesAsWithTheExtensionAddedAndShowsErrorsAndTheCleanTitle) {
    (void)Console("editor.material new");
    // A Constant into Normal is a type error: the properties list it, saving still works.
    ASSERT_EQ(Console("editor.material add Constant"), "added Constant node 3");
    ASSERT_EQ(Console("editor.material link 3 Value 1 Normal"), "linked");
    Step();
    EXPECT_TRUE(Drawn("Normal takes a texture"));
    EXPECT_EQ(Editor().PreviewPixels().size(), size_t(160) * 160 * 4) << "errors never stop the preview";

    // The name has no extension and the folder Mats does not exist. Saving has to supply both,
    // which gives Mats/Foo.zorvmat.
    materialAnswer = (root / "Mats" / "Foo").string();
    ASSERT_TRUE(ClickText("Save As..."));
    EXPECT_EQ(materialDialogs, std::vector<std::string>{"Save Material As"});
    const fs::path written = root / "Mats" / "Foo.zorvmat";
    ASSERT_TRUE(fs::exists(written));
    std::stringstream text;
    text << std::ifstream(written).rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str());
    EXPECT_EQ(doc["errors"], nlohmann::json({"Normal takes a texture"}));
    Step();
    // The title carries the file name without its folder, and a trailing star while there are
    // unsaved changes. The next edit brings the star back.
    EXPECT_TRUE(Drawn("Material Editor - Foo.zorvmat")) << "clean after the save";

    (void)Console("editor.material set 3 value 0.5 0.5 0.5 1");
    Step();
    EXPECT_TRUE(Drawn("Material Editor - Foo.zorvmat *"));
    // Emptied so that the check after the click speaks for Save alone and not for the earlier Save
    // As.
    materialDialogs.clear();
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_TRUE(materialDialogs.empty()) << "the document's own path, no dialog";
    Step();
    EXPECT_TRUE(Drawn("Material Editor - Foo.zorvmat"));

    materialAnswer = std::string();  // cancelled
    ASSERT_TRUE(ClickText("Save As..."));
    // The path still names the file of the first Save As, so a later Save would go there.
    EXPECT_EQ(Editor().Path(), written.string()) << "a cancelled dialog changes nothing";
}

TEST_F(MaterialWindow, OpeningAMaterialFileShowsTheWindowAndAFileThatFailsToLoadIsNotBound) {
    const fs::path good = root / "Good.zorvmat";
    std::ofstream(good) << R"({"graph": {"nodes": [{"id": 1, "type": "Output"}, {"id": 2, "type": "Fresnel"}]}})";
    const fs::path bad = root / "Bad.zorvmat";
    std::ofstream(bad) << "[1, 2]";
    // The second argument tells whether the asset was just created: false reads an existing file,
    // true, as further down, writes a new one.
    ASSERT_TRUE(app->Context().OpenAsset(good.string(), false));
    EXPECT_EQ(Mode(), static_cast<uint8_t>(EditorUiMode::Material));
    Step();
    EXPECT_TRUE(Drawn("Material Editor - Good.zorvmat"));
    EXPECT_TRUE(Drawn("Fresnel"));
    // The result is false although the window stays in use, so a caller must not take false to
    // mean that nothing changed: the Good material has been replaced.
    EXPECT_FALSE(app->Context().OpenAsset(bad.string(), false)) << "the editor shows an untitled material instead";
    EXPECT_EQ(app->StatusText(), "Not opened: " + bad.string() + ": not a material file");
    Step();
    EXPECT_TRUE(Drawn("Material Editor - (unsaved) *")) << "an untitled material, never the unreadable file";
    EXPECT_EQ(Editor().Path(), "");

    // A material just created (the content browser's "create") is written at once and starts clean.
    const fs::path created = root / "Made" / "New.zorvmat";
    ASSERT_TRUE(app->Context().OpenAsset(created.string(), true));
    Step();
    // The folder Made did not exist either; creating the material has to create it as well.
    EXPECT_TRUE(fs::exists(created));
    EXPECT_TRUE(Drawn("Material Editor - New.zorvmat"));
    EXPECT_FALSE(Editor().IsDirty());
}

TEST_F(MaterialWindow, TheCloseButtonAsksOnlyWhileTheGraphDiffersFromWhatWasLastReadOrSaved) {
    const fs::path path = root / "Close.zorvmat";
    // One node with id 1, so the Fresnel added next gets id 2.
    std::ofstream(path) << R"({"graph": {"nodes": [{"id": 1, "type": "Output"}]}})";
    ASSERT_TRUE(app->Context().OpenAsset(path.string(), false));
    Step();
    ASSERT_EQ(Console("editor.material add Fresnel"), "added Fresnel node 2");
    Step();
    ASSERT_TRUE(ClickText("Close"));
    // The question opens on the next frame and shows on the one after.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(Drawn("Unsaved Changes")) << "the graph differs from the file";
    ASSERT_TRUE(ClickText("Cancel"));
    Step();
    Step();
    // Cancel has to leave the window open and the added node in place; the undo below relies on
    // that.
    EXPECT_TRUE(Editor().IsOpen());
    EXPECT_FALSE(Drawn("Unsaved Changes"));
    // Undone back to the file's graph there is nothing to lose: Close closes at once.
    ASSERT_EQ(Console("editor.material undo"), "undo done");
    Step();
    ASSERT_TRUE(ClickText("Close"));
    // The same three frames as above, so that a question arriving late would still be noticed.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_FALSE(Editor().IsOpen());
    EXPECT_FALSE(Drawn("Unsaved Changes"));
}

}  // namespace
}  // namespace zorv::editor
