// The widget under a click in a utility widget: deepest first, topmost
// sibling first, and nothing outside a parent's rectangle.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/tools/ui/WidgetHitTest.h"
#include "screens/Widget.h"

namespace zorv::editor {
namespace {

// Builds a small widget tree by hand and probes it with single points. The parent takes ownership
// of each child, so the returned pointer is borrowed and lasts only as long as the tree holds the
// widget. Bounds share one space with the click and are not relative to the parent, and siblings
// added later lie on top of earlier ones.
ui::Widget* Add(ui::Widget& parent, const std::string& name, float x, float y, float w, float h) {
    ui::Widget* child = parent.AddChild(std::make_unique<ui::Widget>(name));
    child->bounds = {x, y, w, h};
    return child;
}

TEST(WidgetHitTest, DeepestTopmostWidgetInsideEveryParent) {
    ui::Widget root("Root");
    root.bounds = {0, 0, 200, 100};
    ui::Widget* panel = Add(root, "Panel", 10, 10, 100, 50);
    Add(*panel, "Button", 20, 20, 30, 20);
    Add(*panel, "Sticking", 90, 20, 60, 20);  // reaches past the panel's right edge at 110
    Add(root, "Under", 150, 60, 40, 30);
    Add(root, "Over", 160, 60, 40, 30);
    ui::Widget* hidden = Add(root, "Hidden", 0, 80, 50, 20);
    hidden->visibility = ui::kCollapsed;

    struct Case {
        float x, y;
        const char* hit;  // nullptr: nothing
    };
    // Far edges count as inside: Button spans x 20 to 50, so (50, 20) still hits it. (120, 25)
    // lies within Sticking, 90 to 150, but beyond Panel, so Root answers.
    const Case cases[] = {
        {25, 25, "Button"},     {15, 15, "Panel"},      {100, 25, "Sticking"}, {120, 25, "Root"},
        {170, 70, "Over"},      {155, 70, "Under"},     {200, 100, "Root"},    {0, 0, "Root"},
        {200.5f, 50, nullptr},  {-1, 50, nullptr},      {10, 90, "Root"},      {50, 20, "Button"},
    };
    for (const Case& c : cases) {
        ui::Widget* hit = WidgetHitTest(c.x, c.y, root);
        if (!c.hit) {
            EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(hit->name, c.hit) << c.x << "," << c.y;
        }
    }
}

}  // namespace
}  // namespace zorv::editor
