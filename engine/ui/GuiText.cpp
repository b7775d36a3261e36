// Text measurement, wrapped and aligned text, item-width and font-size stacks.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::ui {

namespace {

// The bytes of `text`'s longest start that fits in `width`, whole characters only and
// never less than the first character.
size_t WrapFittingPrefix(const Font& font, std::string_view text, float size, float width) {
    auto boundary = [&](size_t at) { return at >= text.size() || (static_cast<uint8_t>(text[at]) & 0xC0) != 0x80; };
    size_t first = 1;
    while (!boundary(first)) ++first;
    if (first >= text.size()) return text.size();
    // A prefix only widens as it grows: halving finds the longest that fits in a few measures.
    size_t lo = first, hi = text.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (font.MeasureText(text.substr(0, mid), size).x <= width + 0.5f) lo = mid;
        else hi = mid - 1;
    }
    while (lo > first && !boundary(lo)) --lo;
    return lo;
}

}  // namespace

Vec2 Gui::CalcTextSize(std::string_view text, float size) const {
    if (font == nullptr || !font->loaded) return {};
    return font->MeasureText(text, size > 0.0f ? size : TextSize());
}

void Gui::TextWrapped(std::string_view text) {
    if (font == nullptr || !font->loaded || text.empty()) {
        Text(text);
        return;
    }
    const float wrap = GetAvailableRegion().x;
    const float size = TextSize();
    const Color color = Dimmed(style[StyleColor::Text]);
    std::string line;
    std::string word;
    auto emit = [&](std::string_view shown) {
        if (shown.empty()) return;
        const Rect r = NextItemRect(0.0f, size + style.itemSpacingY);
        DrawTextWithin(std::string(shown), {r.x, r.y}, size, color, r);
        lastItemId = 0;
        ItemSize(r);
    };
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c != ' ' && c != '\n') {
            word.push_back(c);
            continue;
        }
        if (!word.empty()) {
            std::string candidate = line.empty() ? word : line + " " + word;
            if (font->MeasureText(candidate, size).x > wrap && !line.empty()) {
                emit(line);
                line = word;
            } else {
                line = std::move(candidate);
            }
            word.clear();
            // A word wider than the whole line goes on over the next lines, so none of it is lost.
            while (font->MeasureText(line, size).x > wrap + 0.5f) {
                const size_t end = WrapFittingPrefix(*font, line, size, wrap);
                if (end >= line.size()) break;
                emit(std::string_view(line).substr(0, end));
                line.erase(0, end);
            }
        }
        if (c == '\n') {
            emit(line);
            line.clear();
        }
    }
    emit(line);
}

void Gui::TextAligned(std::string_view text, int alignment) {
    if (font == nullptr || !font->loaded) {
        Text(text);
        return;
    }
    const float size = TextSize();
    const Rect r = NextItemRect(0.0f, size + style.itemSpacingY);
    const float w = font->MeasureText(text, size).x;
    float x = r.x;
    if (alignment == 1) x = r.x + (r.w - w) / 2.0f;
    if (alignment == 2) x = r.x + r.w - w;
    drawList.DrawText(std::string(text), {x, r.y}, size, style[StyleColor::Text]);
    lastItemId = 0;
    ItemSize(r);
}

void Gui::DrawTextWithin(std::string text, Vec2 at, float size, const Color& color, const Rect& room) {
    const bool hasFont = font && font->loaded;
    float w = hasFont ? font->MeasureText(text, size).x : 0.0f;
    const float right = room.x + room.w;
    if (hasFont && at.x >= room.x - 0.5f && at.x + w > right + 0.5f) {
        // Shortened with an ellipsis rather than cut through a letter; as far from the right edge as
        // from the left, within a frame's padding.
        const float inset = std::clamp(at.x - room.x, 0.0f, style.framePaddingX);
        std::string shortened = ElideEnd(*font, text, size, right - inset - at.x);
        // Room for not one letter and the ellipsis: the text is cut, not lost.
        if (shortened.size() > std::string_view("\u2026").size()) {
            text = std::move(shortened);
            w = font->MeasureText(text, size).x;
        }
    }
    const bool leaves = at.x < room.x - 0.5f || at.x + w > room.x + room.w + 0.5f || at.y + size > room.y + room.h + 1.0f;
    if (leaves) drawList.PushClipRect(room);
    drawList.DrawText(text, at, size, color);
    if (leaves) drawList.PopClipRect();
}

void Gui::PushFontSize(float size) {
    fontSizeStack.push_back(fontSizeOverride);
    fontSizeOverride = size;
}

void Gui::PopFontSize() {
    if (fontSizeStack.empty()) return;
    fontSizeOverride = fontSizeStack.back();
    fontSizeStack.pop_back();
}

void Gui::PushItemWidth(float width) {
    itemWidthStack.push_back(nextItemWidth);
    nextItemWidth = width;
}

void Gui::PopItemWidth() {
    if (itemWidthStack.empty()) return;
    nextItemWidth = itemWidthStack.back();
    itemWidthStack.pop_back();
}

bool Gui::IsRectVisible(Vec2 size) const {
    const WindowFrame& w = CurrentWindow();
    const float x = w.x + w.indent + style.windowPaddingX;
    return IsRectVisible({x, w.cursorY}, {x + size.x, w.cursorY + size.y});
}

bool Gui::IsRectVisible(Vec2 min, Vec2 max) const {
    const WindowFrame& w = CurrentWindow();
    return min.x <= w.x + w.width && max.x >= w.x && min.y <= w.y + w.height && max.y >= w.y;
}

void Gui::SetCursorY(float y) {
    WindowFrame& w = CurrentWindow();
    w.cursorY = w.y + y;
    if (w.sameLine) w.sameLineY = w.cursorY;
}

}  // namespace zorv::ui
