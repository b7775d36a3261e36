/*
 * Drives windows, child regions, scrollbars and tooltips through whole frames and checks the state
 * and draw commands they leave behind. A test sets the mouse or wheel first and then runs its
 * widget calls inside Frame, so an input takes effect in the frame that follows it. Scroll
 * positions live in gui.childScroll and the goals they ease towards in gui.scrollTargets, both
 * keyed by the id GetId gives for the child's label. Two tests write to that state by hand between
 * frames, and the next frame has to cope with what it finds there.
 */
#include <gtest/gtest.h>

#include "GuiTestFixture.h"

using namespace zorv::ui;
using zorv::ui::test::GuiFrames;

namespace {
int CountKind(const Gui& gui, DrawCommandKind kind) {
    int n = 0;
    for (auto& c : gui.drawList.commands) n += c.Kind() == kind;
    return n;
}
}  // namespace

TEST_F(GuiFrames, WindowLaysOutInsideTitleBarAndClips) {
    Frame([&] {
        gui.Begin("Panel##p", {100, 50, 300, 200});
        gui.Dummy({10, 10});
        EXPECT_EQ(gui.lastItemRect.x, 108.0f);
        EXPECT_EQ(gui.lastItemRect.y, 50.0f + 30.0f + 5.0f);
        gui.End();
        // With flags 1 | 8 the first item starts at the window's very top, without the 30 pixel
        // title bar or the 5 pixel gap, while the 8 pixels on the left remain.
        gui.Begin("Bare", {0, 0, 100, 100}, 1 | 8);
        gui.Dummy({10, 10});
        EXPECT_EQ(gui.lastItemRect.x, 8.0f);
        EXPECT_EQ(gui.lastItemRect.y, 0.0f);
        gui.End();
        gui.End();  // root stays
        EXPECT_EQ(gui.windowStack.size(), 1u);
    });
    // "X##p" and "Panel##p" share an id because the part after ## decides it; the label kept for
    // the item is the part before it.
    EXPECT_EQ(gui.GetItemLabel(gui.GetId("X##p")), "Panel");
    const auto& cmds = gui.drawList.commands;
    ASSERT_EQ(cmds[0].Kind(), DrawCommandKind::FillRect);
    bool clipFound = false;
    for (auto& c : cmds) {
        if (c.Kind() != DrawCommandKind::PushClip) continue;
        // The first clip pushed belongs to Panel and leaves out its title bar: 50 + 30 = 80 for
        // the top, 200 - 30 = 170 for the height.
        const Rect r = c.As<PushClipCmd>().rect;
        EXPECT_EQ(r.y, 80.0f);
        EXPECT_EQ(r.h, 170.0f);
        EXPECT_EQ(c.As<PushClipCmd>().replace, 0u);
        clipFound = true;
        break;
    }
    EXPECT_TRUE(clipFound);
    EXPECT_EQ(CountKind(gui, DrawCommandKind::PushClip), 2);
    EXPECT_EQ(CountKind(gui, DrawCommandKind::PopClip), 3);
}

TEST_F(GuiFrames, ChildSizeAndWheelEasing) {
    MoveMouse(50, 50);
    float target = -1.0f;
    auto ui = [&] {
        gui.Begin("W", {0, 0, 400, 400}, 1 | 8);
        // A width of 0 fills the window between its 8 pixel margins, and a height of -40 ends the
        // child 40 pixels above the window's bottom, at 360.
        gui.BeginChild("list", {0, -40});
        const WindowFrame c = gui.CurrentWindow();
        EXPECT_EQ(c.width, 400.0f - 8.0f - 8.0f);
        EXPECT_EQ(c.y + c.height, 360.0f);
        for (int i = 0; i < 100; ++i) gui.Dummy({10, 20});
        gui.EndChild();
        gui.End();
        const uint32_t id = gui.GetId("list");
        // -1 stands for "no goal pending", since the entry disappears once the scroll has reached
        // its goal.
        target = gui.scrollTargets.count(id) ? gui.scrollTargets[id] : -1.0f;
    };
    next.mouseWheel = -1.0f;
    Frame(ui);
    EXPECT_FLOAT_EQ(target, 30.0f);
    const uint32_t id = gui.GetId("list");
    Frame(ui);  // wheel still held at -1: second step aims from the eased position
    const float eased = 30.0f * 0.15f;
    EXPECT_FLOAT_EQ(gui.childScroll[id], eased);
    EXPECT_FLOAT_EQ(target, eased + 30.0f);
    next.mouseWheel = 0.0f;
    // The scroll covers a part of the remaining way each frame, so it needs many frames to arrive;
    // the cap of 200 keeps a goal that is never reached from looping forever.
    for (int i = 0; i < 200 && target >= 0.0f; ++i) Frame(ui);
    EXPECT_LT(target, 0.0f);
    EXPECT_FLOAT_EQ(gui.childScroll[id], eased + 30.0f);
    // Scrollbar track and thumb drawn because the content overflows.
    EXPECT_GE(CountKind(gui, DrawCommandKind::FillRoundedRect), 1);
}

TEST_F(GuiFrames, ChildScrollSnapsWhenContentShrinks) {
    int rows = 100;
    auto ui = [&] {
        gui.BeginChild("c", {200, 100});
        for (int i = 0; i < rows; ++i) gui.Dummy({10, 20});
        gui.EndChild();
    };
    Frame(ui);
    const uint32_t id = gui.GetId("c");
    gui.childScroll[id] = 500.0f;
    gui.scrollTargets[id] = 900.0f;
    // Three rows take 3 * 23 + 5 = 74 pixels, less than the child's 100, so the largest valid
    // scroll is 0 and both stored values must come down to it.
    rows = 3;
    Frame(ui);
    EXPECT_EQ(gui.childScroll[id], 0.0f);
    EXPECT_EQ(gui.scrollTargets[id], 0.0f);
}

TEST_F(GuiFrames, ScrollbarTrackClickCentresThumbAndDragFollows) {
    auto ui = [&] {
        gui.BeginChild("c", {200, 100});
        for (int i = 0; i < 20; ++i) gui.Dummy({10, 20});  // content 20 * 23 + 5
        gui.EndChild();
    };
    Frame(ui);
    const uint32_t id = gui.GetId("c");
    const float content = 20 * 23.0f + 5.0f;
    const float m = content - 100.0f;
    // The thumb's share of the track is the visible share of the content: 100 / 465 of 100 pixels
    // is about 21.5, just above the minimum of 20. That leaves about 78.5 pixels of travel for 365
    // pixels of scroll, so a click at 80 gives about 322.
    const float th = std::max(100.0f / content * 100.0f, 20.0f);
    const float d = 100.0f - th;
    MoveMouse(8 + 200 - 5, 80);
    Press();
    Frame(ui);
    EXPECT_NEAR(gui.childScroll[id], m * std::clamp((80.0f - th / 2.0f) / d, 0.0f, 1.0f), 1e-3f);

    Release();
    Frame(ui);
    // Grab the thumb at its top and drag to the bottom.
    const float ty = d * (gui.childScroll[id] / m);
    MoveMouse(8 + 200 - 5, ty + 1);
    Press();
    Frame(ui);
    EXPECT_EQ(gui.scrollbarDragId, id);
    // 400 lies far below the track, so the drag has to stop at the largest scroll and not follow
    // the mouse past it.
    MoveMouse(8 + 200 - 5, 400);
    Frame(ui);
    EXPECT_FLOAT_EQ(gui.childScroll[id], m);
    Release();
    Frame(ui);
    EXPECT_EQ(gui.scrollbarDragId, 0u);
}

TEST_F(GuiFrames, SkippedChildLosesScrollAtCollection) {
    Frame([&] {
        gui.BeginChild("kept", {100, 100});
        gui.EndChild();
        gui.BeginChild("dropped", {100, 100});
        gui.EndChild();
    });
    // Gives the dropped child an entry to lose. The empty frames stop one short of a multiple of
    // 300, and the frame after them does the collection; being drawn in that one is enough for
    // "kept" to have an entry afterwards.
    gui.childScroll[gui.GetId("dropped")] = 12.0f;
    while (gui.frameCount % 300 != 299) Frame([] {});
    Frame([&] {
        gui.BeginChild("kept", {100, 100});
        gui.EndChild();
    });
    // The index operator would insert a missing entry, so presence is asked with count.
    EXPECT_EQ(gui.childScroll.count(gui.GetId("kept")), 1u);
    EXPECT_EQ(gui.childScroll.count(gui.GetId("dropped")), 0u);
}

TEST_F(GuiFrames, SetScrollHereYBringsCursorLineToRatio) {
    auto ui = [&](bool jump) {
        gui.BeginChild("c", {200, 100});
        for (int i = 0; i < 50; ++i) {
            // Twenty rows of 23 pixels lie above this one, so ratio 0 asks for a scroll of 460,
            // below the limit of 50 * 23 + 5 - 100 = 1055. The jump lands within its frame,
            // without the easing the wheel gets.
            if (jump && i == 20) gui.SetScrollHereY(0.0f);
            gui.Dummy({10, 20});
        }
        gui.EndChild();
    };
    Frame([&] { ui(false); });
    Frame([&] { ui(true); });
    EXPECT_FLOAT_EQ(gui.childScroll[gui.GetId("c")], 20 * 23.0f);
}

TEST_F(GuiFrames, LastTooltipOfFrameWins) {
    MoveMouse(10, 10);
    Frame([&] {
        gui.SetTooltip("first");
        gui.SetTooltip("second");
    });
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "second");
    Frame([] {});
    EXPECT_TRUE(Texts().empty());
}
