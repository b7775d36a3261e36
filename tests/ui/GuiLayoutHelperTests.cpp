// Splitters, captioned separators, groups, the list clipper and the hover box.

#include "ui/ListClipper.h"

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

// Runs widgets in scripted frames and checks the positions, sizes and draw commands they leave
// behind. A test sets the mouse input for the coming frame, then calls Frame with a lambda that
// draws the window; input set after that call counts only for a later frame. Values that belong to
// an open window, such as its cursor, are read inside the lambda, while item rectangles and flags
// are copied to locals and checked afterwards. GoogleTest builds a fresh fixture for each test, so
// a changed style or scale needs no restoring.
TEST_F(GuiFrames, ASplitterMovesBothPanesOnlyWhileBothKeepTheirMinimum) {
    float a = 100.0f, b = 200.0f;
    bool dragging = false;
    // The panes are captured by reference, so a size the splitter writes in one frame is its
    // starting size in the next.
    auto frame = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 300}, 1 | 2);
            dragging = gui.Splitter(true, 4.0f, &a, &b, 50.0f, 50.0f);
            gui.End();
        });
    };
    MoveMouse(102, 50);
    Press();
    frame();
    next.mouseDown[0] = 1;
    // 100 - 60 = 40 is under the minimum of 50. The move is refused whole, not cut short at 50,
    // yet the drag stays active.
    next.mouseDeltaX = -60.0f;
    frame();
    EXPECT_TRUE(dragging);
    EXPECT_FLOAT_EQ(a, 100.0f) << "the move would break the first minimum";
    EXPECT_FLOAT_EQ(b, 200.0f);
    // 100 - 40 = 60 and 200 + 40 = 240: both panes pass their minimum, and their sum stays 300.
    next.mouseDeltaX = -40.0f;
    frame();
    EXPECT_FLOAT_EQ(a, 60.0f);
    EXPECT_FLOAT_EQ(b, 240.0f);
    Release();
    frame();
    EXPECT_FALSE(dragging) << "the release ends it in the same frame";
}

TEST_F(GuiFrames, SeparatorTextGroupsAndTheHoverBox) {
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 300}, 1 | 2);
        const size_t before = gui.drawList.commands.size();
        const float y = gui.CurrentWindow().cursorY;
        gui.SeparatorText("");
        EXPECT_EQ(gui.drawList.commands.size(), before + 1) << "one full-width line";
        EXPECT_FLOAT_EQ(gui.CurrentWindow().cursorY, y + 9.0f);
        // Taken after the separator, so that a change seen below can come only from EndGroup.
        const uint32_t last = gui.lastItemId;
        gui.EndGroup();  // without BeginGroup: nothing
        EXPECT_EQ(gui.lastItemId, last);
        gui.End();
    });
    MoveMouse(50, 20);
    Press();
    bool clicked = false;
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 300}, 1 | 2);
        gui.BeginGroup();
        gui.Text("Project");
        gui.TextDisabled("/home/me/project");
        gui.EndGroup();
        // Asked after EndGroup, so the click is tested against the group as one item, not just
        // against the last text in it.
        clicked = gui.IsItemClicked();
        gui.End();
    });
    EXPECT_TRUE(clicked);

    // At the far corner a box drawn beyond the mouse would leave the display, so this forces it
    // back inside.
    MoveMouse(width, height);
    Frame([&] {
        gui.BeginHoverBox();
        const WindowFrame& w = gui.CurrentWindow();
        // The window's x is where its content starts; taking the padding off gives the box's outer
        // edge, 800 - 204 = 596. The top is 600 - 154 = 446 in the same way.
        EXPECT_FLOAT_EQ(w.x - gui.style.windowPaddingX, width - 204.0f);
        EXPECT_FLOAT_EQ(w.y - gui.style.windowPaddingY, height - 154.0f);
        gui.EndHoverBox();
        // One entry stays on the stack even with no window begun, so 1 means that the hover box
        // removed its own.
        EXPECT_EQ(gui.windowStack.size(), 1u);
    });
}

TEST_F(GuiFrames, AListClipperLaysOutOnlyTheVisibleRows) {
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 200}, 1 | 2);
        WindowFrame& w = gui.CurrentWindow();
        // Must be set before the clipper begins, which picks its rows from it. 390 / 20 = 19.5
        // rounds down to first row 19; (390 + 200) / 20 = 29.5 rounds up to 30, the end, which is
        // itself not drawn. Rows cut by either edge are thus included.
        w.scrollY = 390.0f;
        const float top = w.cursorY;
        ListClipper clipper{1000, 20.0f};
        clipper.Begin(gui);
        EXPECT_EQ(clipper.displayStart, 19);
        EXPECT_EQ(clipper.displayEnd, 30);
        EXPECT_FLOAT_EQ(w.cursorY, top + 19.0f * 20.0f);
        // Rows 19 to 29 are 11 rows. End then moves the cursor past the full 1000, so the content
        // height is the same as if each row had been laid out.
        w.cursorY += 11.0f * 20.0f;  // the caller's rows
        clipper.End(gui);
        EXPECT_FLOAT_EQ(w.cursorY, top + 1000.0f * 20.0f);

        // A row height of zero gives no row count to divide out: the range stays empty and the
        // cursor does not move.
        ListClipper flat{10, 0.0f};
        const float y = w.cursorY;
        flat.Begin(gui);
        flat.End(gui);
        EXPECT_EQ(flat.displayEnd, 0);
        EXPECT_FLOAT_EQ(w.cursorY, y);
        gui.End();
    });
}

}  // namespace
}  // namespace zorv::ui::test

namespace zorv::ui::test {
namespace {

// A row that runs out of room in a narrow window goes on below everything on it; a set column keeps its
// place; a checkbox's long label goes on in lines beside its box; a width given at UI scale 1 grows with
// the scale as far as the words need.
TEST_F(GuiFrames, ARowTooWideForItsWindowGoesOnBelowItsTallestItem) {
    Rect three, fourth, column, hidden, box, after, sized;
    const float windowW = 220.0f;
    Frame([&] {
        gui.Begin("W", {0, 0, windowW, 400}, 1 | 2);
        gui.Button("One");
        gui.SameLine();
        // Much taller than the buttons beside it, so a wrap that cleared only the last item's
        // height would land on top of it.
        gui.SizedButton("Three", {60.0f, 60.0f});
        three = gui.lastItemRect;
        gui.SameLine();
        gui.Button("A fourth one");
        fourth = gui.lastItemRect;
        gui.Text("Label");
        // Past the padding but inside the window's edge: the caller's column holds.
        gui.SameLineAt(windowW - 4.0f - (gui.CalcTextSize("Col").x + 2.0f * gui.style.framePaddingX));
        gui.Button("Col");
        column = gui.lastItemRect;
        // Past the edge whole: it would not be seen at all, so it starts the next line.
        gui.SameLineAt(windowW + 10.0f);
        gui.Button("Hidden");
        hidden = gui.lastItemRect;
        bool on = false;
        gui.Checkbox("Stream the cells while the game runs", &on);
        box = gui.lastItemRect;
        gui.Text("after");
        after = gui.lastItemRect;
        gui.End();
    });
    const float left = gui.style.windowPaddingX, right = windowW - gui.style.windowPaddingX;
    EXPECT_FLOAT_EQ(fourth.x, left) << "the item that did not fit starts the next line";
    EXPECT_GE(fourth.y, three.y + three.h) << "below the row's tallest item";
    EXPECT_FLOAT_EQ(column.x + column.w, windowW - 4.0f) << "a set column is the caller's place";
    EXPECT_FLOAT_EQ(hidden.x, left);
    EXPECT_GE(hidden.y, column.y + column.h);
    EXPECT_LE(box.x + box.w, right + 0.5f);
    EXPECT_GT(box.h, gui.style.frameHeight) << "the label took more than one line";
    EXPECT_GE(after.y, box.y + box.h);
    std::string label;
    // Gathers the label from the text drawn within the checkbox's height and right of its left
    // edge, with the joins between lines put back. Equality then shows that wrapping neither lost
    // nor repeated a word.
    for (const TextCmd* t : DrawnLines()) {
        if (t->position.y < box.y || t->position.y >= box.y + box.h || t->position.x <= box.x) continue;
        label += JoinsAfter(*t) + t->text;
    }
    EXPECT_EQ(label, "Stream the cells while the game runs");

    for (const float scale : {1.0f, 2.0f}) {
        gui.uiScale = scale;
        // The font size is set along with the scale, before the frame, so the words are measured
        // at the size they are drawn.
        gui.style.fontSize = 14.0f * scale;
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 400}, 1 | 2);
            gui.SizedButton("Clear", {30.0f, 22.0f});
            sized = gui.lastItemRect;
            gui.End();
        });
        const float needed = gui.CalcTextSize("Clear").x + 2.0f * gui.style.framePaddingX;
        // The smaller of two widths: the given 30 scaled, so 30 and then 60, or the label plus its
        // padding on both sides.
        EXPECT_FLOAT_EQ(sized.w, std::min(needed, 30.0f * scale)) << "scale " << scale;
    }
}

}  // namespace
}  // namespace zorv::ui::test
