// The material-function editor in the running editor: a new function's two
// interface boxes, adding, selecting and dragging boxes with the mouse, the
// document read back with its links and function references, and files that
// do not read opening a new, untitled function instead of one bound to them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/content/MaterialFunctionEditor.h"
#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// Runs the editor frame by frame: console commands and queued mouse input go in, and the checks
// read the draw list, the open document or the file on disk. Input set on the next frame takes
// effect when Step runs, so a test that looks at drawing after a change must step first.
class MaterialFunctionFrames : public frames::EditorFrames {
protected:
    MaterialFunctionEditor& Editor() { return AssetEditor<MaterialFunctionEditor>(AssetEditorKind::MaterialFunction); }

    // The node boxes drawn this frame, in drawing order.
    std::vector<ui::FillRoundedRectCmd> Boxes() const {
        // A node box is told from other rounded rectangles by its size alone, exactly 160 by 56. A
        // change to the drawn size leaves this list empty, and the size assertions in the tests
        // then stop them before they index it.
        std::vector<ui::FillRoundedRectCmd> out;
        for (auto& c : gui.drawList.commands) {
            if (c.Kind() != ui::DrawCommandKind::FillRoundedRect) continue;
            const ui::FillRoundedRectCmd& box = c.As<ui::FillRoundedRectCmd>();
            if (box.rect.w == 160.0f && box.rect.h == 56.0f) out.push_back(box);
        }
        return out;
    }
    std::vector<ui::LineCmd> Lines() const {
        // Nothing is filtered here, so a caller has to pick out a link by its end points and
        // thickness.
        std::vector<ui::LineCmd> out;
        for (auto& c : gui.drawList.commands)
            if (c.Kind() == ui::DrawCommandKind::Line) out.push_back(c.As<ui::LineCmd>());
        return out;
    }
    // A press at `from`, a drag to `to` and the release, a frame each.
    void Drag(ui::Vec2 from, ui::Vec2 to) {
        // The mouse rests on the start point for a frame before the button goes down, so the press
        // meets a box already under the pointer. The move then sets position and distance
        // together, as both describe the same motion.
        MoveMouse(from.x, from.y);
        Step();
        Press();
        Step();
        next.mouseDeltaX = to.x - from.x;
        next.mouseDeltaY = to.y - from.y;
        MoveMouse(to.x, to.y);
        Step();
        // The distance is cleared before the release frame; left in place, the same movement would
        // be fed in a second time.
        next.mouseDeltaX = next.mouseDeltaY = 0.0f;
        Release();
        Step();
    }
    const GraphNode& Node(uint32_t id) {
        // A missing node is recorded as a failure but does not end the test, since gtest's ASSERT
        // macros cannot be used in a function that returns a value. The static empty node gives
        // the returned reference something that outlives the call.
        const GraphNode* node = Editor().Document()->FindNode(id);
        EXPECT_NE(node, nullptr) << id;
        static const GraphNode none{};
        return node ? *node : none;
    }
};

void ExpectColour(const ui::Color& got, const ui::Color& want, const char* what) {
    EXPECT_FLOAT_EQ(got.r, want.r) << what;
    EXPECT_FLOAT_EQ(got.g, want.g) << what;
    EXPECT_FLOAT_EQ(got.b, want.b) << what;
    EXPECT_FLOAT_EQ(got.a, want.a) << what;
}

TEST_F(MaterialFunctionFrames, ANewFunctionShowsItsInterfaceAndBoxesAreAddedSelectedAndDragged) {
    EXPECT_EQ(frames::Console("editor.matfn open"), "opened (unsaved); 2 nodes, 0 links: 1 FunctionInput (60, 100); "
                                                    "2 FunctionOutput (420, 100);");
    Step();
    std::vector<ui::FillRoundedRectCmd> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Node positions are relative to a canvas whose origin is at (50, 82) on the display: the
    // input at (60, 100) is drawn at (110, 182) and the output at (420, 100) at (470, 182).
    EXPECT_FLOAT_EQ(boxes[0].rect.x, 110.0f);
    EXPECT_FLOAT_EQ(boxes[0].rect.y, 182.0f);
    EXPECT_FLOAT_EQ(boxes[1].rect.x, 470.0f);
    EXPECT_FLOAT_EQ(boxes[1].rect.y, 182.0f);
    ExpectColour(boxes[0].color, {0.30f, 0.55f, 0.30f, 1.0f}, "input");
    ExpectColour(boxes[1].color, {0.45f, 0.55f, 0.85f, 1.0f}, "output");
    const ui::TextCmd* title = FindText("FunctionInput");
    ASSERT_NE(title, nullptr);
    // The title sits 8 pixels in from the box's left and top edges: 110 + 8 and 182 + 8.
    EXPECT_FLOAT_EQ(title->position.x, 118.0f);
    EXPECT_FLOAT_EQ(title->position.y, 190.0f);
    EXPECT_NE(FindText("id=1"), nullptr);
    EXPECT_NE(FindText("id=2"), nullptr);
    EXPECT_NE(FindText("Material Function   (unsaved)"), nullptr) << "a new function is clean";

    // Two inputs at the same place: the later one is drawn on top.
    ASSERT_TRUE(ClickText("+ Input"));
    ASSERT_TRUE(ClickText("+ Input"));
    EXPECT_TRUE(Editor().IsDirty());
    // One more frame, so that the draw list read below includes the box made by the second click.
    Step();
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    // 170 is 50 + 120, so a node added by the button starts at (120, 100), which the console
    // listing further down confirms for nodes 3 and 4.
    EXPECT_FLOAT_EQ(boxes[3].rect.x, 170.0f);
    EXPECT_FLOAT_EQ(boxes[3].rect.y, 182.0f);
    EXPECT_NE(FindText("Material Function   (unsaved) *"), nullptr);

    // A press where box 1 and boxes 3 and 4 overlap takes the first in node order.
    Drag({200.0f, 200.0f}, {230.0f, 260.0f});
    // The press at (200, 200) is inside box 1 (x 110 to 270) and inside boxes 3 and 4 (x 170 to
    // 330). Node 1 wins although the others are drawn over it, and moves by the drag of (30, 60),
    // from (60, 100) to (90, 160).
    EXPECT_EQ(Editor().SelectedNode(), 1u);
    EXPECT_FLOAT_EQ(Node(1).position[0], 90.0f);
    EXPECT_FLOAT_EQ(Node(1).position[1], 160.0f);
    EXPECT_FLOAT_EQ(Node(3).position[0], 120.0f) << "only the selected box moves";
    // A press on empty canvas keeps the selection; a drag from there moves nothing.
    Drag({900.0f, 600.0f}, {950.0f, 650.0f});
    EXPECT_EQ(Editor().SelectedNode(), 1u);
    EXPECT_FLOAT_EQ(Node(1).position[0], 90.0f);
    Step();
    // Selection brightens red, green and blue by 1.4 and leaves alpha at 1. Index 0 is still node
    // 1, so selecting and moving a box does not change the drawing order.
    ExpectColour(Boxes()[0].color, {0.30f * 1.4f, 0.55f * 1.4f, 0.30f * 1.4f, 1.0f}, "selected input");
    EXPECT_EQ(frames::Console("editor.matfn nodes"),
              "4 nodes, 0 links: 1 FunctionInput (90, 160); 2 FunctionOutput (420, 100); 3 FunctionInput (120, 100); "
              "4 FunctionInput (120, 100);");

    // Closing with the moves unsaved asks first; "Don't Save" then closes.
    EXPECT_EQ(frames::Console("editor.matfn close").substr(0, 15), "unsaved changes");
    Step();
    // The close command only raises the question; the editor stays open until a button is chosen.
    EXPECT_TRUE(Editor().IsOpen());
    // The button is chosen by index, and the reply names it, so a change in the order of the
    // buttons shows up here.
    EXPECT_EQ(frames::Console("editor.confirm 2"), "pressing Don't Save");
    Step();
    Step();
    EXPECT_FALSE(Editor().IsOpen());
    EXPECT_EQ(FindText("FunctionInput"), nullptr) << "the level is back in front";
}

TEST_F(MaterialFunctionFrames, ADocumentIsReadBackWithItsLinksKindsPositionsAndFunctionReferences) {
    const std::string path = (root / "Blend.zorvmatfn").string();
    // Made elsewhere: links between pins, a call of another function.
    std::ofstream(path) << R"({"type": "materialFunction", "version": 1, "nodes": [
        {"id": 7, "type": "FunctionInput", "x": 0, "y": 0},
        {"id": 8, "type": "Constant", "x": 10, "y": 200, "value": [0.5, 0.25, 1, 1]},
        {"id": 9, "type": "Multiply", "x": 240, "y": 40},
        {"id": 10, "type": "FunctionCall", "x": 240, "y": 200, "function": "Assets/Fn/Tint.zorvmatfn"},
        {"id": 11, "type": "FunctionOutput", "x": 480, "y": 40}],
      "links": [{"from": 8, "fromPin": 0, "to": 9, "toPin": 0}]})";
    // Nodes are renumbered from 1 in file order, so the ids 7 to 11 become 1 to 5, and the link
    // from 8 to 9 has to follow its nodes to 2 and 3.
    EXPECT_EQ(frames::Console("editor.matfn open " + path),
              "opened " + path + "; 5 nodes, 1 links: 1 FunctionInput (0, 0); 2 Constant (10, 200); 3 Multiply (240, 40); "
              "4 FunctionCall (240, 200) -> Assets/Fn/Tint.zorvmatfn; 5 FunctionOutput (480, 40);");
    EXPECT_FALSE(Editor().IsDirty());
    Step();
    const std::vector<ui::FillRoundedRectCmd> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    ExpectColour(boxes[1].color, {0.40f, 0.45f, 0.55f, 1.0f}, "a kind outside the interface");
    ExpectColour(boxes[3].color, {0.55f, 0.45f, 0.20f, 1.0f}, "call");
    bool link = false;
    for (const ui::LineCmd& line : Lines()) {
        // The link leaves the middle of the constant's right edge, (50 + 10 + 160, 82 + 200 + 28)
        // = (220, 310), and ends at the middle of the multiply's left edge, (290, 150). 28 is half
        // the box height. Whole numbers this small are exact in a float, so plain equality works.
        link = link || (line.from.x == 50.0f + 10.0f + 160.0f && line.from.y == 82.0f + 200.0f + 28.0f &&
                        line.to.x == 50.0f + 240.0f && line.to.y == 82.0f + 40.0f + 28.0f && line.thickness == 2.0f);
    }
    EXPECT_TRUE(link) << "the link from the constant's right edge to the multiply's left edge";

    // Grabs the output box 20 pixels inside its corner and moves it by (20, -30), which takes the
    // node from (480, 40) to (500, 10).
    Drag({50.0f + 480.0f + 20.0f, 82.0f + 40.0f + 20.0f}, {50.0f + 500.0f + 20.0f, 82.0f + 10.0f + 20.0f});
    EXPECT_EQ(frames::Console("editor.matfn save"), "saved " + path);
    const json saved = json::parse(std::ifstream(path));
    EXPECT_EQ(saved["type"], "materialFunction");
    ASSERT_EQ(saved["links"].size(), 1u);
    // Opening the saved file again shows that only the dragged node changed; the call still names
    // its function.
    EXPECT_EQ(frames::Console("editor.matfn open " + path),
              "opened " + path + "; 5 nodes, 1 links: 1 FunctionInput (0, 0); 2 Constant (10, 200); 3 Multiply (240, 40); "
              "4 FunctionCall (240, 200) -> Assets/Fn/Tint.zorvmatfn; 5 FunctionOutput (500, 10);");
    // Read after the reopen, so the value has been through the file. 0.25 is exact in binary,
    // which allows an exact comparison.
    EXPECT_EQ(Editor().Document()->GetNodeData(2).value[1], 0.25f) << "a constant's value goes through unchanged";
}

TEST_F(MaterialFunctionFrames, AFileThatDoesNotReadOpensANewUntitledFunctionAndIsNeverWrittenOver) {
    struct Case {
        const char* name;
        std::string text;
        const char* cause;  // part of the base's log line
    };
    std::string tooMany = R"({"nodes": [)";
    // The bound is inclusive, so the text holds kMaxNodes + 1 entries, one more than is accepted.
    // The comma goes before each entry but the first, which keeps the JSON well formed and leaves
    // the count as the cause of refusal.
    for (size_t i = 0; i <= MaterialGraph::kMaxNodes; ++i) tooMany += std::string(i ? "," : "") + R"({"type": "FunctionInput"})";
    tooMany += "]}";
    const Case cases[] = {
        {"text.zorvmatfn", "not json at all", "parse failed for"},
        {"array.zorvmatfn", "[1, 2, 3]", "deserialize rejected"},
        {"types.zorvmatfn", R"({"nodes": [{"type": "FunctionInput", "x": "left"}]})", "node 0: \"x\" is not a number"},
        {"kind.zorvmatfn", R"({"nodes": [{"type": 12}]})", "\"type\" is not a string"},
        {"links.zorvmatfn", R"({"nodes": [], "links": [{"from": "a"}]})", "link 0"},
        {"many.zorvmatfn", tooMany, "more than 4096 nodes"},
        {"graph.zorvmatfn", R"({"graph": 5})", "\"nodes\" is missing"},
        {"value.zorvmatfn", R"({"nodes": [{"type": "Constant", "value": "red"}]})", "node 0: \"value\" is not four numbers"},
        {"deep.zorvmatfn", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 512 levels"},
    };
    std::vector<std::string> titles;
    // An empty string answers as a cancelled dialog. The callback holds a reference to the titles
    // list, so it has to be removed before the test returns.
    platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
        titles.push_back(title);
        return std::string();  // cancelled
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (root / c.name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the editor opens the file.
        std::ofstream(path) << c.text;
        // A fresh capture for each case, so a line logged for an earlier file cannot satisfy the
        // checks of this one.
        test::CapturedLog log;
        const std::string reply = frames::Console("editor.matfn open " + path);
        EXPECT_EQ(reply.rfind("not opened: " + path + ": ", 0), 0u) << reply;
        EXPECT_TRUE(log.Contains(c.cause)) << log.Dump();
        EXPECT_TRUE(log.Contains("AssetEditorScreen: failed to load '" + path + "', opening an untitled document"));
        // The 12 characters skipped are "not opened: ", so the status bar must give the same path
        // and reason as the console reply.
        EXPECT_EQ(app->StatusText(), "Not opened: " + reply.substr(12));
        EXPECT_EQ(frames::Console("editor.matfn nodes").substr(0, 13), "2 nodes, 0 li") << "the new function";
        // The edit gives the new function content of its own, so the save that follows has
        // something it could have written over the refused file.
        EXPECT_EQ(frames::Console("editor.matfn add output"), "added FunctionOutput node 3");
        const size_t asked = titles.size();
        EXPECT_EQ(frames::Console("editor.matfn save"), "not saved");
        EXPECT_EQ(titles.size(), asked + 1) << "an untitled function asks where to go";
        Step();
        // Binary mode keeps newline translation out of the byte-for-byte comparison.
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << "left as it was";
    }
    // A file over the size bound is refused unread (sparse: it takes no room).
    const std::string huge = (root / "huge.zorvmatfn").string();
    std::ofstream(huge) << "{";
    // One byte over 64 MiB, or 67108865 bytes. The file has to exist before it can be resized,
    // hence the single character written first.
    frames::fs::resize_file(huge, (64ull << 20) + 1);
    test::CapturedLog log;
    EXPECT_EQ(frames::Console("editor.matfn open " + huge).rfind("not opened: " + huge + ": ", 0), 0u);
    EXPECT_TRUE(log.Contains("cannot open '" + huge + "' for read")) << log.Dump();
    EXPECT_EQ(frames::fs::file_size(huge), (64ull << 20) + 1);
    platform::SetFileDialogAnswer({});
    EXPECT_EQ(titles.front(), "Save Material Function");
}

TEST_F(MaterialFunctionFrames, ANewMaterialFunctionAssetIsAFunctionDocumentOpenInItsEditor) {
    int index = -1;
    // The kind is looked up by its display name, so its place in the list may change. Comparing
    // through a string_view compares the characters rather than addresses.
    const auto kinds = GetNewAssetKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].displayName == std::string_view("Material Function")) index = static_cast<int>(i);
    // Stops here when the name is not found, since -1 cast to size_t would index far past the
    // list.
    ASSERT_GE(index, 0);
    EXPECT_EQ(kinds[static_cast<size_t>(index)].extension, std::string_view(".zorvmatfn"));
    const std::string folder = (root / "Assets").string();
    const std::string path = CreateNewAsset(app->Context(), index, folder);
    EXPECT_EQ(path, folder + "/NewMaterialFunction.zorvmatfn");
    EXPECT_TRUE(Editor().IsOpen());
    EXPECT_EQ(Editor().Path(), path);
    EXPECT_FALSE(Editor().IsDirty());
    // The test never calls save: creating the asset has already written the file, with the same
    // two interface nodes an untitled function starts with.
    const json saved = json::parse(std::ifstream(path));
    EXPECT_EQ(saved["type"], "materialFunction");
    ASSERT_EQ(saved["nodes"].size(), 2u);
    EXPECT_EQ(saved["nodes"][0]["type"], "FunctionInput");
    EXPECT_EQ(saved["nodes"][1]["type"], "FunctionOutput");
    Step();
    EXPECT_NE(FindHeader("Material Function", path), nullptr) << "in front of the level";
}

}  // namespace
}  // namespace zorv::editor
