// Text measurement, wrapped and aligned text, item-width and font-size stacks.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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
    EmitWrappedLines(text, TextSize(), Dimmed(style[StyleColor::Text]), GetAvailableRegion().x);
}

std::vector<Gui::WrappedLine> Gui::WrapLines(std::string_view text, float size, float wrap) const {
    std::vector<WrappedLine> lines;
    std::string line;
    uint8_t joins = 0;
    size_t gap = 0;  // spaces since the last word, kept inside a line and counted at a break
    bool lineStarted = false;
    auto emit = [&](uint8_t next) {
        if (!lineStarted) return;
        lines.push_back({std::move(line), joins});
        line.clear();
        lineStarted = false;
        joins = next;
    };
    auto breakAt = [&](size_t spaces) { return static_cast<uint8_t>(std::min<size_t>(spaces, 254) + 1); };
    size_t i = 0;
    while (i <= text.size()) {
        if (i == text.size() || text[i] == '\n') {
            // Spaces closing the text or a paragraph stay on its last line.
            if (gap > 0 && lineStarted) line.append(gap, ' ');
            gap = 0;
            emit(0);
            joins = 0;
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            ++gap;
            ++i;
            continue;
        }
        // A path breaks after a separator as a text does at a space: each of its folders is a word
        // that the next one follows without a space.
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '/' && text[end] != '\\') ++end;
        if (end < text.size() && (text[end] == '/' || text[end] == '\\')) ++end;
        const std::string_view word = text.substr(i, end - i);
        i = end;
        // A paragraph's leading spaces are its indent.
        std::string candidate = line + std::string(gap, ' ') + std::string(word);
        if (lineStarted && font->MeasureText(candidate, size).x > wrap) {
            emit(breakAt(gap));
            candidate = std::string(word);
        }
        gap = 0;
        line = std::move(candidate);
        lineStarted = true;
        // A word wider than the whole line goes on over the next lines, so none of it is lost.
        while (font->MeasureText(line, size).x > wrap + 0.5f) {
            const size_t fit = WrapFittingPrefix(*font, line, size, wrap);
            if (fit >= line.size()) break;
            std::string rest = line.substr(fit);
            line.resize(fit);
            emit(breakAt(0));
            line = std::move(rest);
            lineStarted = true;
        }
    }
    return lines;
}

void Gui::MarkLastTextJoins(uint8_t joins) {
    for (auto it = drawList.commands.rbegin(); it != drawList.commands.rend(); ++it) {
        if (it->Kind() != DrawCommandKind::Text) continue;
        std::get<TextCmd>(it->payload).joins = joins;
        return;
    }
}

void Gui::EmitWrappedLines(std::string_view text, float size, const Color& color, float wrap) {
    for (const WrappedLine& line : WrapLines(text, size, wrap)) {
        const Rect r = NextItemRect(0.0f, size + style.itemSpacingY);
        DrawTextWithin(line.text, {r.x, r.y}, size, color, r);
        MarkLastTextJoins(line.joins);
        lastItemId = 0;
        ItemSize(r);
    }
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
