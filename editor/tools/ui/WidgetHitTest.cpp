/*
 * A point search down a widget tree: a parent's visibility and rectangle gate its children, which
 * are asked last to first before the widget itself answers.
 */
#include "editor/tools/ui/WidgetHitTest.h"

#include "screens/Widget.h"

namespace zorv::editor {

ui::Widget* WidgetHitTest(float x, float y, ui::Widget& widget) {
    if (widget.visibility != ui::kVisible) return nullptr;
    const ui::Rect& r = widget.bounds;
    if (x < r.x || y < r.y || x > r.x + r.w || y > r.y + r.h) return nullptr;
    for (auto it = widget.children.rbegin(); it != widget.children.rend(); ++it) {
        if (ui::Widget* hit = WidgetHitTest(x, y, **it)) return hit;
    }
    return &widget;
}

}  // namespace zorv::editor
