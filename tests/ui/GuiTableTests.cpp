// Tables, tab bars, tree nodes and drag and drop under scripted frames.

#include <cstring>

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

// Extends the scripted frames with a window of fixed size, so that expected column edges and
// pointer positions can be worked out by hand, and with a count of plain fills by colour.
class GuiTables : public GuiFrames {
protected:
    template <typename F>
    void InWindow(F&& body) {
        // Frame calls the lambda before it returns, so `body` may write to the caller's locals by
        // reference. A test reads those locals, and the draw list, once InWindow is back.
        Frame([&] {
            gui.Begin("W", {0, 0, 316, 400}, 1 | 2);  // table width 300 at x = 8
            body();
            gui.End();
        });
    }
    // Counts in the draw list of the last frame run, so call it after InWindow and before the next
    // frame. The four channels must match exactly, and rounded fills are not counted.
    int CountFills(const Color& c) const {
        int n = 0;
        for (const auto& cmd : gui.drawList.commands) {
            if (cmd.Kind() != DrawCommandKind::FillRect) continue;
            const Color& f = cmd.As<FillRectCmd>().color;
            n += f.r == c.r && f.g == c.g && f.b == c.b && f.a == c.a;
        }
        return n;
    }
};

TEST_F(GuiTables, StretchedColumnsShareWhatFixedOnesLeaveAndCellsStopAtTheLastColumn) {
    InWindow([&] {
        // A failed ASSERT inside a lambda leaves only that lambda: End and EndFrame still run, and
        // so does the fill count after InWindow.
        ASSERT_TRUE(gui.BeginTable("t", 3, 0x10 | 2));
        gui.TableColumn("Name", 1, 60.0f);
        gui.TableColumn("Value");
        gui.TableColumn("Kind");
        // The widths are read before any row exists, so the TableColumn calls alone must settle
        // them. Of 300 pixels the first column takes 60, and the other two share 240 as 120 each,
        // starting at 8 + 60 = 68 and 68 + 120 = 188.
        const TableState& t = gui.tableStack.back();
        EXPECT_FLOAT_EQ(t.columns[1].width, 120.0f);
        EXPECT_FLOAT_EQ(t.columns[1].x, 8.0f + 60.0f);
        EXPECT_FLOAT_EQ(t.columns[2].x, 8.0f + 180.0f);
        gui.TableHeaderRow();
        for (int row = 0; row < 5; ++row) {
            gui.TableNextRow();
            for (int c = 0; c < 3; ++c) {
                ASSERT_TRUE(gui.TableNextCell());
                gui.Text("x");
            }
            const float y = gui.tableStack.back().rowY;
            // A cell too many is refused without wrapping: rowY stays the same, so the surplus
            // call cannot start a row and upset the shading count below.
            EXPECT_FALSE(gui.TableNextCell()) << "a fourth cell";
            EXPECT_FLOAT_EQ(gui.tableStack.back().rowY, y);
        }
        gui.EndTable();
        // A table without columns does not begin, so it gets no EndTable.
        EXPECT_FALSE(gui.BeginTable("none", 0));
    });
    // Rows 1, 3 and 5 are shaded.
    EXPECT_EQ(CountFills(gui.style[StyleColor::TableRowBgAlt]), 3);
}

TEST_F(GuiTables, HeaderBordersResizeNoNarrowerThanThirtyAndSortClicksFlip) {
    float widthA = 0.0f;
    TableSortSpec spec;
    auto table = [&] {
        InWindow([&] {
            gui.BeginTable("t", 2, 4 | 0x20);
            gui.TableColumn("A");
            gui.TableColumn("B");
            gui.TableHeaderRow();
            // Read after the header row, which already applies this frame's drag: the move to 178
            // gives 150 + 20 = 170 in the very frame it arrives.
            widthA = gui.tableStack.back().columns[0].width;
            // The spec is copied, with a default one for null, so the checks outside the frame do
            // not depend on the returned pointer.
            spec = gui.TableGetSortSpecs() ? *gui.TableGetSortSpecs() : TableSortSpec{};
            gui.EndTable();
        });
    };
    // The border between A and B sits at 8 + 150.
    MoveMouse(158, 10);
    Press();
    table();
    // Frame clears only the press edge, so from here on the button counts as held and not as
    // pressed anew.
    next.mouseDown[0] = 1;
    MoveMouse(178, 10);
    table();
    EXPECT_FLOAT_EQ(widthA, 170.0f);
    MoveMouse(30, 10);  // A would fall to 22 pixels: the border stays
    table();
    // The refused move leaves the last accepted width; the column is not pulled to a minimum.
    EXPECT_FLOAT_EQ(widthA, 170.0f);
    Release();
    table();
    EXPECT_EQ(gui.columnResizeId, 0u);
    EXPECT_FLOAT_EQ(widthA, 170.0f) << "a resized column keeps its width in later frames";

    // Emptied so that the clicks below start with no stored sort, whatever the drag on the header
    // left behind.
    gui.sortStates.clear();
    MoveMouse(40, 10);
    Press();
    table();
    Release();
    table();
    EXPECT_EQ(spec.column, 0);
    EXPECT_EQ(spec.direction, 1);
    Press();
    table();
    Release();
    table();
    EXPECT_EQ(spec.direction, 2) << "the same column again flips";
    // A now ends at 8 + 170 = 178, so 250 lies in B. The press frame alone changes the spec, and a
    // new column starts again at direction 1.
    MoveMouse(250, 10);
    Press();
    table();
    EXPECT_EQ(spec.column, 1);
    EXPECT_EQ(spec.direction, 1);
}

TEST_F(GuiTables, TabsSelectCloseAndShowTheSelectedContentEvenWhenItDoesNotFit) {
    bool open = true;
    bool first = false, second = false, far = false;
    auto bar = [&](int farFlags) {
        Frame([&] {
            gui.Begin("W", {0, 0, 316, 400}, 1);
            gui.BeginTabBar("bar");
            first = gui.BeginTabItem("First");
            if (first) gui.EndTabItem();
            second = gui.BeginTabItem("Second", &open);
            if (second) gui.EndTabItem();
            far = gui.BeginTabItem("A tab with a long name that does not fit in the bar", nullptr, farFlags);
            if (far) gui.EndTabItem();
            gui.EndTabBar();
            gui.End();
        });
    };
    bar(0);
    EXPECT_TRUE(first) << "the first tab is selected by default";
    EXPECT_FALSE(second);
    // A tab is its text plus 20 pixels; the first starts 2 pixels in, with 1 pixel between tabs. A
    // text 30 wide would give a tab of 50 and put the second at 2 + 50 + 1 = 53.
    const float firstW = gui.font->MeasureText("First", gui.style.smallFontSize).x + 20.0f;
    const float secondX = 2.0f + firstW + 1.0f;
    MoveMouse(secondX + 10.0f, 10);
    Press();
    bar(0);
    // Tabs are answered in the order they are submitted: First has already returned true when
    // Second sees the click, so only the next frame shows one alone.
    EXPECT_TRUE(first) << "in the frame of the click both return true";
    EXPECT_TRUE(second);
    Release();
    bar(0);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // The close cross sets the bool; the tab stays selected while submitted.
    const float secondW = gui.font->MeasureText("Second", gui.style.smallFontSize).x + 20.0f + 18.0f;
    // The closable tab is 18 pixels wider for its cross. This point lies 14 pixels left of the
    // tab's right end, inside that extra room.
    MoveMouse(secondX + secondW - 18.0f - 2.0f + 6.0f, 15);
    Press();
    bar(0);
    Release();
    // Release only prepares the input of the next frame, so the press alone has cleared the bool.
    EXPECT_FALSE(open);
    EXPECT_TRUE(second);
    // A tab past the bar's end is not drawn, but selected it shows its content.
    bar(1);
    EXPECT_TRUE(far);
    bool drawn = false;
    // rfind from position 0 tests for a prefix, so a label cut short would count as drawn too.
    for (const TextCmd* t : Texts()) drawn = drawn || t->text.rfind("A tab", 0) == 0;
    EXPECT_FALSE(drawn);
}

TEST_F(GuiTables, TreeNodesRememberTheirStateAndLeavesNeverOpen) {
    // Both start at the opposite of what the first frame must return, so a value left unwritten
    // fails.
    bool open = false, leaf = true;
    auto tree = [&](int flags) {
        InWindow([&] {
            open = gui.TreeNode("Root", flags);
            if (open) gui.TreePop();
            leaf = gui.TreeNode("Leaf", 2);
        });
    };
    tree(1);
    EXPECT_TRUE(open) << "flag 1 opens it the first time";
    EXPECT_FALSE(leaf);
    tree(0);
    EXPECT_TRUE(open) << "afterwards the stored state wins";
    MoveMouse(40, 15);
    Press();
    tree(0);
    Release();
    tree(0);
    EXPECT_FALSE(open);
    // Set between frames, the request has to survive NewFrame and the window's Begin until Root,
    // the first tree node, takes it over its stored closed state.
    gui.SetNextItemOpen(true);
    tree(0);
    EXPECT_TRUE(open);
    // A leaf draws no arrow: only the root's two chevron lines exist.
    int lines = 0;
    for (const auto& c : gui.drawList.commands) lines += c.Kind() == DrawCommandKind::Line;
    EXPECT_EQ(lines, 2);
}

TEST_F(GuiTables, ADragCarriesItsTypedPayloadToATargetOfTheSameType) {
    const char path[] = "Content/rock.zmsh";
    const DragDropPayload* asset = nullptr;
    const DragDropPayload* other = nullptr;
    std::string delivered;
    uint32_t deliveredSize = 0;
    auto frame = [&] {
        InWindow([&] {
            (void)gui.Button("Source");
            // Source and target both attach to the item submitted just before them, so nothing may
            // come between the button and this call.
            if (gui.BeginDragDropSource()) {
                gui.SetDragDropPayload("ASSET", path, sizeof(path));
                gui.EndDragDropSource();
            }
            gui.Dummy({0, 40});
            (void)gui.SizedButton("Target", {200, 40});
            if (gui.BeginDragDropTarget()) {
                // Asking for the wrong type first shows that a mismatch yields null and does not
                // use up the payload for the next call.
                other = gui.AcceptDragDropPayload("TEXTURE");
                asset = gui.AcceptDragDropPayload("ASSET");
                if (asset) {
                    // The payload lives until the frame ends.
                    delivered = reinterpret_cast<const char*>(asset->data);
                    deliveredSize = asset->size;
                }
                gui.EndDragDropTarget();
            }
        });
    };
    const auto preview = [&] {
        bool shown = false;
        for (const TextCmd* t : Texts()) shown = shown || t->text == "[ASSET]";
        return shown;
    };
    MoveMouse(20, 15);
    Press();
    frame();
    // A press held still, or within a hand's tremor of where it went down, is drawn as a click.
    EXPECT_FALSE(gui.dragActive) << "a press alone started a drag";
    next.mouseDown[0] = 1;
    // Two pixels right and one down from the press at (20, 15) is still a click; the later move to
    // (50, 90) is a drag.
    MoveMouse(22, 16);
    frame();
    EXPECT_FALSE(gui.dragActive) << "a tremor of the held press started a drag";
    EXPECT_FALSE(preview());
    MoveMouse(50, 90);
    frame();
    EXPECT_TRUE(gui.dragActive) << "moving the held press away did not drag";
    EXPECT_EQ(asset, nullptr) << "not before the release";
    EXPECT_TRUE(preview());
    Release();
    frame();
    EXPECT_EQ(other, nullptr);
    // After the frame the pointer is only compared with null, never read through. The text was
    // copied inside the frame, relying on the zero that sizeof(path) includes: 17 characters and
    // the zero make 18 bytes.
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(delivered, path);
    EXPECT_EQ(deliveredSize, sizeof(path));
    EXPECT_FALSE(gui.dragActive) << "the release ends the drag";
    EXPECT_TRUE(gui.payloadBytes.empty());
}

}  // namespace
}  // namespace zorv::ui::test
