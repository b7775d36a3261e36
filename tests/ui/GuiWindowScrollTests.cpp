// The wheel over windows and their child regions: it goes to the innermost
// region under the mouse that can scroll, a window scrolls only when asked
// to, and no scroll runs past the content.

#include <string>

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

enum class Inner { None, Long, Short };

class WheelScroll : public GuiFrames {
protected:
    float windowTop = 0.0f, childTop = 0.0f, lastBottom = 0.0f;  // screen y of "line 0", "child 0", below "line 39"

    // A 300 x 200 window of 40 lines, with a child region at its top when asked.
    void Frame(int flags, Inner inner) {
        GuiFrames::Frame([&] {
            gui.Begin("W", {0, 0, 300, 200}, 1 | 2 | flags);
            if (inner != Inner::None) {
                gui.BeginChild("C", {200, 80});
                const int lines = inner == Inner::Long ? 30 : 2;
                for (int i = 0; i < lines; ++i) gui.Text("child " + std::to_string(i));
                gui.EndChild();
            }
            for (int i = 0; i < 40; ++i) gui.Text("line " + std::to_string(i));
            gui.End();
        });
        const TextCmd* first = FindText("line 0");
        const TextCmd* last = FindText("line 39");
        const TextCmd* child = FindText("child 0");
        windowTop = first ? first->position.y : 0.0f;
        lastBottom = last ? last->position.y + last->size : 0.0f;
        childTop = child ? child->position.y : 0.0f;
    }
    // One wheel notch batch, then frames enough for the eased scroll to arrive.
    void Wheel(int flags, Inner inner, float amount) {
        next.mouseWheel = amount;
        Frame(flags, inner);
        next.mouseWheel = 0.0f;
        for (int i = 0; i < 80; ++i) Frame(flags, inner);
    }
};

TEST_F(WheelScroll, TheWheelGoesToTheInnermostRegionThatCanScroll) {
    const struct {
        const char* name;
        int flags;
        Inner inner;
        float mouseY;
        bool windowMoves, childMoves;
    } cases[] = {
        {"a plain window keeps still", 0, Inner::None, 150.0f, false, false},
        {"a scrolling window moves", Gui::kWindowScrolls, Inner::None, 150.0f, true, false},
        {"the child under the mouse takes the wheel", Gui::kWindowScrolls, Inner::Long, 40.0f, false, true},
        {"below the child the window takes it", Gui::kWindowScrolls, Inner::Long, 150.0f, true, false},
        {"a child that cannot scroll leaves it to the window", Gui::kWindowScrolls, Inner::Short, 40.0f, true, false},
        {"a child in a plain window still scrolls", 0, Inner::Long, 40.0f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui.childScroll.clear();
        gui.scrollTargets.clear();
        gui.scrollRanges.clear();
        MoveMouse(100.0f, c.mouseY);
        Frame(c.flags, c.inner);
        Frame(c.flags, c.inner);
        // The child's lines move in the window only when the child itself scrolls.
        const float window = windowTop, child = childTop - windowTop;
        Wheel(c.flags, c.inner, -2.0f);
        EXPECT_EQ(windowTop < window - 1.0f, c.windowMoves) << window << " -> " << windowTop;
        EXPECT_EQ(childTop - windowTop < child - 1.0f, c.childMoves) << child << " -> " << childTop - windowTop;
    }
}

TEST_F(WheelScroll, AWindowScrollsNoFurtherThanItsContentAndNotWithTheMouseOutside) {
    MoveMouse(100.0f, 150.0f);
    Frame(Gui::kWindowScrolls, Inner::None);
    Wheel(Gui::kWindowScrolls, Inner::None, -100.0f);
    EXPECT_LE(lastBottom, 200.0f + 1.0f) << "the last line reaches the bottom";
    EXPECT_GT(lastBottom, 200.0f - 3.0f * gui.style.fontSize) << "and no further";
    const float bottom = lastBottom;
    MoveMouse(400.0f, 150.0f);
    Wheel(Gui::kWindowScrolls, Inner::None, 3.0f);
    EXPECT_FLOAT_EQ(lastBottom, bottom) << "the wheel outside the window";
    MoveMouse(100.0f, 150.0f);
    Wheel(Gui::kWindowScrolls, Inner::None, 100.0f);
    EXPECT_GT(windowTop, 0.0f) << "back at the top, not above it";
    EXPECT_LT(windowTop, 20.0f);
}

// A region whose lines scroll sideways keeps a line longer than itself whole, out of
// view at the clip (marked so), and brings its end into view by the bar along its
// bottom, which keeps its own room under the last line.
TEST_F(GuiFrames, ARegionThatScrollsSidewaysBringsALongLinesEndIntoViewByItsBottomBar) {
    const std::string longLine = "start " + std::string(80, 'x') + " end";
    const float regionW = 200.0f, regionH = 100.0f;
    const Rect* clip = nullptr;
    bool scrollsMarked = false;
    auto frame = [&](bool sideways, const std::string& line) {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 300}, 1 | 2);
            gui.BeginChild("S", {regionW, regionH}, true, sideways);
            for (int i = 0; i < 2; ++i) gui.Text(line);
            gui.EndChild();
            gui.Text("below");
            gui.End();
        });
        clip = nullptr;
        for (const DrawCommand& c : gui.drawList.commands)
            if (c.Kind() == DrawCommandKind::PushClip && c.As<PushClipCmd>().rect.w == regionW) {
                clip = &c.As<PushClipCmd>().rect;
                scrollsMarked = c.As<PushClipCmd>().scrolls != 0;
            }
    };
    const struct {
        const char* name;
        bool sideways;
        std::string line;
        bool bar;
    } cases[] = {
        {"a plain region wraps it, unmarked", false, longLine, false},
        {"lines that fit need no bar", true, "short", false},
        {"a long line gets the bar", true, longLine, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame(c.sideways, c.line);
        frame(c.sideways, c.line);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(scrollsMarked, c.sideways);
        EXPECT_FLOAT_EQ(clip->h, c.bar ? regionH - gui.style.scrollbarWidth : regionH) << "the bar's room under the lines";
        if (c.sideways) {
            ASSERT_NE(FindText(c.line), nullptr) << "drawn whole, not elided";
        } else {
            // Broken at its spaces into lines of the region's width, the last ending the line.
            for (const TextCmd* t : DrawnLines()) EXPECT_NE(t->text, c.line) << "not drawn on one line";
            const float room = regionW - 2.0f * gui.style.windowPaddingX;
            std::string joined;
            float firstY = -1.0f, lastY = -1.0f;
            for (const TextCmd* t : DrawnLines()) {
                if (t->owner.w != room) continue;
                EXPECT_LE(gui.CalcTextSize(t->text).x, room + 0.5f) << t->text;
                if (firstY < 0.0f) firstY = t->position.y;
                lastY = t->position.y;
                joined += JoinsAfter(*t) + t->text;
                if (joined == c.line) break;
            }
            EXPECT_EQ(joined, c.line) << "its lines join to the whole line";
            EXPECT_GT(lastY, firstY);
        }
        ASSERT_NE(FindText("below"), nullptr);
        EXPECT_GE(FindText("below")->position.y, clip->y + regionH) << "the region keeps its height in its window";
    }

    // Dragging the thumb to the far right brings the line's end to the region's right edge.
    const Rect region = *clip;
    const float startX = FindText(longLine)->position.x;
    const float lineWidth = gui.CalcTextSize(longLine).x;
    EXPECT_GT(startX + lineWidth, region.x + regionW) << "the end starts out of view";
    const float barY = region.y + region.h + gui.style.scrollbarWidth / 2.0f;
    MoveMouse(region.x + 4.0f, barY);
    Press();
    frame(true, longLine);
    MoveMouse(region.x + 4.0f + 2.0f * regionW, barY);
    frame(true, longLine);
    Release();
    frame(true, longLine);
    const float endX = FindText(longLine)->position.x + lineWidth;
    EXPECT_LE(endX, region.x + regionW + 0.5f) << "the end is in view";
    EXPECT_GT(endX, region.x + regionW - 2.0f * gui.style.windowPaddingX) << "and the scroll stops there";
    // Clicking the track's left end scrolls back to the line's start.
    MoveMouse(region.x + 1.0f, barY);
    Press();
    frame(true, longLine);
    Release();
    frame(true, longLine);
    EXPECT_FLOAT_EQ(FindText(longLine)->position.x, startX);
}

}  // namespace
}  // namespace zorv::ui::test
