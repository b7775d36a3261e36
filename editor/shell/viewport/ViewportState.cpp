// ViewportState: the scene's drawing area.

#include "editor/shell/viewport/ViewportState.h"

namespace zorv::editor {

// Beside means that the vertical spans overlap. With rect.x 0 and a box at x 10, 60 wide, the text
// starts at 78 instead of 8.
float ViewportState::TextLeftClearOfAxisGizmo(float y, float height) const {
    const float left = rect.x + 8.0f;
    const ui::Rect& box = axisGizmoBox;
    const bool beside = box.w > 0.0f && box.x < left + 8.0f && y < box.y + box.h && box.y < y + height;
    return beside ? box.x + box.w + 8.0f : left;
}

}  // namespace zorv::editor
