// Colour editors: a swatch with the components as text, opening the one HSV
// picker (saturation-value square, hue bar, alpha bar).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/Gui.h"

namespace zorv::ui {

namespace {

// "%.2f" whatever the C locale's decimal point.
std::string TwoDecimals(float v) {
    // Large enough for the longest finite float: a sign, 39 digits, the point and two decimals
    // take 43 characters.
    char out[48];
    const auto r = std::to_chars(out, out + sizeof(out), v, std::chars_format::fixed, 2);
    return r.ec == std::errc() ? std::string(out, r.ptr) : std::string("0.00");
}
}  // namespace

// Hue counts in turns and must not be negative, because fmod keeps the sign; a hue of 1 wraps to
// 0. The whole part of hue * 6 picks the sector and the fraction blends within it. For h = 0.25, s
// = v = 1: hh = 1.5, sector 1, q = 0.5, giving (0.5, 1, 0).
void HsvToRgb(float h, float s, float v, float& r, float& g, float& b) {
    if (s < 0.0001f) {
        r = g = b = v;
        return;
    }
    const float hh = std::fmod(h, 1.0f) * 6.0f;
    const int i = static_cast<int>(hh);
    const float f = hh - static_cast<float>(i);
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
}

// Inverse of HsvToRgb: (0.5, 1, 0) has green largest, so h = (-0.5 + 2) / 6 = 0.25. Greys have no
// hue and come back as hue 0, and black also as saturation 0, so repeated conversion would lose
// what the user picked.
void RgbToHsv(float r, float g, float b, float& h, float& s, float& v) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float c = mx - mn;
    v = mx;
    s = mx > 0.0001f ? c / mx : 0.0f;
    if (c < 0.0001f) {
        h = 0.0f;
    } else if (r == mx) {
        // Adding 6 before the fmod keeps the hue positive when blue exceeds green: (1, 0, 0.5)
        // gives 5.5 / 6, not -0.5 / 6.
        h = std::fmod((g - b) / c + 6.0f, 6.0f) / 6.0f;
    } else if (g == mx) {
        h = ((b - r) / c + 2.0f) / 6.0f;
    } else {
        h = ((r - g) / c + 4.0f) / 6.0f;
    }
}

// Draws the row and, while pickerId matches, the picker over it. The picker's state is shared by
// all colour editors, so opening one takes it from another. A null col shows opaque black and
// can't open the picker.
bool Gui::ColorEdit4(std::string_view label, float* col) {
    const uint32_t id = GetId(label);
    PushId(label);
    const float h = style.frameHeight, fs = style.fontSize;
    const bool hasFont = font && font->loaded;
    const Rect row = NextItemRect(0.0f, h);
    const std::string_view shown = VisibleLabel(label);
    if (hasFont && !shown.empty()) {
        drawList.DrawText(std::string(shown), {row.x, row.y + (h - fs) / 2.0f}, fs, style[StyleColor::TextDim]);
    }
    const float c0 = col ? col[0] : 0.0f, c1 = col ? col[1] : 0.0f, c2 = col ? col[2] : 0.0f, c3 = col ? col[3] : 1.0f;
    const Rect swatch{row.x + 0.35f * row.w, row.y + 2.0f, h - 4.0f, h - 4.0f};
    drawList.FillRoundedRect(swatch, {c0, c1, c2, c3}, 2.0f);
    if (hasFont) {
        std::string text;
        for (float c : {c0, c1, c2, c3}) {
            if (!text.empty()) text += ", ";
            text += TwoDecimals(c);
        }
        // Kept to its row: in a narrow column an opaque colour drops its alpha, else the line ends in an ellipsis.
        const Rect room{swatch.x + swatch.w + 6.0f, row.y, row.x + row.w - (swatch.x + swatch.w + 6.0f), h};
        // The last separator precedes the alpha, so cutting there leaves the three colour
        // components.
        if (c3 >= 1.0f && CalcTextSize(text, fs).x > room.w) text.resize(text.rfind(", "));
        DrawTextWithin(text, {room.x, row.y + (h - fs) / 2.0f}, fs, style[StyleColor::Text], room);
    }
    const bool hovered = ItemHoverable(id, row);
    const bool clickedRow = hovered && input.mousePressed[0] && disabledDepth == 0;
    if (clickedRow && col) {
        if (pickerId == id) {
            pickerId = 0;
        } else {
            pickerId = id;
            // Converted only on opening. From then on the HSV members are the source and col is
            // the output, so dragging through black or grey keeps the hue and saturation.
            RgbToHsv(c0, c1, c2, pickerHue, pickerSat, pickerVal);
            pickerAlpha = c3;
            pickerDragHue = pickerDragSV = pickerDragAlpha = 0;
        }
    }
    bool changed = false;
    if (pickerId == id && col) {
        float px = swatch.x, py = row.y + h + 2.0f;
        // Shifted left to leave 4 units at the right edge, and placed above the row when there is
        // no room below: at display width 800, a swatch at 600 puts the picker at 536. The clamp
        // to 0 comes last, so on a tiny display the top left corner stays visible.
        if (px + 260.0f > displayWidth) px = displayWidth - 264.0f;
        if (py + 300.0f > displayHeight) py = row.y - 302.0f;
        px = std::max(px, 0.0f);
        py = std::max(py, 0.0f);
        const Rect picker{px, py, 260.0f, 300.0f};
        drawList.PushClipRectOverride(picker);
        drawList.FillRoundedRect(picker, style[StyleColor::PopupBg], 4.0f);
        const Color border = style[StyleColor::Border];
        drawList.DrawLine({px, py}, {px + 260.0f, py}, border, 1.0f);
        drawList.DrawLine({px + 260.0f, py}, {px + 260.0f, py + 300.0f}, border, 1.0f);
        drawList.DrawLine({px + 260.0f, py + 300.0f}, {px, py + 300.0f}, border, 1.0f);
        drawList.DrawLine({px, py + 300.0f}, {px, py}, border, 1.0f);
        const float x0 = px + 8.0f, y0 = py + 8.0f, hx = x0 + 208.0f, ax = hx + 28.0f;
        const Rect square{x0, y0, 200.0f, 200.0f}, hueBar{hx, y0, 20.0f, 200.0f}, alphaBar{ax, y0, 20.0f, 200.0f};
        const float mx = input.mouseX, my = input.mouseY;
        if (input.mousePressed[0] && disabledDepth == 0) {
            // The press decides which control owns the drag. Later frames don't test the area
            // again, so the mouse may leave it and the value is clamped to the edge.
            pickerDragSV = Inside(square, mx, my);
            pickerDragHue = Inside(hueBar, mx, my);
            pickerDragAlpha = Inside(alphaBar, mx, my);
        }
        if (input.mouseDown[0]) {
            if (pickerDragSV) {
                // Saturation grows to the right and value upwards: 50 right and 50 down from the
                // corner gives 0.25 and 0.75.
                pickerSat = std::clamp((mx - x0) / 200.0f, 0.0f, 1.0f);
                pickerVal = 1.0f - std::clamp((my - y0) / 200.0f, 0.0f, 1.0f);
                changed = true;
            }
            if (pickerDragHue) {
                // Stops short of 1, which HsvToRgb would wrap to the red of hue 0.
                pickerHue = std::clamp((my - y0) / 200.0f, 0.0f, 0.999f);
                changed = true;
            }
            if (pickerDragAlpha) {
                pickerAlpha = 1.0f - std::clamp((my - y0) / 200.0f, 0.0f, 1.0f);
                changed = true;
            }
        } else {
            pickerDragSV = pickerDragHue = pickerDragAlpha = 0;
        }
        float r = 0, g = 0, b = 0;
        // The square is the pure hue, under white columns fading to the right and black rows
        // darkening downwards. The strips are 11 units at a step of 10, so rounding leaves no gaps
        // between them.
        HsvToRgb(pickerHue, 1.0f, 1.0f, r, g, b);
        drawList.FillRect(square, {r, g, b, 1.0f});
        for (int i = 0; i < 20; ++i) {
            drawList.FillRect({x0 + 10.0f * i, y0, 11.0f, 200.0f}, {1, 1, 1, 1.0f - i / 20.0f});
        }
        for (int i = 0; i < 20; ++i) {
            drawList.FillRect({x0, y0 + 10.0f * i, 200.0f, 11.0f}, {0, 0, 0, i / 20.0f});
        }
        const float sx = x0 + pickerSat * 200.0f, sy = y0 + (1.0f - pickerVal) * 200.0f;
        drawList.FillRoundedRect({sx - 4.0f, sy - 4.0f, 8.0f, 8.0f}, {1, 1, 1, 1}, 4.0f);
        drawList.FillRoundedRect({sx - 3.0f, sy - 3.0f, 6.0f, 6.0f}, {0, 0, 0, 1}, 3.0f);
        for (int i = 0; i < 30; ++i) {
            HsvToRgb(i / 30.0f, 1.0f, 1.0f, r, g, b);
            drawList.FillRect({hx, y0 + 200.0f * i / 30.0f, 20.0f, 200.0f / 30.0f + 1.0f}, {r, g, b, 1.0f});
        }
        drawList.FillRect({hx - 2.0f, y0 + pickerHue * 200.0f - 2.0f, 24.0f, 4.0f}, {1, 1, 1, 1});
        // The hue bar loop has overwritten r, g and b. This restores the picked colour, which the
        // alpha bar, the texts, the preview and the write to col all use.
        HsvToRgb(pickerHue, pickerSat, pickerVal, r, g, b);
        drawList.FillRect(alphaBar, {0.3f, 0.3f, 0.3f, 1.0f});
        for (int i = 0; i < 20; ++i) {
            drawList.FillRect({ax, y0 + 10.0f * i, 20.0f, 11.0f}, {r, g, b, 1.0f - i / 20.0f});
        }
        drawList.FillRect({ax - 2.0f, y0 + (1.0f - pickerAlpha) * 200.0f - 2.0f, 24.0f, 4.0f}, {1, 1, 1, 1});
        if (hasFont) {
            char text[96];
            // The casts truncate: a component of 0.5 gives 127.5, shown as 127 and 7F.
            std::snprintf(text, sizeof(text), "R: %d  G: %d  B: %d  A: %d", static_cast<int>(r * 255.0f),
                          static_cast<int>(g * 255.0f), static_cast<int>(b * 255.0f),
                          static_cast<int>(pickerAlpha * 255.0f));
            drawList.DrawText(text, {x0, y0 + 208.0f}, style.smallFontSize, style[StyleColor::Text]);
            std::snprintf(text, sizeof(text), "#%02X%02X%02X", static_cast<int>(r * 255.0f),
                          static_cast<int>(g * 255.0f), static_cast<int>(b * 255.0f));
            drawList.DrawText(text, {x0, y0 + 208.0f + fs + 2.0f}, style.smallFontSize, style[StyleColor::TextDim]);
        }
        drawList.FillRoundedRect({x0, y0 + 208.0f + 2.0f * fs + 8.0f, 244.0f, 24.0f}, {r, g, b, pickerAlpha}, 3.0f);
        drawList.PopClipRect();
        // Checked before drawing closes it, so a click that started a drag inside is never "outside".
        if (input.mousePressed[0] && !Inside(picker, mx, my) && !Inside(row, mx, my)) pickerId = 0;
        // True in each frame a control is held, moved or not, and all four components are written,
        // even for an alpha drag.
        if (changed) {
            col[0] = r;
            col[1] = g;
            col[2] = b;
            col[3] = pickerAlpha;
        }
    }
    RegisterItemKind(id, "ColorEdit");
    lastItemId = id;
    lastItemHovered = hovered;
    // Only the row takes layout space; the picker floats over whatever follows.
    ItemSize(row);
    PopId();
    return changed;
}

// Edits a copy with alpha 1. The picker's alpha is dropped, though dragging it still returns true.
bool Gui::ColorEdit3(std::string_view label, float* col) {
    float rgba[4] = {col ? col[0] : 0.0f, col ? col[1] : 0.0f, col ? col[2] : 0.0f, 1.0f};
    if (!ColorEdit4(label, col ? rgba : nullptr)) return false;
    // No null check is needed: ColorEdit4 returns true only when it was given a colour.
    col[0] = rgba[0];
    col[1] = rgba[1];
    col[2] = rgba[2];
    return true;
}

}  // namespace zorv::ui
