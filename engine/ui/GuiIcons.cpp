// Icons as draw commands, as layout items and as square toolbar buttons.
#include "ui/Gui.h"
#include "ui/IconPainter.h"
#include "ui/Icons.h"

namespace zorv::ui {

// Adds only draw commands and leaves the layout cursor alone, so it can be used at any position.
// When PaintIcon returns false, nothing reaches the draw list.
void Gui::DrawIcon(uint8_t icon, Vec2 position, float size, const Color& color) {
    IconPainter painter(position.x, position.y, size);
    if (PaintIcon(painter, icon)) painter.Flush(drawList, color);
}

// Draws at the requested size even if the layout rectangle is larger, as in a table cell. Clearing
// lastItemId keeps later item queries from matching the widget before it.
void Gui::Icon(uint8_t icon, float size, const Color& color) {
    const Rect r = NextItemRect(size, size);
    DrawIcon(icon, {r.x, r.y}, size, Dimmed(color));
    lastItemId = 0;
    ItemSize({r.x, r.y, size, size});
}

bool Gui::IconButton(std::string_view label, uint8_t icon, float size, bool toggled) {
    const uint32_t id = GetId(label);
    // Leaves 4 units around the icon on each side: a size of 20 gives a box of 28.
    const float box = size + 8.0f;
    const Rect r = NextItemRect(box, box);
    const Rect square{r.x, r.y, box, box};
    const bool hovered = ItemHoverable(id, square);
    ItemPress(id, square);
    const bool clicked = Clicked(id, hovered);
    StyleColor iconColor = StyleColor::TextDim;
    if (toggled) {
        drawList.FillRoundedRect(square, style[StyleColor::AccentDark], style.buttonRounding);
        iconColor = StyleColor::Text;
    } else if (hovered) {
        drawList.FillRoundedRect(square, style[StyleColor::ButtonHovered], style.buttonRounding);
        iconColor = StyleColor::Text;
    }
    WindowFrame& w = CurrentWindow();
    const float cursorY = w.cursorY;
    // Icon takes its place from the layout, so a pending same-line position steers it inside the
    // square.
    w.sameLine = 1;
    w.sameLineX = square.x + 4.0f;
    w.sameLineY = square.y + 4.0f;
    Icon(icon, size, style[iconColor]);
    w.cursorY = cursorY;
    RegisterItemKind(id, "IconButton");
    // The nested Icon call cleared lastItemId and recorded its own smaller rectangle, so the
    // button's results must be written after it.
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked;
    ItemSize(square);
    return clicked;
}

}  // namespace zorv::ui
