// Drag fields (a Ctrl+click turns one into a small text editor), vector rows,
// sliders and combo boxes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/Gui.h"

namespace zorv::ui {

namespace {

// Formats through to_chars, so the C locale doesn't affect the decimal point. The integer form
// rounds and ignores decimals. A number whose fixed form exceeds 64 characters, such as 1e100,
// comes out as "0".
std::string Format(double value, bool integer, int decimals) {
    char out[64];
    if (integer) {
        const double r = std::round(value);
        const auto res = std::to_chars(out, out + sizeof(out), r, std::chars_format::fixed, 0);
        return res.ec == std::errc() ? std::string(out, res.ptr) : std::string("0");
    }
    const auto res = std::to_chars(out, out + sizeof(out), value, std::chars_format::fixed, decimals);
    return res.ec == std::errc() ? std::string(out, res.ptr) : std::string("0");
}

// Rounded to the nearest integer, halves away from zero, kept inside the int range.
int32_t RoundToInt(double v) {
    const double r = std::round(v);
    // The limits are tested before the cast, because casting a double outside the int range is
    // undefined. SliderInt can reach this: INT32_MAX as a float is 2147483648, which is brought
    // back to INT32_MAX.
    return r >= 2147483647.0 ? INT32_MAX : r <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(r);
}

}  // namespace

// Draws the label in the first 35% of the row, less the frame padding: a row 200 wide with padding
// 6 leaves 64. Only the part VisibleLabel returns is shown, and without a loaded font nothing is
// drawn.
void Gui::RowLabel(const Rect& row, std::string_view label, bool dimmed) {
    const std::string_view shown = VisibleLabel(label);
    if (shown.empty() || !font || !font->loaded) return;
    const Color c = dimmed ? Dimmed(style[StyleColor::TextDim]) : style[StyleColor::TextDim];
    // The label keeps to its share of the row, the field's start.
    DrawTextWithin(std::string(shown), {row.x, row.y + (style.frameHeight - style.fontSize) / 2.0f}, style.fontSize, c,
                   {row.x, row.y, 0.35f * row.w - style.framePaddingX, style.frameHeight});
}

// The value is a double so an int32 field keeps every value exactly, typed or shown.
bool Gui::DragScalar(uint32_t id, const Rect& rect, double* v, double speed, double min, double max) {
    const bool hovered = ItemHoverable(id, rect);
    ItemPress(id, rect);
    // Equal limits mean no limits. Otherwise they may come in either order, since each clamp sorts
    // them first.
    const bool bounded = min != max;
    const float fs = style.fontSize;
    const bool hasFont = font && font->loaded;
    focusableIds.push_back(id);
    // Ctrl+click, or Tab into the field, types its number.
    const bool tabbedIn = tabFocusedId == id && focusedId == id && !dragEditActive;
    if (((hovered && input.mousePressed[0] && input.ctrl) || tabbedIn) && disabledDepth == 0 && v) {
        dragEditId = id;
        dragEditActive = 1;
        // Opens with three decimals where the drag shows two, and keeps a copy of the opening text
        // so commit can tell an untouched field.
        dragEditBuffer = Format(*v, intDragMode != 0, 3);
        dragEditOpened = dragEditBuffer;
        focusedId = editTargetId = id;
        caret = static_cast<int32_t>(dragEditBuffer.size());
        selectionStart = 0;
        selectionEnd = caret;
        activeId = 0;  // a text editor now, not a drag
    }
    bool changed = false;
    if (dragEditActive && dragEditId == id && v) {
        auto commit = [&] {
            // Unchanged text leaves the value alone. Otherwise pressing Enter on 0.12345, opened
            // as "0.123", would cut off its last digits.
            if (dragEditBuffer == dragEditOpened) return;
            double x = 0.0;
            const char* b = dragEditBuffer.data();
            const char* e = b + dragEditBuffer.size();
            // from_chars doesn't accept a leading plus sign, so it is stepped over.
            if (b < e && *b == '+') ++b;
            // Empty or unreadable text, such as a lone "-", counts as 0 and is then clamped like
            // any other number. Parsing stops at the first character that doesn't fit, so "1-2"
            // gives 1.
            if (std::from_chars(b, e, x).ec != std::errc() || !std::isfinite(x)) x = 0.0;
            if (bounded) x = std::clamp(x, std::min(min, max), std::max(min, max));
            // Compared as what the field holds: a typed "0.1" is the float 0.1, not the double.
            x = intDragMode ? std::round(x) : static_cast<double>(static_cast<float>(x));
            if (x != *v) {
                *v = x;
                changed = true;
            }
        };
        drawList.FillRoundedRect(rect, style[StyleColor::FrameBgActive], style.frameRounding);
        DrawFocusRing(rect);
        // Losing focus commits the text, as Enter does; Escape below drops it. Each of the three
        // ways out clears both dragEditActive and dragEditId, which frees the editor for another
        // field.
        if (focusedId != id) {
            commit();
            dragEditActive = 0;
            dragEditId = 0;
        } else {
            const int32_t size = static_cast<int32_t>(dragEditBuffer.size());
            // The caret and both selection ends are used as string positions below, and erase or
            // insert past the end would throw, so they are fitted to the buffer first.
            caret = std::clamp(caret, 0, size);
            // The number is selected whole when the editor opens: what is typed first replaces it.
            const int32_t from = std::clamp(std::min(selectionStart, selectionEnd), 0, size);
            const int32_t to = std::clamp(std::max(selectionStart, selectionEnd), 0, size);
            // With Ctrl held, characters are not typed, so shortcuts leave the number intact, but
            // Backspace still works.
            const bool typing = (!input.ctrl && !input.text.empty()) || input.keyPressed[GuiKey::Backspace];
            // Backspace on a selection removes just the selection; the single-character erase sits
            // in the other branch so that one press doesn't do both.
            if (typing && from < to) {
                dragEditBuffer.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
                caret = from;
                // -1 at both ends means no selection: clamped, they both become 0 and the range is
                // empty.
                selectionStart = selectionEnd = -1;
            } else if (typing) {
                selectionStart = selectionEnd = -1;
                if (input.keyPressed[GuiKey::Backspace] && caret > 0) dragEditBuffer.erase(static_cast<size_t>(--caret), 1);
            }
            if (!input.ctrl) {
                for (char ch : input.text) {
                    const bool ok = ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
                    // Characters outside this set are skipped one by one, so pasted or typed "1a2"
                    // becomes "12". From 31 characters on, nothing more goes in. The caret moves
                    // past each inserted character, which keeps several typed in one frame in
                    // order.
                    if (ok && dragEditBuffer.size() < 31) dragEditBuffer.insert(static_cast<size_t>(caret++), 1, ch);
                }
            }
            if (input.keyPressed[GuiKey::Enter]) {
                commit();
                dragEditActive = 0;
                dragEditId = 0;
                // Focus goes as well. If it stayed, the field would remain the target of the
                // keyboard after the editor has closed.
                focusedId = editTargetId = 0;
            } else if (input.keyPressed[GuiKey::Escape]) {
                dragEditActive = 0;
                dragEditId = 0;
                focusedId = editTargetId = 0;
            }
        }
        if (hasFont) {
            const float ty = rect.y + (rect.h - fs) / 2.0f;
            // Measured and clamped again, because the keys handled above may have changed the
            // buffer and the selection.
            const int32_t size = static_cast<int32_t>(dragEditBuffer.size());
            const int32_t from = std::clamp(std::min(selectionStart, selectionEnd), 0, size);
            const int32_t to = std::clamp(std::max(selectionStart, selectionEnd), 0, size);
            if (focusedId == id && from < to) {
                const std::string_view text(dragEditBuffer);
                // The highlight's ends are the widths of the text before each end of the
                // selection, so it fits proportional fonts too.
                const float x0 = rect.x + style.framePaddingX + font->MeasureText(text.substr(0, static_cast<size_t>(from)), fs).x;
                const float x1 = rect.x + style.framePaddingX + font->MeasureText(text.substr(0, static_cast<size_t>(to)), fs).x;
                drawList.FillRect({x0, ty, x1 - x0, fs}, style[StyleColor::Selection]);
            }
            drawList.DrawText(dragEditBuffer, {rect.x + style.framePaddingX, ty}, fs, style[StyleColor::Text]);
            // The caret shows during the first half of each unit of time and is hidden during the
            // second.
            if (focusedId == id && time - std::floor(time) < 0.5f) {
                const float cx = rect.x + style.framePaddingX +
                                 font->MeasureText(std::string_view(dragEditBuffer).substr(0, static_cast<size_t>(caret)), fs).x;
                drawList.DrawLine({cx, ty}, {cx, ty + fs}, style[StyleColor::Text], 1.0f);
            }
        }
        // Returning here keeps the drag code below from moving the value while it is being typed.
        return changed;
    }
    Color bg = style[hovered ? StyleColor::FrameBgHovered : StyleColor::FrameBg];
    if (activeId == id) bg = style[StyleColor::FrameBgActive];
    drawList.FillRoundedRect(rect, bg, style.frameRounding);
    // A drag moves by the motion made while held: the frame of the press holds only motion before it.
    if (activeId == id && v && !input.mousePressed[0]) {
        // Horizontal motion times speed: 5 units at speed 0.1 add 0.5. The result counts as
        // changed for any motion, even when the clamp holds the value at its limit.
        const double delta = speed * static_cast<double>(input.mouseDeltaX);
        *v += delta;
        if (bounded) *v = std::clamp(*v, std::min(min, max), std::max(min, max));
        changed = delta != 0.0;
    }
    if (hasFont && v) {
        const std::string text = Format(*v, intDragMode != 0, 2);
        const float w = font->MeasureText(text, fs).x;
        // Right-aligned while it fits; a wider number starts at the field's left and the field cuts it.
        const float x = std::max(rect.x + rect.w - w - style.framePaddingX, rect.x + style.framePaddingX);
        // The previous text owner is saved and put back after the draw, and the clip is popped, so
        // neither affects the next item.
        const Rect owner = drawList.textOwner;
        drawList.textOwner = rect;
        drawList.PushClipRect(rect);
        drawList.DrawText(text, {x, rect.y + (rect.h - fs) / 2.0f}, fs, Dimmed(style[StyleColor::Text]));
        drawList.PopClipRect();
        drawList.textOwner = owner;
    }
    return changed;
}

// Runs a float through DragScalar. A float converts to double exactly, and the narrowed result is
// stored only after a change, so an idle field leaves *v untouched.
bool Gui::DragFloatField(uint32_t id, const Rect& rect, float* v, float speed, float min, float max) {
    double d = v ? static_cast<double>(*v) : 0.0;
    const bool changed = DragScalar(id, rect, v ? &d : nullptr, speed, min, max);
    if (changed && v) *v = static_cast<float>(d);
    return changed;
}

bool Gui::DragFloat(std::string_view label, float* v, float speed, float min, float max) {
    const uint32_t id = GetId(label);
    const Rect row = NextItemRect(0.0f, style.frameHeight);
    RowLabel(row, label, true);
    // A field shown without a label takes the whole row, as a combo does.
    const float labelWidth = VisibleLabel(label).empty() ? 0.0f : 0.35f * row.w;
    const bool changed =
        DragFloatField(id, {row.x + labelWidth, row.y, row.w - labelWidth, style.frameHeight}, v, speed, min, max);
    RegisterItemKind(id, "Drag");
    lastItemId = id;
    // DragScalar doesn't return its hover result, so it is read from hoveredId, which has to
    // happen after the call.
    lastItemHovered = hoveredId == id;
    lastItemClicked = 0;
    ItemSize(row);
    return changed;
}

bool Gui::DragInt(std::string_view label, int32_t* v, float speed, int32_t min, int32_t max) {
    const uint32_t id = GetId(label);
    const Rect row = NextItemRect(0.0f, style.frameHeight);
    RowLabel(row, label, true);
    // Makes DragScalar round typed numbers and show no decimals. It is a member, not an argument,
    // so it must be cleared straight after the call or the next float field would act as an
    // integer one.
    intDragMode = 1;
    double d = v ? static_cast<double>(*v) : 0.0;
    const float labelWidth = VisibleLabel(label).empty() ? 0.0f : 0.35f * row.w;
    const bool changed = DragScalar(id, {row.x + labelWidth, row.y, row.w - labelWidth, style.frameHeight}, v ? &d : nullptr,
                              speed, min, max);
    intDragMode = 0;
    // The drag works in fractions, so the result is rounded here and held inside the int range.
    if (changed && v) *v = RoundToInt(d);
    RegisterItemKind(id, "Drag");
    lastItemId = id;
    lastItemHovered = hoveredId == id;
    lastItemClicked = 0;
    ItemSize(row);
    return changed;
}

// Lays out n fields side by side in the last 65% of the row, each with its own id. n must be at
// least 1, because the width is divided by it.
bool Gui::DragRow(std::string_view label, float* v, int n, float speed, float min, float max) {
    PushId(label);
    const Rect row = NextItemRect(0.0f, style.frameHeight);
    RowLabel(row, label, false);
    const float s = style.sameLineSpacing;
    const float fieldWidth = 0.65f * row.w;
    // The gaps are taken off before dividing: a row of 300 with n = 3 and spacing 4 gives (195 -
    // 8) / 3, about 62.3 per field.
    const float w = (fieldWidth - static_cast<float>(n - 1) * s) / static_cast<float>(n);
    float x = row.x + 0.35f * row.w;
    bool changed = false;
    constexpr StyleColor kAxes[3] = {StyleColor::AxisX, StyleColor::AxisY, StyleColor::AxisZ};
    constexpr const char* kLetters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < n; ++i) {
        // The index alone names the field. The label pushed above makes it distinct from the same
        // index in another row.
        const uint32_t id = GetId(std::to_string(i));
        Rect r{x, row.y, w, style.frameHeight};
        // Only rows of three get axis badges, as the two tables hold three entries. A badge takes
        // 14 units from its field, so the column widths stay equal.
        if (n == 3) {
            const Rect badge{x, row.y + 1.0f, 14.0f, style.frameHeight - 2.0f};
            drawList.FillRoundedRect(badge, style[kAxes[i]], 2.0f);
            if (font && font->loaded) {
                drawList.DrawTextCentered(kLetters[i], {badge.x + 7.0f, badge.y + (badge.h - style.smallFontSize) / 2.0f},
                                          style.smallFontSize, {30.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1.0f});
            }
            r.x += 14.0f;
            r.w -= 14.0f;
        }
        // |= doesn't short-circuit, so each field is still drawn and handles input after an
        // earlier one has changed.
        changed |= DragFloatField(id, r, v ? &v[i] : nullptr, speed, min, max);
        x += w + s;
    }
    const uint32_t rowId = GetId(label);
    RegisterItemKind(rowId, "Drag");
    lastItemId = rowId;
    ItemSize(row);
    PopId();
    return changed;
}

// DragRow takes the address of v[i], so a non-null v must point to as many consecutive floats as
// the row has fields. The same holds for the two variants below.
bool Gui::DragFloat2(std::string_view label, float* v, float speed, float min, float max) {
    return DragRow(label, v, 2, speed, min, max);
}
bool Gui::DragFloat3(std::string_view label, float* v, float speed, float min, float max) {
    return DragRow(label, v, 3, speed, min, max);
}
bool Gui::DragFloat4(std::string_view label, float* v, float speed, float min, float max) {
    return DragRow(label, v, 4, speed, min, max);
}

// Sets the value from the mouse's position on the track, so a press jumps straight there instead
// of moving relative to the old value.
bool Gui::SliderFloat(std::string_view label, float* v, float min, float max) {
    const uint32_t id = GetId(label);
    const Rect row = NextItemRect(0.0f, style.frameHeight);
    RowLabel(row, label, true);
    const Rect track{row.x + 0.35f * row.w, row.y + 2.0f, 0.65f * row.w, style.frameHeight - 4.0f};
    const bool hovered = ItemHoverable(id, track);
    ItemPress(id, track);
    focusableIds.push_back(id);
    drawList.FillRoundedRect(track, Dimmed(style[StyleColor::FrameBg]), style.frameRounding);
    if (focusedId == id) DrawFocusRing(track);
    bool changed = false;
    // Equal limits would divide by zero below, so they leave an empty track, as does a null v.
    if (v && min != max) {
        if (activeId == id && track.w > 0.0f) {
            const float t = std::clamp((input.mouseX - track.x) / track.w, 0.0f, 1.0f);
            // Works for reversed limits too. With min 0, max 10 and a track 200 wide, a mouse 50
            // from its left gives t = 0.25 and a value of 2.5.
            const float x = min + t * (max - min);
            if (x != *v) {
                *v = x;
                changed = true;
            }
        }
        // Only the bar is clamped. A value outside the limits is shown as it is in the text and
        // stays unchanged until the slider is used.
        const float f = std::clamp((*v - min) / (max - min), 0.0f, 1.0f) * track.w;
        if (f > 0.0f) {
            drawList.FillRoundedRect({track.x, track.y, f, track.h},
                                     style[activeId == id ? StyleColor::SliderGrabActive : StyleColor::SliderGrab],
                                     style.frameRounding);
        }
        if (font && font->loaded) {
            const std::string text = Format(*v, intSliderMode != 0, 2);
            drawList.DrawTextCentered(text, {track.x + track.w / 2.0f, track.y + (track.h - style.fontSize) / 2.0f},
                                      style.fontSize, Dimmed(style[StyleColor::Text]));
        }
    }
    RegisterItemKind(id, "Slider");
    lastItemId = id;
    lastItemHovered = hovered;
    ItemSize(row);
    return changed;
}

// Slides a float copy and rounds it back. A true result means the float moved, so the integer may
// come out the same. Floats hold whole numbers exactly only up to 16777216, so larger values can
// shift when dragged. The mode flag affects just the text and is cleared right after the call.
bool Gui::SliderInt(std::string_view label, int32_t* v, int32_t min, int32_t max) {
    intSliderMode = 1;
    float f = v ? static_cast<float>(*v) : 0.0f;
    const bool changed = SliderFloat(label, v ? &f : nullptr, static_cast<float>(min), static_cast<float>(max));
    intSliderMode = 0;
    if (changed && v) *v = RoundToInt(f);
    return changed;
}

// Draws the closed field and, if its popup is open, starts the list and returns true. The popup
// frame and the clip then stay open for the caller's rows, so EndCombo must follow a true result,
// as in Combo. Bit 1 of flags adds a search box.
bool Gui::BeginCombo(std::string_view label, std::string_view preview, int flags) {
    const uint32_t id = GetId(label);
    seenIds.insert(id);
    const float h = style.frameHeight, fs = style.fontSize;
    const Rect row = NextItemRect(0.0f, h);
    RowLabel(row, label, false);
    // A combo shown without a label takes the whole row: no empty strip beside it.
    const float labelWidth = VisibleLabel(label).empty() ? 0.0f : 0.35f * row.w;
    const Rect field{row.x + labelWidth, row.y, row.w - labelWidth, h};
    const bool hovered = ItemHoverable(id, field);
    ItemPress(id, field);
    focusableIds.push_back(id);
    const bool clicked = Clicked(id, hovered);
    drawList.FillRoundedRect(field, Dimmed(style[hovered ? StyleColor::FrameBgHovered : StyleColor::FrameBg]),
                             style.frameRounding);
    if (focusedId == id) DrawFocusRing(field);
    if (font && font->loaded && !preview.empty()) {
        // The preview stops short of the arrow.
        DrawTextWithin(std::string(preview), {field.x + style.framePaddingX, field.y + (h - fs) / 2.0f}, fs,
                       style[StyleColor::Text], {field.x, field.y, field.w - 16.0f, h});
    }
    const float ax = field.x + field.w - 12.0f, ay = field.y + h / 2.0f - 2.0f;
    drawList.DrawLine({ax, ay}, {ax + 4.0f, ay + 4.0f}, style[StyleColor::TextDisabled], 1.5f);
    drawList.DrawLine({ax + 4.0f, ay + 4.0f}, {ax + 8.0f, ay}, style[StyleColor::TextDisabled], 1.5f);
    RegisterItemKind(id, "Combo");
    lastItemId = id;
    lastItemHovered = hovered;
    ItemSize(row);
    if (clicked && disabledDepth == 0) OpenPopup(label);
    if (!openPopups.count(id)) return false;

    const float extra = (flags & 1) ? h + 4.0f : 0.0f;
    // Drawn at the list's room; its end cuts it to its rows (the rows do not move). Without that
    // room below the field it opens above it, as tall as its rows were last frame.
    Rect list{field.x, field.y + h, field.w, extra + 200.0f};
    if (list.y + list.h > displayHeight) {
        const auto rows = menuSizes.find(id);
        // The height remembered under this id is used if there is one, otherwise the full room.
        // With display height 600, a field at 500 of height 24 and 100 remembered, the rows would
        // end at 624, so the list opens at 400. At 60 they end at 584 and it stays below.
        const float needed = rows != menuSizes.end() ? std::min(list.h, rows->second.y) : list.h;
        if (list.y + needed > displayHeight) {
            list.h = needed;
            // If the rows don't fit above either, the list is pushed up from the bottom edge and
            // may cover the field.
            list.y = field.y - needed >= 0.0f ? field.y - needed : std::max(displayHeight - needed, 0.0f);
        }
    }
    // Only the outermost popup sets the start of the range; a nested one falls inside it.
    if (popupStack.empty()) popupRangeStart = static_cast<uint32_t>(drawList.commands.size());
    // Taken before the background is drawn, so the popup's commands include it.
    const uint32_t first = static_cast<uint32_t>(drawList.commands.size());
    drawList.FillRoundedRect(list, style[StyleColor::PopupBg], style.frameRounding);
    drawList.DrawLine({list.x, list.y}, {list.x + list.w, list.y}, style[StyleColor::Border], 1.0f);
    drawList.PushClipRect(list);
    OpenPopupFrame(id, list, list.x, list.y + 2.0f, 0, 0);
    // Relies on OpenPopupFrame having just added this popup's entry and rectangle at the back of
    // their lists, so neither can be read earlier.
    PopupEntry& entry = popupStack.back();
    entry.fitsHeight = 1;
    entry.firstCommand = first;
    entry.rectIndex = static_cast<uint32_t>(popupRects.size() - 1);
    CurrentWindow().cursorY = list.y + 2.0f;
    if (flags & 1) {
        std::string& filter = comboFilters[id];
        // The text field edits this string's memory in place as a 256-byte buffer, so it is given
        // its full zero-filled size before the pointer is taken. The text is kept per combo, and
        // this method doesn't filter rows by it.
        if (filter.size() < 256) filter.resize(256, '\0');
        (void)InputTextWithHint("##combo_filter", "Search...", filter.data(), 256);
    }
    return true;
}

// Returns true when a row is picked by click or Enter, even the row already current. An index out
// of range, or a null item, gives an empty preview.
bool Gui::Combo(std::string_view label, int32_t* current, const char* const* items, int32_t count) {
    const bool valid = current && items && *current >= 0 && *current < count;
    const std::string_view preview = valid && items[*current] ? std::string_view(items[*current]) : std::string_view();
    if (!BeginCombo(label, preview, 0)) {
        comboHighlight = -1;
        return false;
    }
    bool result = false;
    int32_t h = comboHighlight;
    // Keyboard movement starts from the highlighted row, or from the current one if there is no
    // valid highlight. It stops at both ends. With current at -1, Down goes to row 0 and Up does
    // nothing.
    if (h < 0 || h >= count) h = current ? *current : 0;
    if (input.keyPressed[GuiKey::Up] && h > 0) --h;
    if (input.keyPressed[GuiKey::Down] && h < count - 1) ++h;
    comboHighlight = h;
    // The range is checked again because h may come from a *current that fits no row.
    if (input.keyPressed[GuiKey::Enter] && h >= 0 && h < count) {
        if (current) *current = h;
        comboHighlight = -1;
        CloseCurrentPopup();
        result = true;
    }
    // Still runs after Enter has picked a row, so the list is drawn in full in its last frame and
    // EndCombo closes what BeginCombo opened.
    for (int32_t i = 0; items && i < count; ++i) {
        PushId(i);
        const bool selected = (current && i == *current) || i == comboHighlight;
        if (Selectable(items[i] ? items[i] : "", selected)) {
            if (current) *current = i;
            comboHighlight = -1;
            CloseCurrentPopup();
            result = true;
        }
        PopId();
    }
    EndCombo();
    return result;
}

}  // namespace zorv::ui
