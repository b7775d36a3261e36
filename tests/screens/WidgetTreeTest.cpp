/*
 * Builds small widget trees by hand, runs Layout, HitTest or Draw on them, and compares the
 * resulting bounds, hits and draw commands with values worked out beforehand. Parents own their
 * children, and the tests keep raw pointers into the tree to inspect nodes afterwards. Bounds set
 * before Layout act as explicit placements in a panel, while the other children receive theirs
 * from the parent. Visibility runs through several tests: a collapsed child loses its slot in a
 * box, a hidden one keeps it, and hit testing and drawing skip a hidden node with its subtree.
 */
#include <gtest/gtest.h>

#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"
#include "screens/WidgetTree.h"

namespace zorv::ui {
namespace {

// Hands a new T to the parent and returns a borrowed pointer, usable only while the parent keeps
// the child. The unchecked cast holds because the object was built as a T in the same expression.
template <typename T, typename... A>
T* Add(Widget& parent, A&&... args) {
    return static_cast<T*>(parent.AddChild(std::make_unique<T>(std::forward<A>(args)...)));
}

TEST(WidgetTree, GridFillsRowsLeftToRightAndZeroColumnsMeansOne) {
    GridWidget zero(0, "g0");
    EXPECT_EQ(zero.gridColumns, 1u);

    GridWidget grid(2, "g");
    grid.SetSpacing(10, 20);
    std::vector<Widget*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Add<Widget>(grid, "c"));
    grid.Layout({0, 0, 210, 340});
    // Cells are 100 wide, (340 - 2 x 20) / 3 = 100 high.
    const float expected[5][2] = {{0, 0}, {110, 0}, {0, 120}, {110, 120}, {0, 240}};
    // Cell i sits in column i % 2 and row i / 2, stepping 100 + 10 across and 100 + 20 down. Cell
    // 4 is column 0, row 2, so its y is 2 x 120 = 240.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(cells[i]->bounds.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(cells[i]->bounds.y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(cells[i]->bounds.w, 100) << i;
        EXPECT_FLOAT_EQ(cells[i]->bounds.h, 100) << i;
    }
    // A column count zeroed after construction lays out as one column.
    grid.gridColumns = 0;
    grid.Layout({0, 0, 210, 340});
    EXPECT_FLOAT_EQ(cells[4]->bounds.w, 210);
}

TEST(WidgetTree, CollapsedBoxChildrenTakeNoSlotButHiddenOnesDo) {
    BoxWidget row(0, "row");
    row.boxSpacing = 10;
    row.padding = {5, 5, 5, 5};
    Widget* a = Add<Widget>(row, "a");
    Widget* collapsed = Add<Widget>(row, "b");
    collapsed->visibility = kCollapsed;
    collapsed->bounds = {1, 2, 3, 4};
    Widget* hidden = Add<Widget>(row, "c");
    hidden->visibility = kHidden;
    // Two of the three children take slots: 220 less the padding is 210, less one gap of 10 is
    // 200, so each is 100 wide. The hidden one starts at 5 + 100 + 10 = 115, and the height is 50
    // - 10 = 40.
    row.Layout({0, 0, 220, 50});
    EXPECT_FLOAT_EQ(a->bounds.x, 5);
    EXPECT_FLOAT_EQ(a->bounds.w, 100);
    EXPECT_FLOAT_EQ(hidden->bounds.x, 115);
    EXPECT_FLOAT_EQ(hidden->bounds.h, 40);
    EXPECT_FLOAT_EQ(collapsed->bounds.x, 1);  // untouched

    BoxWidget column(1, "col");
    Widget* only = Add<Widget>(column, "x");
    only->visibility = kCollapsed;
    // With its only child collapsed, the column has zero slots to divide its space among, and the
    // child's width must stay at zero.
    column.Layout({0, 0, 10, 10});
    EXPECT_FLOAT_EQ(only->bounds.w, 0);
}

TEST(WidgetTree, PanelKeepsExplicitPlacementsAndFillsTheRest) {
    PanelWidget panel("p");
    panel.padding = {10, 10, 10, 10};
    Widget* placed = Add<Widget>(panel, "placed");
    // This rectangle lies outside the 200 x 100 panel and is still kept: explicit bounds are
    // neither clamped to the panel nor shifted by its padding.
    placed->bounds = {300, 400, 50, 60};
    Widget* fill = Add<Widget>(panel, "fill");
    for (int pass = 0; pass < 2; ++pass) panel.Layout({0, 0, 200, 100});
    EXPECT_FLOAT_EQ(placed->bounds.x, 300);
    EXPECT_FLOAT_EQ(placed->bounds.h, 60);
    EXPECT_FLOAT_EQ(fill->bounds.x, 10);
    EXPECT_FLOAT_EQ(fill->bounds.w, 180);
    // An explicitly sized panel ignores the offered rectangle.
    panel.bounds = {5, 5, 50, 50};
    panel.Layout({0, 0, 1920, 1080});
    EXPECT_FLOAT_EQ(panel.bounds.w, 50);
}

TEST(WidgetTree, HitTestFindsTheDeepestLastDrawnVisibleNodeWithInclusiveEdges) {
    WidgetTree tree;
    EXPECT_EQ(tree.HitTest(1, 1), nullptr);
    auto root = std::make_unique<PanelWidget>("root");
    PanelWidget* rootPtr = root.get();
    tree.SetRoot(std::move(root));
    auto* button = Add<ButtonWidget>(*rootPtr, "Play", "play");
    button->bounds = {100, 100, 200, 50};
    auto* label = Add<TextWidget>(*button, "label", "text");
    auto* cover = Add<PanelWidget>(*rootPtr, "cover");
    cover->bounds = {0, 0, 50, 50};
    cover->visibility = kHidden;
    tree.Layout(1920, 1080);

    EXPECT_EQ(tree.HitTest(150, 120), label);  // the text lying on the button wins
    label->visibility = kHidden;
    EXPECT_EQ(tree.HitTest(300, 150), button);  // right and bottom edges count
    EXPECT_EQ(tree.HitTest(300, 150)->AsButton(), button);
    EXPECT_EQ(tree.HitTest(10, 10), rootPtr);  // hidden cover is skipped
    EXPECT_EQ(rootPtr->AsButton(), nullptr);
    // The button under this point is itself still visible, so the null result shows that hiding an
    // ancestor takes out everything below it.
    rootPtr->visibility = kHidden;
    EXPECT_EQ(tree.HitTest(150, 120), nullptr);
}

TEST(WidgetTree, ChildrenAreFoundRemovedAndOwned) {
    Widget root("root");
    Widget* a = Add<Widget>(root, "a");
    Widget* b = Add<Widget>(root, "b");
    Add<Widget>(*a, "grandchild");
    EXPECT_EQ(root.AddChild(nullptr), nullptr);
    EXPECT_EQ(b->parent, &root);
    EXPECT_GT(b->id, a->id);
    EXPECT_EQ(root.FindChild("b"), b);
    EXPECT_EQ(root.FindChild("grandchild"), nullptr);
    EXPECT_EQ(root.FindChild("B"), nullptr);
    EXPECT_FALSE(root.RemoveChild(999999));
    EXPECT_EQ(root.children.size(), 2u);
    // The id is read before the call. Afterwards the parent no longer holds this child, so neither
    // its pointer nor its grandchild may be used.
    EXPECT_TRUE(root.RemoveChild(a->id));
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].get(), b);
}

TEST(WidgetTree, SettersClampAndFireOnlyOnChange) {
    SliderWidget slider("Volume", 0, 1, "s");
    std::vector<float> fired;
    slider.onChanged = [&](float v) { fired.push_back(v); };
    slider.SetValue(-1);  // already at the minimum
    EXPECT_TRUE(fired.empty());
    slider.SetValue(0.5f);
    slider.SetValue(-1);
    slider.SetValue(-1);
    EXPECT_EQ(fired, (std::vector<float>{0.5f, 0.0f}));
    slider.SetValue(1);
    // Narrowing the range pulls the value from 1 down to 0.25 without calling onChanged: the three
    // calls counted are 0.5, 0 and 1.
    slider.SetRange(0, 0.25f);
    EXPECT_FLOAT_EQ(slider.sliderValue, 0.25f);
    EXPECT_EQ(fired.size(), 3u);

    CheckboxWidget box("Invert", "c");
    std::vector<bool> changes;
    box.onChanged = [&](bool v) { changes.push_back(v); };
    box.SetChecked(false);
    box.Toggle();
    box.SetChecked(true);
    EXPECT_EQ(changes, (std::vector<bool>{true}));

    ProgressBarWidget bar("bar");
    bar.SetValue(1.5f);
    EXPECT_FLOAT_EQ(bar.progressValue, 1);
    bar.SetValue(-2);
    EXPECT_FLOAT_EQ(bar.progressValue, 0);

    TextInputWidget input("Name", "t");
    input.SetText(std::string(300, 'x'));
    EXPECT_EQ(input.textInputValue.size(), 256u);
}

TEST(WidgetTree, DrawSkipsHiddenSubtreesAndMarksMissingTextures) {
    PanelWidget root("root");
    root.panelBg = {0, 0, 0, 0.5f};
    root.panelBorderThickness = 2;
    auto* image = Add<ImageWidget>(root, "img");
    auto* hidden = Add<PanelWidget>(root, "hidden");
    hidden->visibility = kHidden;
    Add<TextWidget>(*hidden, "never", "t");
    auto* slider = Add<SliderWidget>(root, "flat", 3, 3, "s");
    root.Layout({0, 0, 100, 100});
    UIDrawContext ctx;
    root.Draw(ctx);
    // Background, four border lines, the magenta image, the slider's label, track and fill.
    ASSERT_EQ(ctx.commands.size(), 9u);
    EXPECT_EQ(ctx.commands[0].Kind(), DrawCommandKind::FillRect);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(ctx.commands[i].Kind(), DrawCommandKind::Line);
    const auto& magenta = ctx.commands[5].As<FillRectCmd>();
    EXPECT_FLOAT_EQ(magenta.color.r, 1);
    EXPECT_FLOAT_EQ(magenta.color.g, 0);
    EXPECT_FLOAT_EQ(magenta.rect.w, 100);
    EXPECT_FLOAT_EQ(ctx.commands[8].As<FillRectCmd>().rect.w, 0);  // empty range: empty fill
    (void)image;
    (void)slider;
}

}  // namespace
}  // namespace zorv::ui
