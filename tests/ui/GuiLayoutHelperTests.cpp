// Splitters, captioned separators, groups, the list clipper and the hover box.

#include "ui/ListClipper.h"

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

TEST_F(GuiFrames, ASplitterMovesBothPanesOnlyWhileBothKeepTheirMinimum) {
    float a = 100.0f, b = 200.0f;
    bool dragging = false;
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
    next.mouseDeltaX = -60.0f;
    frame();
    EXPECT_TRUE(dragging);
    EXPECT_FLOAT_EQ(a, 100.0f) << "the move would break the first minimum";
    EXPECT_FLOAT_EQ(b, 200.0f);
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
        clicked = gui.IsItemClicked();
        gui.End();
    });
    EXPECT_TRUE(clicked);

    MoveMouse(width, height);
    Frame([&] {
        gui.BeginHoverBox();
        const WindowFrame& w = gui.CurrentWindow();
        EXPECT_FLOAT_EQ(w.x - gui.style.windowPaddingX, width - 204.0f);
        EXPECT_FLOAT_EQ(w.y - gui.style.windowPaddingY, height - 154.0f);
        gui.EndHoverBox();
        EXPECT_EQ(gui.windowStack.size(), 1u);
    });
}

TEST_F(GuiFrames, AListClipperLaysOutOnlyTheVisibleRows) {
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 200}, 1 | 2);
        WindowFrame& w = gui.CurrentWindow();
        w.scrollY = 390.0f;
        const float top = w.cursorY;
        ListClipper clipper{1000, 20.0f};
        clipper.Begin(gui);
        EXPECT_EQ(clipper.displayStart, 19);
        EXPECT_EQ(clipper.displayEnd, 30);
        EXPECT_FLOAT_EQ(w.cursorY, top + 19.0f * 20.0f);
        w.cursorY += 11.0f * 20.0f;  // the caller's rows
        clipper.End(gui);
        EXPECT_FLOAT_EQ(w.cursorY, top + 1000.0f * 20.0f);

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
