/*
 * Measures the number's text to size a drag field, then draws and registers the field by hand.
 */
#include "editor/tools/CaptionedNumberField.h"

#include <algorithm>
#include <cstdio>

#include "ui/Gui.h"

namespace zorv::editor {

bool CaptionedNumberField(ui::Gui& gui, std::string_view id, float* value, float speed, float least) {
    // Large enough for any finite float: the longest takes 43 characters.
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(*value));
    // Measured before the drag, so a longer number widens the field one frame later.
    const float width = std::max(least, gui.CalcTextSize(text, gui.style.fontSize).x + 2.0f * gui.style.framePaddingX + 2.0f);
    const ui::Rect field = gui.NextItemRect(width, gui.style.frameHeight);
    const uint32_t fieldId = gui.GetId(id);
    const bool changed = gui.DragFloatField(fieldId, field, value, speed, 0.0f, 0.0f);
    gui.RegisterItemKind(fieldId, "Drag");
    gui.lastItemId = fieldId;
    gui.ItemSize(field);
    return changed;
}

}  // namespace zorv::editor
