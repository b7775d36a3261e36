// Splitters, captioned separators, bullets, item groups, the hover box and the spinner.
#include <algorithm>
#include <cmath>

#include "ui/Gui.h"

namespace zorv::ui {


// Moves the boundary between two caller-owned sizes and returns true throughout a drag, even when
// a minimum stops the movement. Without both pointers it only draws. It does not call ItemSize, so
// the layout cursor is not advanced.
bool Gui::Splitter(bool vertical, float thickness, float* size1, float* size2, float minSize1, float minSize2) {
    // The label is fixed, so two splitters of one orientation in the same id scope share an id;
    // give each its own PushId.
    const uint32_t id = GetId(vertical ? "##vsplit" : "##hsplit");
    const float s1 = size1 ? *size1 : 0.0f, s2 = size2 ? *size2 : 0.0f;
    Rect r;
    if (vertical) {
        r = NextItemRect(thickness, s1 + s2);
        // The bar sits at the end of the first pane, so only y and height come from the layout.
        r.x = CurrentWindow().x + s1;
        r.w = thickness;
    } else {
        r = NextItemRect(0.0f, thickness);
    }
    const bool hovered = ItemHoverable(id, r);
    // Becoming active on the press lets the drag continue after the pointer leaves the thin bar.
    if (hovered && input.mousePressed[0]) activeId = id;
    bool dragging = false;
    if (activeId == id && input.mouseDown[0] && size1 && size2) {
        dragging = true;
        const float delta = vertical ? input.mouseDeltaX : input.mouseDeltaY;
        // A step that breaks a minimum is refused whole: size 100, minimum 80 and delta -30 leave
        // 100. Accepted steps keep the sum of both sizes.
        if (*size1 + delta >= minSize1 && *size2 - delta >= minSize2) {
            *size1 += delta;
            *size2 -= delta;
        }
    }
    const Color c = style[(hovered || activeId == id) ? StyleColor::Accent : StyleColor::Separator];
    if (vertical) {
        drawList.DrawLine({r.x + thickness / 2.0f, r.y}, {r.x + thickness / 2.0f, r.y + r.h}, c, thickness);
    } else {
        drawList.DrawLine({r.x, r.y + thickness / 2.0f}, {r.x + r.w, r.y + thickness / 2.0f}, c, thickness);
    }
    lastItemId = id;
    lastItemHovered = hovered;
    return dragging;
}

// Works from the cursor directly, without NextItemRect or ItemSize, so the last item's data stays.
// It moves the cursor down 9 units in total.
void Gui::SeparatorText(std::string_view label) {
    WindowFrame& w = CurrentWindow();
    const float y = w.cursorY + 4.0f, x0 = w.x, x1 = w.x + w.width;
    const Color line = style[StyleColor::Separator];
    if (font && font->loaded && !label.empty()) {
        const float tw = CalcTextSize(label, style.fontSize).x;
        // Centres the caption with gaps of 8: in a window at 0 with width 300, text 60 wide starts
        // at 120 and the lines cover 0 to 112 and 188 to 300.
        const float tx = (x0 + x1) / 2.0f - tw / 2.0f;
        drawList.DrawLine({x0, y}, {tx - 8.0f, y}, line, 1.0f);
        drawList.DrawLine({tx + tw + 8.0f, y}, {x1, y}, line, 1.0f);
        drawList.DrawText(std::string(label), {tx, y - style.fontSize / 2.0f}, style.fontSize, style[StyleColor::TextDim]);
    } else {
        drawList.DrawLine({x0, y}, {x1, y}, line, 1.0f);
    }
    w.cursorY = y + 5.0f;
}

void Gui::Bullet() {
    const float fs = style.fontSize;
    const Rect r = NextItemRect(fs, fs + style.itemSpacingY);
    const float cx = r.x + fs / 2.0f, cy = r.y + r.h / 2.0f;
    drawList.FillRoundedRect({cx - 2.5f, cy - 2.5f, 5.0f, 5.0f}, Dimmed(style[StyleColor::Text]), 2.5f);
    lastItemId = 0;
    ItemSize(r);
}

void Gui::BulletText(std::string_view text) {
    Bullet();
    SameLine(0.0f);
    Text(text);
}

// Stores the starting cursor for EndGroup; pairs may nest because the starts are kept on a stack.
void Gui::BeginGroup() {
    const WindowFrame& w = CurrentWindow();
    groupStack.push_back({w.cursorX, w.cursorY});
}

void Gui::EndGroup() {
    if (groupStack.empty()) return;
    const Vec2 start = groupStack.back();
    groupStack.pop_back();
    const WindowFrame& w = CurrentWindow();
    // The rectangle spans the window's width and the height the cursor moved, not the items'
    // actual extent.
    const Rect r{start.x, start.y, w.width, w.cursorY - start.y};
    lastItemId = 0;
    lastItemRect = r;
    lastItemHovered = Inside(r, input.mouseX, input.mouseY);
    // Reports the press itself, without waiting for the button's release.
    lastItemClicked = lastItemHovered && input.mousePressed[0];
}

// Redirects layout into a 200 by 150 box beside the pointer. Pair it with EndHoverBox, which takes
// back the clip rectangle and window frame pushed here.
void Gui::BeginHoverBox() {
    Rect box{input.mouseX + 12.0f, input.mouseY + 12.0f, 200.0f, 150.0f};
    // Keeps a margin of 4 at the display edge: on a width of 800 with the pointer at 700, the box
    // would end at 912, so x becomes 596.
    if (box.x + box.w > displayWidth) box.x = displayWidth - 204.0f;
    if (box.y + box.h > displayHeight) box.y = displayHeight - 154.0f;
    hoverBoxOpen = 1;
    drawList.PushClipRectOverride(box);
    drawList.FillRoundedRect(box, style[StyleColor::PopupBg], style.frameRounding);
    const Color edge = style[StyleColor::Border];
    drawList.DrawLine({box.x, box.y}, {box.x + box.w, box.y}, edge, 1.0f);
    drawList.DrawLine({box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, edge, 1.0f);
    drawList.DrawLine({box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}, edge, 1.0f);
    drawList.DrawLine({box.x, box.y + box.h}, {box.x, box.y}, edge, 1.0f);
    // A window frame of its own lets ordinary widgets flow inside the padding without moving the
    // cursor of the window behind.
    WindowFrame w;
    w.x = box.x + style.windowPaddingX;
    w.y = box.y + style.windowPaddingY;
    w.width = 200.0f - 2.0f * style.windowPaddingX;
    w.height = 150.0f - 2.0f * style.windowPaddingY;
    w.cursorX = w.x;
    w.cursorY = w.y;
    windowStack.push_back(w);
}

void Gui::EndHoverBox() {
    if (!hoverBoxOpen) return;
    hoverBoxOpen = 0;
    // The bottom frame is never removed, so CurrentWindow still has one to return.
    if (windowStack.size() > 1) windowStack.pop_back();
    drawList.PopClipRect();
}

void Gui::Spinner(std::string_view, float radius) {
    const float s = 2.0f * radius + 4.0f;
    const Rect r = NextItemRect(s, s);
    const float cx = r.x + s / 2.0f, cy = r.y + s / 2.0f;
    const Color base = Dimmed(style[StyleColor::Spinner]);
    for (int i = 0; i < 12; ++i) {
        // Spreads 12 spokes over a full turn, and time rotates them all together. Opacity rises
        // with i, from 0 for the first to 11/12 for the last, which forms the fading tail.
        const float a = static_cast<float>(i) / 12.0f * 6.2832f + time * 5.0f;
        Color c = base;
        c.a *= static_cast<float>(i) / 12.0f;
        drawList.DrawLine({cx + (radius - 2.0f) * std::cos(a), cy + (radius - 2.0f) * std::sin(a)},
                          {cx + radius * std::cos(a), cy + radius * std::sin(a)}, c, 2.0f);
    }
    lastItemId = 0;
    ItemSize(r);
}

}  // namespace zorv::ui
