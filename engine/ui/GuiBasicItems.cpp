// Buttons, checkboxes, selectables, text lines, separators, progress bars, plots and images.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::ui {

// Immediate-mode widgets: a call lays an item out, draws it into drawList and, for the clickable
// ones, returns this frame's result. Clickable items turn the label into an id, reserve a
// rectangle with NextItemRect, test it for hover and press, draw, and finish with ItemSize on that
// rectangle. The press is carried between frames by activeId, and keyboard focus by focusedId. The
// lastItem fields describe the latest item, so a caller has to read them before the next item
// overwrites them. Text goes through EmitTextItem, which picks between one line, a fresh line and
// wrapping.
bool Gui::Button(std::string_view label) {
    const uint32_t id = GetId(label);
    const std::string_view shown = VisibleLabel(label);
    const float size = style.fontSize;
    const float tw = CalcTextSize(shown, size).x;
    // Without a loaded font there is no label to measure, so a fixed width keeps the button
    // clickable.
    const float width = font && font->loaded ? tw + 2.0f * style.framePaddingX : 40.0f;
    const Rect r = NextItemRect(width, size + 4.0f);
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    const bool clicked = Clicked(id, hovered);
    Color bg{0, 0, 0, 0};
    if (hovered) bg = style[StyleColor::ButtonHovered];
    // Tested after hover so that the pressed colour wins. At rest the fill keeps zero alpha and no
    // background is drawn.
    if (activeId == id) bg = style[StyleColor::ButtonActive];
    bg = Dimmed(bg);
    if (bg.a > 0.0f) drawList.FillRoundedRect(r, bg, 2.0f);
    if (font && font->loaded && !shown.empty()) {
        // Wider than the rest of its window (a narrow dock): the label ends in an ellipsis at the edge.
        const WindowFrame& w = CurrentWindow();
        // The part of the button inside the window: with a window from 0 to 120, a button at x 100
        // that is 60 wide has 20 left for its label. An item starting past the edge gives a
        // negative number, which the max below turns into zero width.
        const float visible = FitsLinesToWidth() ? w.x + w.width - r.x : r.w;
        DrawTextWithin(std::string(shown), {r.x + style.framePaddingX, r.y + 2.0f}, size, Dimmed(style[StyleColor::Text]),
                       {r.x, r.y, std::min(r.w, std::max(visible, 0.0f)), r.h});
    }
    RegisterItemKind(id, "Button");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked && disabledDepth == 0;
    if (lastItemClicked) NoteClick(id);
    ItemSize(r);
    return lastItemClicked;
}

bool Gui::SizedButton(std::string_view label, Vec2 size) {
    const uint32_t id = GetId(label);
    const std::string_view shown = VisibleLabel(label);
    const float fs = style.fontSize;
    // Never shorter than its words: a height given at UI scale 1 grows with the font.
    const float height = std::max(size.y > 0.0f ? size.y : style.frameHeight, fs);
    float width = size.x;
    const float tw = CalcTextSize(shown, fs).x;
    const float needed = tw > 0.0f ? tw + 2.0f * style.framePaddingX : 0.0f;
    if (width <= 0.0f) {
        width = needed > 0.0f ? needed : 60.0f;
    } else if (needed > width) {
        // A width given at UI scale 1 grows with the scale, as far as its words need.
        width = std::min(needed, width * std::max(1.0f, uiScale * dpiScale));
    }
    const Rect r = NextItemRect(width, height);
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    // Ids are appended in call order. A disabled button is added too, but the Enter test below
    // ignores it.
    focusableIds.push_back(id);
    bool clicked = Clicked(id, hovered);
    if (focusedId == id && input.keyPressed[GuiKey::Enter] && disabledDepth == 0) clicked = true;
    const bool active = activeId == id;
    Color fill = style[StyleColor::Button];
    if (hovered && active)
        fill = style[StyleColor::ButtonActive];
    else if (hovered)
        fill = style[StyleColor::ButtonHovered];
    else if (active)
        fill = style[StyleColor::ButtonActive];
    fill = Dimmed(fill);
    if (fill.a > 0.0f) drawList.FillRoundedRect(r, fill, style.buttonRounding);
    if (focusedId == id) DrawFocusRing(r);
    if (font && font->loaded && !shown.empty()) {
        std::string text = ElideEnd(*font, shown, fs, r.w - 2.0f * style.framePaddingX);
        // Room for not one letter and the ellipsis: the label is cut at the button's edges, not lost.
        if (text.size() <= std::string_view("\u2026").size()) text = std::string(shown);
        // Measured again because the text may now be shorter than the label measured above, and
        // centring needs the width actually drawn.
        const float tw = CalcTextSize(text, fs).x;
        DrawTextWithin(text, {r.x + (r.w - tw) / 2.0f, r.y + (height - fs) / 2.0f}, fs, Dimmed(style[StyleColor::Text]), r);
    }
    RegisterItemKind(id, "Button");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked && disabledDepth == 0;
    if (lastItemClicked) NoteClick(id);
    ItemSize(r);
    return lastItemClicked;
}

// Flips *value on a click or on Enter while focused, and returns true only when it did. With a
// null value a click still shows in lastItemClicked, but the result is false.
bool Gui::Checkbox(std::string_view label, bool* value) {
    const uint32_t id = GetId(label);
    const std::string_view shown = VisibleLabel(label);
    const float fs = style.fontSize;
    const float b = std::max(style.frameHeight, 14.0f);
    const float t = CalcTextSize(shown, fs).x;
    // A table cell or a given width turns off both the line break and the wrapping below, so the
    // label keeps to its place.
    const bool fits = cellOverride == 0 && nextItemWidth == 0.0f && font && font->loaded && FitsLinesToWidth();
    // Has to come before NextItemRect, which places the item. The 20 is the 14 wide box and a gap
    // of 6 before the label.
    if (fits) BreakLineBefore(t + 20.0f);
    Rect r = NextItemRect(t > 0.0f ? t + 20.0f : 0.0f, b);
    // A label wider than the rest of the window goes on in lines beside the box.
    std::vector<WrappedLine> lines;
    const float room = CurrentWindow().x + CurrentWindow().width - style.windowPaddingX - (r.x + 20.0f);
    // The room leaves out the right padding, but the test adds it back, so a label may run into
    // the padding before it wraps. In a window at 0, 200 wide with padding 8, a box at x 8 has
    // room 164 and wraps only labels wider than 172.5.
    if (fits && t > room + style.windowPaddingX + 0.5f && room > fs) {
        lines = WrapLines(shown, fs, room);
        float widest = 0.0f;
        for (const WrappedLine& line : lines) widest = std::max(widest, CalcTextSize(line.text, fs).x);
        // The rectangle is resized before the hover test so that every wrapped line is clickable,
        // and ItemSize later receives the grown height. With b 20, font size 14 and spacing 4,
        // three lines take 20 + 2 * 18 = 56.
        r.w = widest + 20.0f;
        r.h = b + static_cast<float>(lines.size() - 1) * (fs + style.itemSpacingY);
        drawList.textOwner = r;
    }
    const Rect box{r.x, r.y + (b - 14.0f) / 2.0f, 14.0f, 14.0f};
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    focusableIds.push_back(id);
    bool clicked = Clicked(id, hovered);
    bool toggled = false;
    if (focusedId == id && input.keyPressed[GuiKey::Enter] && disabledDepth == 0) {
        clicked = true;
        if (value) {
            *value = !*value;
            toggled = true;
        }
    } else if (clicked && disabledDepth == 0 && value) {
        *value = !*value;
        toggled = true;
    }
    drawList.FillRoundedRect(box, Dimmed(style[hovered ? StyleColor::FrameBgHovered : StyleColor::FrameBg]), 2.0f);
    if (focusedId == id) DrawFocusRing(box);
    // Read after the toggle, so the check mark shows the new state in the same frame.
    if (value && *value) {
        const Color c = Dimmed(style[StyleColor::CheckMark]);
        drawList.DrawLine({box.x + 3.0f, box.y + 7.0f}, {box.x + 6.0f, box.y + 10.0f}, c, 2.0f);
        drawList.DrawLine({box.x + 6.0f, box.y + 10.0f}, {box.x + 11.0f, box.y + 4.0f}, c, 2.0f);
    }
    if (font && font->loaded && !lines.empty()) {
        // The first line is centred on the box just as a single-line label is, and the others
        // follow below it.
        float y = r.y + (b - fs) / 2.0f;
        for (const WrappedLine& line : lines) {
            drawList.DrawText(line.text, {box.x + 20.0f, y}, fs, Dimmed(style[StyleColor::Text]));
            // Applies to the text just added, so it must directly follow its DrawText.
            MarkLastTextJoins(line.joins);
            y += fs + style.itemSpacingY;
        }
    } else if (font && font->loaded && !shown.empty()) {
        drawList.DrawText(std::string(shown), {box.x + 20.0f, r.y + (b - fs) / 2.0f}, fs,
                          Dimmed(style[StyleColor::Text]));
    }
    RegisterItemKind(id, "Checkbox");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked && disabledDepth == 0;
    if (lastItemClicked) NoteClick(id);
    ItemSize(r);
    return toggled;
}

// Bit 1 of flags makes the row answer to a double click instead of a single one. Selection colour
// takes precedence over hover.
bool Gui::Selectable(std::string_view label, bool selected, int flags, Vec2 size) {
    const uint32_t id = GetId(label);
    const std::string_view shown = VisibleLabel(label);
    const float fs = style.fontSize;
    const float height = std::max(size.y > 0.0f ? size.y : style.frameHeight, fs);
    // A menu sized to its rows is as wide as its longest label, not cut at a guessed width.
    if (size.x <= 0.0f && font && font->loaded)
        RaiseMenuWidth(CurrentWindow().indent + CalcTextSize(shown, fs).x + 2.0f * (style.framePaddingX + style.windowPaddingX));
    const Rect r = NextItemRect(size.x, height);
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    const bool clicked = Clicked(id, hovered);
    // Recorded ahead of the double-click test below, which is passed only a mouse button and no
    // id.
    lastItemId = id;
    lastItemClicked = clicked;
    if (clicked) NoteClick(id);
    const bool result = (flags & 1) ? (hovered && IsItemDoubleClicked(0)) : clicked;
    if (selected)
        drawList.FillRect(r, style[StyleColor::Selection]);
    else if (hovered)
        drawList.FillRect(r, style[StyleColor::MenuItemHovered]);
    // A label longer than the row (a narrow table column) ends in an ellipsis at the row's end.
    if (font && font->loaded && !shown.empty())
        DrawTextWithin(std::string(shown), {r.x + style.framePaddingX, r.y + (height - fs) / 2.0f}, fs,
                       Dimmed(style[selected ? StyleColor::Text : StyleColor::TextDim]), r);
    RegisterItemKind(id, "Selectable");
    lastItemHovered = hovered;
    // Replaces the value set above: on a double-click row, a single click ends up as not clicked
    // here although NoteClick has already run.
    lastItemClicked = result && disabledDepth == 0;
    ItemSize(r);
    return lastItemClicked;
}

void Gui::EmitTextItem(std::string_view text, const Color& color) {
    const float fs = style.fontSize;
    Vec2 t = CalcTextSize(text, fs);
    // A text of several lines is as wide as its widest (the font measures to the end of its last).
    const size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    // Runs only for text with line breaks. The <= lets a trailing newline yield one last empty
    // line, after which start is size + 1 and the loop ends.
    for (size_t start = 0, stop = 0; breaks > 0 && start <= text.size(); start = stop + 1) {
        stop = std::min(text.find('\n', start), text.size());
        t.x = std::max(t.x, CalcTextSize(text.substr(start, stop - start), fs).x);
    }
    // A line that does not fit after the item before it starts the next line; one wider than the
    // window wraps at its edge. A table cell or a given width keeps it to that place instead.
    if (cellOverride == 0 && nextItemWidth == 0.0f && font && font->loaded && !CurrentWindow().sameLine)
        RaiseMenuWidth(CurrentWindow().indent + t.x + 2.0f * style.windowPaddingX);
    if (cellOverride == 0 && nextItemWidth == 0.0f && font && font->loaded && FitsLinesToWidth()) {
        BreakLineBefore(t.x);
        // Read after BreakLineBefore, because that call can end the same-line state that decides
        // the left edge.
        const WindowFrame& w = CurrentWindow();
        const float left = w.sameLine ? w.sameLineX : w.x + w.indent + style.windowPaddingX;
        const float line = w.x + w.width - style.windowPaddingX - left;
        // The test uses the window's full edge while the wrapping width stops at the padding. In a
        // window at 0, 200 wide with padding 8, text starting at 8 and 190 wide stays whole, and
        // one 195 wide wraps to 184.
        if (left + t.x > w.x + w.width + 0.5f && line > fs) {
            EmitWrappedLines(text, fs, color, line);
            return;
        }
    }
    // A text of several lines takes the height of all of them, so the item after it starts below its last.
    const float below = breaks > 0 ? t.y * static_cast<float>(breaks) / static_cast<float>(breaks + 1) : 0.0f;
    const Rect r = NextItemRect(t.x, fs + below + style.itemSpacingY);
    // Kept to a narrower place it is given (a table cell).
    if (font && font->loaded && !text.empty()) DrawTextWithin(std::string(text), {r.x, r.y}, fs, color, r);
    // Text has no id, so zero keeps the previous widget's id from being taken for this item's.
    lastItemId = 0;
    ItemSize(r);
}

void Gui::Text(std::string_view text) { EmitTextItem(text, style[StyleColor::Text]); }

void Gui::TextDisabled(std::string_view text) { EmitTextItem(text, style[StyleColor::TextDisabled]); }

void Gui::TextColored(Color color, std::string_view text) { EmitTextItem(text, Dimmed(color)); }

// Draws a vertical bar when the item continues a line, otherwise a horizontal rule across the
// window. The vertical form uses up the same-line state and leaves cursorY alone.
void Gui::Separator() {
    WindowFrame& w = CurrentWindow();
    const Color c = style[StyleColor::Separator];
    if (w.sameLine) {
        drawList.DrawLine({w.sameLineX + 3.0f, w.sameLineY + 2.0f},
                          {w.sameLineX + 3.0f, w.sameLineY + style.frameHeight - 2.0f}, c, 1.0f);
        lastItemRect = {w.sameLineX, w.sameLineY, 6.0f, style.frameHeight};
        w.sameLine = 0;
        return;
    }
    drawList.DrawLine({w.x, w.cursorY + 4.0f}, {w.x + w.width, w.cursorY + 4.0f}, c, 1.0f);
    // The rule sits 4 below the old cursor, which leaves 5 from it to the next item.
    w.cursorY += 9.0f;
}

void Gui::ProgressBar(float fraction, Vec2 size, std::string_view overlay) {
    // std::clamp would let NaN through, and converting NaN to int for the percentage is undefined.
    fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    const float width = size.x > 0.0f ? size.x : GetAvailableRegion().x;
    const float height = size.y > 0.0f ? size.y : style.frameHeight;
    const Rect r = NextItemRect(width, height);
    drawList.FillRoundedRect(r, style[StyleColor::ProgressBg], style.frameRounding);
    if (fraction > 0.0f)
        drawList.FillRoundedRect({r.x, r.y, fraction * r.w, height}, style[StyleColor::ProgressFill],
                                 style.frameRounding);
    std::string text(overlay);
    if (text.empty()) {
        char buf[16];
        // One byte is held back for the percent sign. The cast truncates, so 0.996 reads 99% and
        // only a full bar reads 100%.
        auto res = std::to_chars(buf, buf + sizeof(buf) - 1, static_cast<int>(fraction * 100.0f));
        *res.ptr++ = '%';
        text.assign(buf, res.ptr);
    }
    const float sfs = style.smallFontSize;
    const float tw = font && font->loaded ? CalcTextSize(text, sfs).x
                                          : style.fontSize * 0.5f * static_cast<float>(text.size());
    if (font && font->loaded)
        drawList.DrawText(text, {r.x + (r.w - tw) / 2.0f, r.y + (height - sfs) / 2.0f}, sfs, style[StyleColor::Text]);
    lastItemId = 0;
    ItemSize(r);
}

void Gui::PlotLines(std::string_view, const float* values, int count, int offset, std::string_view overlay,
                    float scaleMin, float scaleMax, Vec2 size) {
    // Returns before any layout, so an empty plot takes no space and leaves the last item as it
    // was.
    if (values == nullptr || count <= 0) return;
    const float width = size.x > 0.0f ? size.x : GetAvailableRegion().x;
    const float height = size.y > 0.0f ? size.y : 60.0f;
    const Rect r = NextItemRect(width, height);
    drawList.FillRoundedRect(r, style[StyleColor::FrameBg], style.frameRounding);
    auto value = [&](int k) {
        // Treats values as a ring whose first plotted sample is at offset. The second modulo
        // handles negative offsets: with count 4, offset -1 and k 0, it gives (-1 + 4) % 4 = 3.
        const int i = ((offset + k) % count + count) % count;
        return values[i];
    };
    // Both limits at zero ask for a scale fitted to the data. Flat data gets a range of 1 and is
    // drawn along the bottom edge.
    if (scaleMin == 0.0f && scaleMax == 0.0f) {
        scaleMin = scaleMax = value(0);
        for (int k = 1; k < count; ++k) {
            scaleMin = std::min(scaleMin, value(k));
            scaleMax = std::max(scaleMax, value(k));
        }
        if (scaleMin == scaleMax) scaleMax = scaleMin + 1.0f;
    }
    const float range = scaleMax - scaleMin;
    auto point = [&](int k) {
        // The range can still be zero, when the caller passes equal limits or the values are so
        // large that adding 1 changes nothing in a float.
        const float t = range != 0.0f ? (value(k) - scaleMin) / range : 0.0f;
        return Vec2{r.x + static_cast<float>(k) / static_cast<float>(count - 1) * r.w, r.y + r.h * (1.0f - t)};
    };
    // A single value draws no segment, so point is never called with count - 1 equal to zero.
    for (int k = 0; k + 1 < count; ++k) drawList.DrawLine(point(k), point(k + 1), style[StyleColor::Accent], 1.0f);
    if (font && font->loaded && !overlay.empty()) {
        const float tw = CalcTextSize(overlay, style.smallFontSize).x;
        drawList.DrawText(std::string(overlay), {r.x + (r.w - tw) / 2.0f, r.y + 2.0f}, style.smallFontSize,
                          style[StyleColor::TextDim]);
    }
    lastItemId = 0;
    ItemSize(r);
}

void Gui::Image(uint64_t texture, Vec2 size, const Color& tint) {
    const Rect r = NextItemRect(size.x, size.y);
    drawList.DrawImage(r, texture, UVRect{0, 0, 1, 1}, tint);
    lastItemId = 0;
    ItemSize(r);
}

bool Gui::ImageButton(std::string_view label, uint64_t texture, Vec2 size, const Color& tint) {
    const uint32_t id = GetId(label);
    const Rect r = NextItemRect(size.x, size.y);
    const bool hovered = ItemHoverable(id, r);
    // Set before the release test, so a press and release within one frame still count as a click.
    // A release away from the image gives no result.
    if (hovered && input.mousePressed[0]) activeId = id;
    const bool result = activeId == id && input.mouseReleased[0] && hovered;
    if (hovered || activeId == id) drawList.FillRoundedRect(r, style[StyleColor::ButtonHovered], style.frameRounding);
    drawList.DrawImage(r, texture, UVRect{0, 0, 1, 1}, tint);
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = result;
    if (result) NoteClick(id);
    ItemSize(r);
    return result;
}

}  // namespace zorv::ui
