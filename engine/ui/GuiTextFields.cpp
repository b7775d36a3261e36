// The single-line text field (caret, selection, words, clipboard, undo and
// redo), its hint form, the multi-line box, the number fields and the clipboard wrappers.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Clipboard.h"
#include "ui/Gui.h"

namespace zorv::ui {

namespace {

// The cast matters: isspace is undefined for negative values, which bytes above 127 become where
// char is signed.
bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Steps back over spaces, then over the word before them, and returns that word's start. In "ab cd
// " a caret at 6 goes to 3. At 0 it stays.
int32_t PreviousWord(const char* text, int32_t caret) {
    while (caret > 0 && Space(text[caret - 1])) --caret;
    while (caret > 0 && !Space(text[caret - 1])) --caret;
    return caret;
}

// A key's presses and auto-repeats this frame: a held editing key repeats as the keyboard repeats it.
int Presses(const GuiInput& input, int key) { return input.keyPressed[key] + input.keyRepeats[key]; }

// Steps over the rest of the word and then the spaces, so it lands on the next word's start: in
// "ab cd" from 0 to 3. Without a next word it returns length.
int32_t NextWord(const char* text, int32_t caret, int32_t length) {
    while (caret < length && !Space(text[caret])) ++caret;
    while (caret < length && Space(text[caret])) ++caret;
    return caret;
}

// "%.3f" without the C locale's say in the decimal point.
std::string FormatValue(float value) {
    // The largest float takes 44 characters in this form: a sign, 39 digits, the point and three
    // decimals.
    char out[64];
    const auto r = std::to_chars(out, out + sizeof(out), value, std::chars_format::fixed, 3);
    return r.ec == std::errc() ? std::string(out, r.ptr) : std::string("0.000");
}

// The whole text as one float, locale-independent; false when it is not exactly one number.
bool ParseValue(const std::string& text, float& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && Space(*begin)) ++begin;
    float parsed = 0.0f;
    // from_chars takes no leading white space, hence the skip above. It does accept "inf" and
    // "nan", which the finite test below turns away.
    const auto r = std::from_chars(begin, end, parsed);
    if (r.ec != std::errc() || !std::isfinite(parsed)) return false;
    // "1-2" is not a number: only white space may follow it.
    for (const char* p = r.ptr; p < end; ++p)
        if (!Space(*p)) return false;
    // Written only on success, so a failed parse leaves the caller's value as it was.
    value = parsed;
    return true;
}

}  // namespace

std::string Gui::GetClipboardText() const {
    // An installed hook replaces the platform's clipboard entirely. A platform clipboard that
    // yields no text reads as an empty string, so callers test for empty only.
    if (clipboardGet) return clipboardGet();
    return platform::GetClipboardText().value_or(std::string());
}

int Gui::SetClipboardText(const std::string& text) const {
    if (clipboardSet) return clipboardSet(text) ? 1 : 0;
    return platform::SetClipboardText(text) ? 1 : 0;
}

// Only records the request. The next field that is marked as opening for typing, or is first in an
// opening popup, picks it up in TakeKeyboardIfOpening with this start mode.
void Gui::OpenForTyping(TypingStart start) {
    typingOpening = 1;
    typingStart = start;
    typingOpenedFrame = frameCount;
}

// Focuses a field and sets caret and selection as start asks. A selection start of -1 means none.
// The length is a reference because the Empty mode shortens the text, and a null buffer gets the
// focus but no text change.
void Gui::GiveTypingTo(uint32_t id, char* buf, int32_t& length, TypingStart start) {
    focusedId = editTargetId = id;
    selectionStart = selectionEnd = -1;
    caret = length;
    if (buf == nullptr) return;
    switch (start) {
        case TypingStart::KeepText: break;
        case TypingStart::SelectAll:
            // The caret already stands at the end, so the first letter typed replaces everything.
            selectionStart = 0;
            selectionEnd = length;
            break;
        case TypingStart::SelectStem: {
            // ".gitignore" is all stem: a name's leading dot starts no extension.
            const char* dot = std::strrchr(buf, '.');
            // Selects up to the last dot, so that typing keeps the extension: "photo.png" selects
            // 0 to 5 and "a.tar.gz" selects "a.tar". A name without a dot is selected whole.
            const int32_t stem = dot && dot != buf ? static_cast<int32_t>(dot - buf) : length;
            selectionStart = 0;
            selectionEnd = caret = stem;
            break;
        }
        case TypingStart::Empty:
            buf[0] = '\0';
            length = caret = 0;
            break;
    }
}

// True when a modal is open or about to open and the code now drawing is not inside one. Pending
// popups count too, so a field drawn before the modal appears does not take the keys first.
bool Gui::BehindModal() const {
    const auto modal = [&](uint32_t id) { return modalIds.count(id) != 0; };
    const bool inModal = std::any_of(popupStack.begin(), popupStack.end(), [&](const PopupEntry& e) { return modal(e.id); });
    return !inModal && (std::any_of(openPopups.begin(), openPopups.end(), modal) ||
                        std::any_of(pendingPopups.begin(), pendingPopups.end(), modal));
}

// A field that opens for typing has the keys from its first frame, so letters typed right after the
// palette, picker, rename box or dialog appears go into it rather than to what lies behind.
void Gui::TakeKeyboardIfOpening(uint32_t id, int flags, char* buf, int32_t& length) {
    // The insert stands first in the condition so that it runs on every call and records the field
    // as drawn. Appearing means its first draw this time and absence from the earlier set.
    const bool appearing = textFieldsDrawn.insert(id).second && !textFieldsDrawnBefore.count(id);
    const bool popupOpening = !popupStack.empty() && popupStack.back().opening && !popupStack.back().typingTaken;
    // Marked before the refusals below, so only the popup's first field is considered, even if
    // that one turns out to be read-only.
    if (popupOpening) popupStack.back().typingTaken = 1;
    const bool opensForTyping = popupOpening || (flags & kInputOpensForTyping) != 0;
    // One opened for typing takes it as it was opened; one appearing by itself as it stands.
    const bool claims = opensForTyping && typingOpening;
    // Two ways in: an explicit OpenForTyping request, or a field that opens for typing and has
    // just appeared. Any other field keeps its hands off the focus.
    if (!claims && !(opensForTyping && (appearing || popupOpening))) return;
    // A modal's own field takes the keys, not one behind it.
    if (buf == nullptr || (flags & 2) || disabledDepth > 0 || BehindModal()) return;
    // Only a request carries a start mode; a field that merely appeared keeps its text with the
    // caret at the end.
    GiveTypingTo(id, buf, length, claims ? typingStart : TypingStart::KeepText);
    if (claims && popupStack.empty()) typingTakenBehind = id;
    typingOpening = 0;
}

// Edits a NUL-terminated buffer in place. Focus and pointer come first, then the keys, then
// drawing, so the frame shows the edited text. Caret, selection and scroll are shared by all
// fields and belong to the focused one. Flag 1 returns true on Enter instead of on change, 2 makes
// the field read-only and 8 turns undo off.
bool Gui::InputText(std::string_view label, char* buf, uint32_t capacity, int flags) {
    const uint32_t id = GetId(label);
    seenIds.insert(id);
    const std::string_view shown = VisibleLabel(label);
    const float h = style.frameHeight, fs = style.fontSize;
    const bool hasFont = font && font->loaded;
    const Rect row = NextItemRect(0.0f, h);
    Rect field = row;
    // A visible label takes 35 percent of the row: in a row of 200 it gets 70 and the field 130.
    // InputTextWithHint repeats this split and has to agree with it.
    if (!shown.empty() && shown[0] != '#') {
        // The label keeps to its share of the row, before the field.
        if (hasFont)
            DrawTextWithin(std::string(shown), {row.x, row.y + (h - fs) / 2.0f}, fs, Dimmed(style[StyleColor::TextDim]),
                           {row.x, row.y, 0.35f * row.w - style.framePaddingX, h});
        field.x = row.x + 0.35f * row.w;
        field.w = row.w * 0.65f;
    }
    // A missing or empty buffer cannot be edited: the field draws and does nothing else.
    const bool usable = buf != nullptr && capacity > 0;
    const bool hovered = ItemHoverable(id, field);
    const bool pressed = ItemPress(id, field);
    focusableIds.push_back(id);
    int32_t length = usable ? static_cast<int32_t>(std::strlen(buf)) : 0;
    TakeKeyboardIfOpening(id, flags, usable ? buf : nullptr, length);
    lastTextFieldId = id;
    lastTextFieldBuffer = usable ? buf : nullptr;
    auto widthOf = [&](int32_t from, int32_t to) {
        return hasFont ? font->MeasureText(std::string_view(buf + from, static_cast<size_t>(to - from)), fs).x : 0.0f;
    };

    if (pressed && usable) {
        const bool hadFocus = focusedId == id;
        // A double click counts only if the field already had the focus, so the press that focuses
        // it always just places the caret.
        const bool doubleClick = hadFocus && lastClickId == id && LeftButtonEventTime() - lastClickTime < kDoubleClickSeconds;
        NoteClick(id);
        // textScroll was left by whichever field had the focus. A field without it is drawn
        // unscrolled, so its press must be read with 0.
        const float scroll = hadFocus ? textScroll : 0.0f;
        const float g = input.mouseX - field.x - style.framePaddingX + scroll;
        focusedId = editTargetId = id;
        caret = length;
        if (hasFont) {
            float before = 0.0f;
            for (int32_t i = 0; i < length; ++i) {
                const float w = font->GetGlyph(buf[i]).advance * (fs / font->pixelSize);
                // The caret goes before the first glyph whose middle lies right of the pointer.
                // With advances of 10 and g at 14, the first glyph fails (14 < 5), the second
                // passes (14 < 15) and the caret is 1. Beyond the last middle it stays at length.
                if (g < before + w / 2.0f) {
                    caret = i;
                    break;
                }
                before += w;
            }
        }
        if (doubleClick) {
            // Grows from the caret to white space on both sides. Between two spaces both ends stay
            // equal, which counts as no selection.
            int32_t start = caret, end = caret;
            while (start > 0 && !Space(buf[start - 1])) --start;
            while (end < length && !Space(buf[end])) ++end;
            selectionStart = start;
            selectionEnd = end;
            caret = end;
        } else {
            selectionStart = -1;
        }
    }
    const bool focused = focusedId == id;
    Color bg = style[hovered ? StyleColor::FrameBgHovered : StyleColor::FrameBg];
    if (focused) bg = style[StyleColor::FrameBgActive];
    drawList.FillRoundedRect(field, Dimmed(bg), style.frameRounding);
    if (focused) {
        DrawFocusRing(field);
        drawList.DrawLine({field.x, field.y + h}, {field.x + field.w, field.y + h}, style[StyleColor::Accent], 1.0f);
    }
    // The caller may have shortened the buffer since the last frame, so stale positions are
    // brought back within the text before they are used as offsets.
    if (editTargetId == id) {
        caret = std::clamp(caret, 0, length);
        selectionStart = std::min(selectionStart, length);
        selectionEnd = std::min(selectionEnd, length);
    }

    bool changed = false, enter = false;
    const bool undo = (flags & 8) == 0;
    const bool editable = focused && usable && disabledDepth == 0 && (flags & 2) == 0;
    if (editable) {
        // Each field has its own history under its id, so its undo steps are kept apart from other
        // fields' steps.
        TextEditHistory& history = textHistories[id];
        // Stores text and caret as they are, so it must run before the edit it is meant to undo.
        auto push = [&] {
            if (undo) history.Push(std::string(buf, static_cast<size_t>(length)), caret);
        };
        auto hasSelection = [&] { return selectionStart >= 0 && selectionStart != selectionEnd; };
        auto deleteSelection = [&] {
            // The ends can be in either order, as a selection made leftwards has its end below its
            // start.
            const int32_t lo = std::min(selectionStart, selectionEnd), hi = std::max(selectionStart, selectionEnd);
            // The extra byte carries the terminating NUL along.
            std::memmove(buf + lo, buf + hi, static_cast<size_t>(length - hi + 1));
            length -= hi - lo;
            caret = lo;
            selectionStart = selectionEnd = -1;
            changed = true;
        };
        auto selected = [&] {
            const int32_t lo = std::min(selectionStart, selectionEnd), hi = std::max(selectionStart, selectionEnd);
            return std::string(buf + lo, static_cast<size_t>(hi - lo));
        };
        auto insert = [&](const char* text, int32_t n) {
            // Makes the gap first, moving the NUL with the tail. There is no check for room here:
            // callers make sure that length + n stays below capacity.
            std::memmove(buf + caret + n, buf + caret, static_cast<size_t>(length - caret + 1));
            std::memcpy(buf + caret, text, static_cast<size_t>(n));
            length += n;
            caret += n;
            changed = true;
        };
        const bool ctrl = input.ctrl != 0, shift = input.shift != 0;
        const uint8_t* key = input.keyPressed;
        if (ctrl && key[GuiKey::A]) {
            selectionStart = 0;
            selectionEnd = caret = length;
        }
        if (ctrl && key[GuiKey::C] && hasSelection()) (void)SetClipboardText(selected());
        // Cut and paste are edits like typing: undo brings the text back.
        if (ctrl && key[GuiKey::X] && hasSelection()) {
            (void)SetClipboardText(selected());
            push();
            deleteSelection();
        }
        if (ctrl && key[GuiKey::V]) {
            const std::string clip = GetClipboardText();
            if (!clip.empty()) {
                push();
                if (hasSelection()) deleteSelection();
                // Measured after the selection is gone, so its room counts. With capacity 16 and
                // length 10, five bytes go in (one is for the NUL) and the rest of the clip is
                // dropped.
                const int32_t n = std::min(static_cast<int32_t>(capacity) - length - 1, static_cast<int32_t>(clip.size()));
                if (n > 0) insert(clip.data(), n);
            }
        }
        if (ctrl && key[GuiKey::Z] && undo) {
            const bool stepped = shift ? history.Redo(buf, capacity, caret) : history.Undo(buf, capacity, caret);
            if (stepped) {
                // The history writes straight into the buffer, so the length has to be read again,
                // and old selection offsets no longer fit the text.
                length = static_cast<int32_t>(std::strlen(buf));
                selectionStart = selectionEnd = -1;
                changed = true;
            }
        }
        // With Ctrl held, letters are shortcuts and not text. One snapshot covers all that was
        // typed in this frame, so undo takes it back in one step.
        if (!ctrl && !input.text.empty()) {
            push();
            if (hasSelection()) deleteSelection();
            for (char ch : input.text) {
                if (length >= static_cast<int32_t>(capacity) - 1) break;
                insert(&ch, 1);
            }
        }
        // Each press or repeat counts separately: the first removes a selection, and later ones in
        // the same frame go on with single characters, or with words under Ctrl.
        for (int n = Presses(input, GuiKey::Backspace); n > 0; --n) {
            if (hasSelection()) {
                push();
                deleteSelection();
            } else if (caret > 0) {
                push();
                const int32_t from = ctrl ? PreviousWord(buf, caret) : caret - 1;
                std::memmove(buf + from, buf + caret, static_cast<size_t>(length - caret + 1));
                length -= caret - from;
                caret = from;
                changed = true;
            }
        }
        for (int n = Presses(input, GuiKey::Delete); n > 0; --n) {
            if (hasSelection()) {
                push();
                deleteSelection();
            } else if (caret < length) {
                push();
                // Moves the tail after the removed byte together with its NUL: in "abc" with the
                // caret at 1, that is the two bytes "c" and NUL.
                std::memmove(buf + caret, buf + caret + 1, static_cast<size_t>(length - caret));
                --length;
                changed = true;
            }
        }
        auto move = [&](int32_t target, bool towardsLow) {
            if (shift) {
                // The first shifted move anchors the selection at the old caret, so this must
                // happen before the caret moves. Later ones only move the far end.
                if (selectionStart < 0) selectionStart = caret;
                selectionEnd = target;
                caret = target;
            } else if (hasSelection()) {
                // Without Shift an arrow drops the selection and goes to its edge, not to the
                // target: from a selection of 2 to 5, Left gives 2 and Right gives 5.
                caret = towardsLow ? std::min(selectionStart, selectionEnd) : std::max(selectionStart, selectionEnd);
                selectionStart = selectionEnd = -1;
            } else {
                caret = target;
                selectionStart = -1;
            }
        };
        for (int n = Presses(input, GuiKey::Left); n > 0; --n) move(ctrl ? PreviousWord(buf, caret) : std::max(caret - 1, 0), true);
        for (int n = Presses(input, GuiKey::Right); n > 0; --n) move(ctrl ? NextWord(buf, caret, length) : std::min(caret + 1, length), false);
        // Unlike move, this reaches its target even when a selection is being dropped, as Home and
        // End name a fixed place.
        auto jump = [&](int32_t target) {
            if (shift) {
                if (selectionStart < 0) selectionStart = caret;
                selectionEnd = target;
            } else {
                selectionStart = selectionEnd = -1;
            }
            caret = target;
        };
        if (key[GuiKey::Home]) jump(0);
        if (key[GuiKey::End]) jump(length);
        if (key[GuiKey::Enter]) {
            enter = true;
            if (flags & 1) {
                // Gives up the focus but leaves the buffer alone. The return value still reports
                // Enter, because editable was worked out before this.
                focusedId = editTargetId = 0;
                caret = 0;
                selectionStart = selectionEnd = -1;
            }
        }
    }

    // Asked again because Enter may have released the focus above, and then neither caret nor
    // selection is drawn.
    const bool stillFocused = focusedId == id;
    float scroll = 0.0f;
    if (stillFocused && usable) {
        const float c = widthOf(0, std::clamp(caret, 0, length));
        // Scrolls just enough to keep the caret 2 units inside the right padding. A field 100 wide
        // with paddings of 7 shows 84, so a caret at 120 scrolls by 36. The value is stored for
        // the next press to convert its position.
        scroll = std::max(0.0f, c - (field.w - 2.0f * style.framePaddingX - 2.0f));
        textScroll = scroll;
    }
    if (hasFont && usable) {
        // The text runs on under the field's edges as the caret scrolls it.
        drawList.PushScrollingClipRect(field);
        const float tx = field.x + style.framePaddingX - scroll, ty = row.y + (h - fs) / 2.0f;
        if (stillFocused && selectionStart >= 0 && selectionStart != selectionEnd) {
            const int32_t lo = std::min(selectionStart, selectionEnd), hi = std::max(selectionStart, selectionEnd);
            drawList.FillRect({tx + widthOf(0, lo), ty - 1.0f, widthOf(lo, hi), fs + 2.0f}, style[StyleColor::Selection]);
        }
        if (length > 0) drawList.DrawText(std::string(buf, static_cast<size_t>(length)), {tx, ty}, fs, Dimmed(style[StyleColor::Text]));
        // The caret blinks: it shows during the first half of each second.
        if (stillFocused && time - std::floor(time) < 0.5f) {
            const float cx = tx + widthOf(0, std::clamp(caret, 0, length));
            drawList.DrawLine({cx, row.y + 3.0f}, {cx, row.y + h - 3.0f}, style[StyleColor::Text], 1.0f);
        }
        drawList.PopClipRect();
    }
    RegisterItemKind(id, "InputText");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = 0;
    ItemSize(row);
    return (flags & 1) ? enter && editable : changed;
}

bool Gui::InputTextWithHint(std::string_view label, std::string_view hint, char* buf, uint32_t capacity, int flags) {
    // Read before the call, since InputText may fill or empty the buffer.
    const bool wasEmpty = buf == nullptr || capacity == 0 || buf[0] == '\0';
    const bool result = InputText(label, buf, capacity, flags);
    const std::string_view shown = VisibleLabel(label);
    // InputText has just set lastItemId to this field, so the comparison hides the hint while the
    // field has the focus.
    if (wasEmpty && focusedId != lastItemId && font && font->loaded && !hint.empty()) {
        const Rect r = lastItemRect;
        const float offset = (!shown.empty() && shown[0] != '#') ? 0.35f * r.w : 0.0f;
        // The hint stays inside the field, whatever stands beside it.
        drawList.textOwner = r;
        DrawTextWithin(std::string(hint), {r.x + offset + style.framePaddingX, r.y + (r.h - style.fontSize) / 2.0f},
                       style.fontSize, style[StyleColor::TextDisabled], {r.x + offset, r.y, r.w - offset, r.h});
        drawList.textOwner = {};
    }
    return result;
}

// A plainer editor than InputText: no selection, clipboard or undo, and lines are neither wrapped
// nor scrolled. It uses the same shared focus and caret, and returns true when the text changed.
bool Gui::InputTextMultiline(std::string_view label, char* buf, uint32_t capacity, Vec2 size) {
    const uint32_t id = GetId(label);
    const float fs = style.fontSize;
    const Rect r = NextItemRect(size.x > 0.0f ? size.x : GetAvailableRegion().x, size.y > 0.0f ? size.y : 100.0f);
    const bool usable = buf != nullptr && capacity > 0;
    const bool hovered = ItemHoverable(id, r);
    const bool pressed = ItemPress(id, r);
    focusableIds.push_back(id);
    int32_t length = usable ? static_cast<int32_t>(std::strlen(buf)) : 0;
    if (pressed && usable) {
        focusedId = editTargetId = id;
        // A press puts the caret at the end of the text, wherever it lands; the keys move it from
        // there.
        caret = length;
    }
    const bool focused = focusedId == id;
    Color bg = style[hovered ? StyleColor::FrameBgHovered : StyleColor::FrameBg];
    if (focused) bg = style[StyleColor::FrameBgActive];
    drawList.FillRoundedRect(r, Dimmed(bg), style.frameRounding);
    if (focused) DrawFocusRing(r);
    bool changed = false;
    if (focused && usable && disabledDepth == 0) {
        caret = std::clamp(caret, 0, length);
        auto insert = [&](char ch) {
            // Checked for each character, so input stops at the last free byte and leaves the NUL
            // its place.
            if (length >= static_cast<int32_t>(capacity) - 1) return;
            std::memmove(buf + caret + 1, buf + caret, static_cast<size_t>(length - caret + 1));
            buf[caret++] = ch;
            ++length;
            changed = true;
        };
        if (!input.ctrl)
            for (char ch : input.text) insert(ch);
        if (input.keyPressed[GuiKey::Enter]) insert('\n');
        // Stops at the start of the text even if more repeats are waiting.
        for (int n = Presses(input, GuiKey::Backspace); n > 0 && caret > 0; --n) {
            std::memmove(buf + caret - 1, buf + caret, static_cast<size_t>(length - caret + 1));
            --caret;
            --length;
            changed = true;
        }
        caret = std::max(caret - Presses(input, GuiKey::Left), 0);
        caret = std::min(caret + Presses(input, GuiKey::Right), length);
        // Home and End stay within the current line: they stop at the nearest line break, not at
        // the ends of the text.
        if (input.keyPressed[GuiKey::Home]) {
            while (caret > 0 && buf[caret - 1] != '\n') --caret;
        }
        if (input.keyPressed[GuiKey::End]) {
            while (caret < length && buf[caret] != '\n') ++caret;
        }
    }
    if (font && font->loaded && usable) {
        drawList.PushClipRect(r);
        const float x = r.x + style.framePaddingX;
        const float lineStep = fs + 2.0f;
        int32_t lineStart = 0, line = 0;
        // Runs one past the last character so that the final line, which has no break after it, is
        // drawn too. A text ending in a break therefore has an empty last line where the caret can
        // stand.
        for (int32_t i = 0; i <= length; ++i) {
            if (i == length || buf[i] == '\n') {
                if (i > lineStart) {
                    drawList.DrawText(std::string(buf + lineStart, static_cast<size_t>(i - lineStart)),
                                      {x, r.y + style.framePaddingY + line * lineStep}, fs, style[StyleColor::Text]);
                }
                // A caret on a line break belongs to the line it ends. The next line starts one
                // further on, so each position falls on one line only.
                if (focused && caret >= lineStart && caret <= i && time - std::floor(time) < 0.5f) {
                    const float cx = x + font->MeasureText(std::string_view(buf + lineStart, static_cast<size_t>(caret - lineStart)), fs).x;
                    const float top = r.y + style.framePaddingY + line * lineStep;
                    drawList.DrawLine({cx, top}, {cx, top + lineStep}, style[StyleColor::Text], 1.0f);
                }
                lineStart = i + 1;
                ++line;
            }
        }
        drawList.PopClipRect();
    }
    RegisterItemKind(id, "InputTextMultiline");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = 0;
    ItemSize(r);
    return changed;
}

// Keeps typed text in numericEditBuffer, which all number fields share through numericEditOwner,
// and writes the value only on Enter. The step buttons change it at once. A null value draws as
// 0.000 and cannot be edited.
bool Gui::InputFloat(std::string_view label, float* value, float step, float fastStep) {
    const uint32_t id = GetId(label);
    PushId(label);
    const float h = style.frameHeight, fs = style.fontSize;
    const bool hasFont = font && font->loaded;
    const Rect item = NextItemRect(0.0f, h);
    const std::string_view shown = VisibleLabel(label);
    float labelWidth = 0.0f;
    if (!shown.empty()) {
        labelWidth = 0.35f * item.w;
        if (hasFont)
            DrawTextWithin(std::string(shown), {item.x, item.y + (h - fs) / 2.0f}, fs, style[StyleColor::TextDim],
                           {item.x, item.y, labelWidth - style.framePaddingX, h});
    }
    bool changed = false;
    // Without a positive step there are no buttons and the box takes their room.
    const float button = step > 0.0f ? 20.0f : 0.0f;
    if (step > 0.0f) {
        const Rect minus{item.x + labelWidth, item.y, 20.0f, h};
        const Rect plus{item.x + item.w - 20.0f, item.y, 20.0f, h};
        // Ctrl switches to the fast step, provided one was given.
        const float amount = (input.ctrl && fastStep > 0.0f) ? fastStep : step;
        for (int b = 0; b < 2; ++b) {
            const Rect& r = b == 0 ? minus : plus;
            const bool over = Inside(r, input.mouseX, input.mouseY);
            drawList.FillRoundedRect(r, style[over ? StyleColor::ButtonHovered : StyleColor::FrameBg], 2.0f);
            if (hasFont) {
                drawList.DrawText(b == 0 ? "-" : "+", {r.x + (b == 0 ? 6.0f : 5.0f), r.y + (h - fs) / 2.0f}, fs,
                                  style[StyleColor::Text]);
            }
            if (over && input.mousePressed[0] && disabledDepth == 0 && value) {
                *value += b == 0 ? -amount : amount;
                changed = true;
            }
        }
    }
    // What is left between label and buttons: an item of 200 with a label of 70 and two buttons of
    // 20 leaves a box of 90.
    const Rect box{item.x + labelWidth + button, item.y, item.w - labelWidth - 2.0f * button, h};
    const bool hovered = ItemHoverable(id, box);
    const bool pressed = ItemPress(id, box);
    focusableIds.push_back(id);
    if (pressed && disabledDepth == 0) focusedId = editTargetId = id;
    const bool focused = focusedId == id;
    Color bg = style[hovered ? StyleColor::FrameBgHovered : StyleColor::FrameBg];
    if (focused) bg = style[StyleColor::FrameBgActive];
    drawList.FillRoundedRect(box, bg, style.frameRounding);
    if (focused && disabledDepth == 0 && value) {
        // On the first focused frame the text is filled from the value. The second copy is kept so
        // Enter can tell whether anything was typed.
        if (numericEditOwner != id) {
            numericEditOwner = id;
            numericEditBuffer = FormatValue(*value);
            numericEditOpened = numericEditBuffer;
        }
        if (!input.ctrl) {
            for (char ch : input.text) {
                // Filters single characters only, so "1e" or "--" can be typed; ParseValue judges
                // the whole on Enter.
                const bool allowed = ch == '-' || ch == '.' || (ch >= '0' && ch <= '9') || ch == 'e' || ch == 'E';
                if (allowed && numericEditBuffer.size() < 63) numericEditBuffer.push_back(ch);
            }
        }
        if (input.keyPressed[GuiKey::Backspace] && !numericEditBuffer.empty()) numericEditBuffer.pop_back();
        if (input.keyPressed[GuiKey::Enter]) {
            float parsed = 0.0f;
            // Untouched text is not read back, or Enter would round the value to what is shown:
            // 0.12345 displays as 0.123 and would become it. Text that does not parse is dropped
            // and the old value stays.
            if (numericEditBuffer != numericEditOpened && ParseValue(numericEditBuffer, parsed) && parsed != *value) {
                *value = parsed;
                changed = true;
            }
            focusedId = editTargetId = 0;
            numericEditOwner = 0;
        }
    } else if (numericEditOwner == id) {
        numericEditOwner = 0;  // the focus left: the half-typed text goes
    }
    if (hasFont) {
        const std::string text = focusedId == id && numericEditOwner == id ? numericEditBuffer
                                                                            : FormatValue(value ? *value : 0.0f);
        drawList.DrawText(text, {box.x + style.framePaddingX, box.y + (h - fs) / 2.0f}, fs, style[StyleColor::Text]);
    }
    RegisterItemKind(id, "InputFloat");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = 0;
    ItemSize(item);
    PopId();
    return changed;
}

bool Gui::InputInt(std::string_view label, int32_t* value, int32_t step, int32_t fastStep) {
    // Works on a float copy, which is exact for whole numbers up to 16777216. The integer is
    // written only after a reported change, so larger values are not rounded by merely being
    // shown.
    float copy = value ? static_cast<float>(*value) : 0.0f;
    // With a null value InputFloat reports no change, so the write below is reached only when
    // there is an integer to write to.
    if (!InputFloat(label, value ? &copy : nullptr, static_cast<float>(step), static_cast<float>(fastStep))) return false;
    // Truncated toward zero; values beyond the integer range stop at its ends.
    const float t = std::trunc(copy);
    *value = t >= 2147483520.0f ? INT32_MAX : t <= -2147483648.0f ? INT32_MIN : static_cast<int32_t>(t);
    return true;
}

}  // namespace zorv::ui
