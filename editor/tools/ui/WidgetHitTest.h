#pragma once
// The widget under a click in an editor utility widget: the deepest one whose
// rectangle holds the point, later (topmost) siblings first. Unlike the game's
// own search, a child is only reachable inside its parent's rectangle.

namespace zorv::ui {
class Widget;
}

namespace zorv::editor {

// Edges count as inside; a hidden widget and what it holds are never hit.
ui::Widget* WidgetHitTest(float x, float y, ui::Widget& widget);

}  // namespace zorv::editor
