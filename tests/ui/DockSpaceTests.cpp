// The dock tree, its layout document (with hostile documents), and the
// per-frame splitter and tab dragging through scripted frames.

#include "ui/DockSpace.h"

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

// Saving, loading and saving again must give the same text, so whatever SaveLayout writes has to
// come back through LoadLayout without loss. Nine nodes numbered from 0 hold the ids 0 to 8, which
// makes 9 the next free id.
TEST(DockSpace, TheDefaultLayoutRoundTripsThroughItsDocument) {
    DockSpace dock;
    dock.CreateDefaultLayout();
    const std::string saved = dock.SaveLayout();
    EXPECT_LT(saved.find("\"activeTab\""), saved.find("\"id\"")) << "members in ascending key order";
    DockSpace loaded;
    LogLines log;
    ASSERT_TRUE(loaded.LoadLayout(saved));
    EXPECT_TRUE(log.Has("DockSpace: loaded layout with 9 nodes"));
    EXPECT_EQ(loaded.nextId, 9);
    EXPECT_EQ(loaded.SaveLayout(), saved);
    ASSERT_NE(loaded.FindNodeById(8), nullptr);
    EXPECT_EQ(loaded.FindNodeById(8)->panels, (std::vector<std::string>{"Details", "Profiler"}));
    EXPECT_FLOAT_EQ(loaded.root->ratio, 0.76f);
}

TEST(DockSpace, HostileDocumentsAreRefusedAndLeaveTheTreeAsItWas) {
    struct Case {
        const char* name;
        std::string text;
        const char* line;  // expected error line; empty: none
    };
    // This text is balanced JSON with 100 splits inside one another, so its refusal has to come
    // from the depth check and not from the parser. Each split also carries a child1, which keeps
    // the missing-child error out of the way.
    std::string deep = "{\"root\":";
    for (int i = 0; i < 100; ++i) deep += "{\"split\":1,\"child1\":{},\"child0\":";
    deep += "{}";
    for (int i = 0; i < 100; ++i) deep += "}";
    deep += "}";
    const Case cases[] = {
        {"not JSON", "{\"root\": {", "DockSpace: failed to parse layout JSON"},
        {"a split without children", R"({"root":{"split":2}})", "lacks a child"},
        {"a split with one child", R"({"root":{"split":1,"child0":{"panels":["A"]}}})", "lacks a child"},
        {"a bad split kind", R"({"root":{"split":7,"child0":{},"child1":{}}})", "split kind 7"},
        {"a ratio above one", R"({"root":{"split":2,"splitRatio":1.5,"child0":{},"child1":{}}})", "ratio"},
        {"a ratio of zero", R"({"root":{"split":2,"splitRatio":0,"child0":{},"child1":{}}})", "ratio"},
        {"a leaf with children", R"({"root":{"split":0,"child0":{}}})", "has children"},
        {"a node that is not an object", R"({"root":{"split":1,"child0":[],"child1":{}}})", "not an object"},
        {"nesting too deep", deep, "nested deeper"},
        {"no root member", R"({"layout":{}})", ""},
        {"not an object", "[1,2]", ""},
    };
    for (const Case& c : cases) {
        DockSpace dock;
        dock.CreateDefaultLayout();
        const std::string before = dock.SaveLayout();
        // Declared after the default layout is built, so that lines written during the setup
        // cannot upset the check for an empty log.
        LogLines log;
        EXPECT_FALSE(dock.LoadLayout(c.text)) << c.name;
        EXPECT_EQ(dock.SaveLayout(), before) << c.name;
        // A document that is no object or lacks a root member is refused without a log line, so
        // for these the return value is the only sign of failure.
        if (*c.line) {
            EXPECT_TRUE(log.Has(c.line)) << c.name;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
        }
    }
}

// A value of another type is no damage: it keeps its default, the rest of the
// tree is read, and what was left out is named.
TEST(DockSpace, ValuesOfAnotherTypeKeepTheirDefaultsAndTheRestIsRead) {
    DockSpace dock;
    std::vector<std::string> skipped;
    ASSERT_TRUE(dock.LoadLayout(R"({"root":{"id":"x","split":2,"splitRatio":"0.3",
        "child0":{"id":1,"panels":["Details",3,"Console"],"activeTab":"1"},
        "child1":{"id":2,"panels":["Viewport"],"activeTab":[0]}}})", nullptr, &skipped));
    ASSERT_TRUE(dock.root);
    EXPECT_EQ(dock.root->split, DockSplit::LeftRight);
    EXPECT_FLOAT_EQ(dock.root->ratio, 0.5f);
    ASSERT_TRUE(dock.root->child0);
    // The number between the two names is dropped and "Console" moves up, so a panel's index can
    // differ from its position in the document.
    EXPECT_EQ(dock.root->child0->panels, (std::vector<std::string>{"Details", "Console"}));
    EXPECT_EQ(dock.root->child0->activeTab, 0);
    EXPECT_TRUE(dock.HasPanel("Viewport"));
    // The list is compared whole, so its order counts too: a node before its children, and child0
    // before child1. The root's unreadable id falls back to 0, which is why its ratio is reported
    // under node 0.
    EXPECT_EQ(skipped, (std::vector<std::string>{"\"id\" of the root node is not a number", "\"splitRatio\" of node 0 is not a number",
                                                 "\"activeTab\" of node 1 is not a number",
                                                 "\"panels\" of node 1 holds an entry that is not a text",
                                                 "\"activeTab\" of node 2 is not a number"}));
}

TEST(DockSpace, LoadingRenumbersRepeatedIdsDropsRepeatedPanelsAndCollapsesEmptiedLeaves) {
    DockSpace dock;
    ASSERT_TRUE(dock.LoadLayout(R"({"root":{"id":4,"split":2,"splitRatio":0.3,
        "child0":{"id":4,"panels":["Console","Viewport"],"activeTab":9},
        "child1":{"id":7,"panels":["Console"]}}})"));
    // The right leaf lost its only panel and was collapsed into the root, which keeps its id.
    EXPECT_TRUE(dock.root->IsLeaf());
    EXPECT_EQ(dock.root->id, 4u);
    // "Console" stands in both leaves. The copy in child0 stays and the one in child1 is dropped.
    EXPECT_EQ(dock.root->panels, (std::vector<std::string>{"Console", "Viewport"}));
    // Tab 9 lies past the end of a leaf with two panels and is pulled back to the last index, 1.
    EXPECT_EQ(dock.root->activeTab, 1);

    DockSpace ids;
    // All three nodes claim id 2. The root keeps it, and the children are numbered on from the
    // highest id in use: 3, then 4, which leaves 5 as the next.
    ASSERT_TRUE(ids.LoadLayout(R"({"root":{"id":2,"split":1,"child0":{"id":2,"panels":["A"]},"child1":{"id":2,"panels":["B"]}}})"));
    EXPECT_EQ(ids.root->id, 2u);
    EXPECT_EQ(ids.root->child0->id, 3u);
    EXPECT_EQ(ids.root->child1->id, 4u);
    EXPECT_EQ(ids.nextId, 5);

    DockSpace huge;
    // The root holds the largest 32-bit unsigned value, and counting on from it would wrap to 0.
    // The whole tree is numbered afresh instead, including the children whose ids 7 and 8 were
    // usable: 0, 1, 2, then 3 as the next.
    ASSERT_TRUE(huge.LoadLayout(R"({"root":{"id":4294967295,"split":1,"child0":{"id":7,"panels":["A"]},"child1":{"id":8,"panels":["B"]}}})"));
    EXPECT_EQ(huge.root->id, 0u) << "ids that would wrap are renumbered";
    EXPECT_EQ(huge.root->child1->id, 2u);
    EXPECT_EQ(huge.nextId, 3);

    DockSpace empty;
    ASSERT_TRUE(empty.LoadLayout(R"({"root":{}})"));
    EXPECT_TRUE(empty.root->IsLeaf());
    EXPECT_EQ(empty.root->id, 0u);
    EXPECT_EQ(empty.nextId, 1);
}

TEST(DockSpace, PanelOperations) {
    // One dock goes through all the steps, so each step starts from the tree the one before it
    // left.
    DockSpace dock;
    LogLines log;
    dock.AddPanel("x", "Lost");
    EXPECT_TRUE(log.Has("DockSpace: no leaf node to add panel 'Lost'"));
    ASSERT_TRUE(dock.LoadLayout(R"({"root":{"panels":["Only"]}})"));
    // The root has no parent to collapse into, so it stays as an empty leaf that can still take a
    // panel.
    dock.RemovePanel("Only");
    EXPECT_TRUE(dock.root->IsLeaf());
    EXPECT_TRUE(dock.root->panels.empty());
    // An unknown target does not lose the new panel: it goes to a leaf that exists, here the root.
    dock.AddPanel("Nowhere", "Next");
    EXPECT_EQ(dock.root->panels, (std::vector<std::string>{"Next"}));

    dock.CreateDefaultLayout();
    dock.AddPanel("Console", "Details");  // already docked: nothing
    EXPECT_EQ(dock.FindNodeById(5)->panels.size(), 1u);
    Gui gui;
    gui.NewFrame({}, 1000, 800);
    // GetPanelRect takes no area of its own, so the rectangles it returns depend on the one given
    // to Update.
    dock.Update(gui, {0, 0, 1000, 800});
    const DockPanelRect details = dock.GetPanelRect("Details");
    const DockPanelRect profiler = dock.GetPanelRect("Profiler");
    EXPECT_TRUE(details.found && details.active);
    EXPECT_TRUE(profiler.found);
    EXPECT_FALSE(profiler.active);
    EXPECT_FLOAT_EQ(profiler.rect.y, details.rect.y);
    // The leaf begins halfway down the 800 pixels, at 400, and the panel's rectangle leaves out
    // the tab bar above it.
    EXPECT_FLOAT_EQ(details.rect.y, 400.0f + DockSpace::kTabBarHeight);
    EXPECT_FALSE(dock.GetPanelRect("Missing").found);

    // Removing the last tab of a leaf collapses it into its parent, which keeps its id.
    dock.RemovePanel("Console");
    DockNode* bottom = dock.FindNodeById(3);
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(bottom->IsLeaf());
    EXPECT_EQ(bottom->panels, (std::vector<std::string>{"Content Browser"}));

    dock.SplitPanel("Content Browser", 0, "Log", 0.7f);
    EXPECT_EQ(bottom->split, DockSplit::LeftRight);
    // The stored ratio is the share of child0. The new panel goes in as child0, so the 0.7 passed
    // in stays with "Content Browser" and "Log" gets 1 - 0.7 = 0.3, compared with a tolerance for
    // float rounding.
    EXPECT_NEAR(bottom->ratio, 0.3f, 1e-6f);
    EXPECT_EQ(bottom->child0->panels, (std::vector<std::string>{"Log"}));
    EXPECT_EQ(bottom->child1->panels, (std::vector<std::string>{"Content Browser"}));
    dock.SplitPanel("Missing", 1, "X", 0.5f);
    EXPECT_TRUE(log.Has("DockSpace: cannot find panel 'Missing' to split"));
    EXPECT_TRUE(dock.ActivatePanel("Profiler"));
    EXPECT_EQ(dock.FindNodeById(8)->activeTab, 1);
}

// Runs the default layout in a 1000 x 800 window, so the pixel positions in the tests below follow
// from its ratios: the root's 0.76 puts the edge between left and right at x = 760.
class DockFrames : public GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1000.0f;
        height = 800.0f;
        dock.CreateDefaultLayout();
    }
    // The overlay is drawn after Update, which works out the drag state that it shows.
    void DockFrame() {
        Frame([&] {
            dock.Update(gui, {0, 0, 1000, 800});
            dock.DrawDragOverlay(gui);
        });
    }
    // Tests call this after the frame that handled the press and before the first move. One call
    // lasts over several frames, as the two moves of the splitter test show.
    void Hold() { next.mouseDown[0] = 1; }
    DockSpace dock;
};

TEST_F(DockFrames, ASplitterFollowsTheMouseButKeepsBothPanesSixtyPixelsWide) {
    // The bottom row (id 3) spans 760 x 320 at (0, 480); its splitter is at x = 380.
    DockFrame();
    MoveMouse(380, 600);
    Press();
    DockFrame();
    EXPECT_TRUE(dock.splitterDragging);
    EXPECT_EQ(dock.draggedSplitterId, 3u);
    Hold();
    // Far outside the window, so the limit decides and not the mouse. The right pane keeps 60 of
    // the row's 760 pixels, a ratio of about 0.921. The limit is reckoned from the split's own
    // width, not the window's 1000.
    MoveMouse(5000, 600);
    DockFrame();
    EXPECT_NEAR(dock.FindNodeById(3)->ratio, 1.0f - 60.0f / 760.0f, 1e-5f);
    // The same limit on the other side: 60 / 760, about 0.079, for the left pane.
    MoveMouse(-5000, 600);
    DockFrame();
    EXPECT_NEAR(dock.FindNodeById(3)->ratio, 60.0f / 760.0f, 1e-5f);
    Release();
    DockFrame();
    EXPECT_FALSE(dock.splitterDragging);
}

TEST_F(DockFrames, DraggingATabOntoTheLeftOfAnotherLeafDocksItThere) {
    DockFrame();
    // Console's tab: its leaf starts at x = 380, y = 480.
    MoveMouse(395, 490);
    // The press needs the frame before it: only a dock that has been laid out has tabs to hit.
    Press();
    DockFrame();
    EXPECT_TRUE(dock.panelDragging);
    EXPECT_EQ(dock.draggedPanel, "Console");
    Hold();
    // Left quarter of the Viewport leaf (0, 0, 760, 480).
    MoveMouse(60, 240);
    // A quarter of the leaf's 760 pixels is 190, so x = 60 is in the left zone, while y = 240 is
    // midway down and far from the top and bottom.
    DockFrame();
    ASSERT_TRUE(dock.dropPreview);
    EXPECT_EQ(dock.dropZone, DockZone::Left);
    bool caption = false;
    for (const TextCmd* t : Texts()) caption = caption || t->text == "Dock left of Viewport";
    EXPECT_TRUE(caption);
    LogLines log;
    Release();
    // The tree changes in the frame that sees the button released; until then the drag only sets
    // the preview.
    DockFrame();
    EXPECT_TRUE(log.Has("DockSpace: panel 'Console' docked"));
    // The Console leaf is gone (Content Browser moved up); Viewport split into Console | Viewport.
    DockNode* bottom = dock.FindNodeById(3);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->panels, (std::vector<std::string>{"Content Browser"}));
    // The target node keeps its id 2 and becomes the split, while its panel moves into a new
    // child. Code that remembers a node id can therefore find a split where a leaf used to be.
    DockNode* viewport = dock.FindNodeById(2);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->split, DockSplit::LeftRight);
    EXPECT_FLOAT_EQ(viewport->ratio, 0.5f);
    EXPECT_EQ(viewport->child0->panels, (std::vector<std::string>{"Console"}));
    EXPECT_EQ(viewport->child1->panels, (std::vector<std::string>{"Viewport"}));
    EXPECT_FALSE(dock.panelDragging);
}

TEST_F(DockFrames, ShortDragsOwnLeavesAndTheOwnCentreChangeNothing) {
    DockFrame();
    const std::string before = dock.SaveLayout();
    LogLines log;
    // "Profiler" tab of the Details leaf (760, 400): press, move 5 pixels, release: only activates.
    const float profilerX = 760.0f + 2.0f + gui.font->MeasureText("Details", gui.style.smallFontSize).x + 20.0f + 1.0f + 10.0f;
    // "Profiler" is the second tab, so its position depends on the measured width of "Details" and
    // follows the font.
    MoveMouse(profilerX, 410);
    Press();
    DockFrame();
    Hold();
    MoveMouse(profilerX + 5.0f, 410);
    DockFrame();
    // Five pixels are too few to count as a drag, so the release leaves the panel where it is.
    EXPECT_FALSE(dock.dragMoved);
    Release();
    DockFrame();
    EXPECT_EQ(dock.FindNodeById(8)->activeTab, 1);

    // The only tab of "Viewport" dragged over its own leaf: no overlay.
    MoveMouse(20, 10);
    Press();
    DockFrame();
    Hold();
    MoveMouse(380, 240);
    DockFrame();
    EXPECT_TRUE(dock.dragMoved);
    // Docking a leaf's only panel back onto that leaf could give no other tree, so no target is
    // offered.
    EXPECT_FALSE(dock.dropPreview);
    Release();
    DockFrame();

    // "Details" onto the centre of its own leaf: nothing changes, nothing logged.
    MoveMouse(780, 410);
    Press();
    DockFrame();
    Hold();
    // The exact middle of the leaf, which spans 760 to 1000 across and 400 to 800 down. This leaf
    // has a second tab, so unlike the case above a preview does appear.
    MoveMouse(880, 600);
    DockFrame();
    ASSERT_TRUE(dock.dropPreview);
    EXPECT_EQ(dock.dropZone, DockZone::Center);
    Release();
    DockFrame();
    // The capture has run since the start of the test, so this covers all three drags.
    EXPECT_FALSE(log.Has("docked"));
    DockSpace reference;
    ASSERT_TRUE(reference.LoadLayout(before));
    reference.FindNodeById(8)->activeTab = 0;
    EXPECT_EQ(dock.FindNodeById(8)->panels, reference.FindNodeById(8)->panels);
}

}  // namespace
}  // namespace zorv::ui::test
