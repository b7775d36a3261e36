#include "ui/TextElide.h"

#include <algorithm>
#include <cstdint>

#include "ui/Font.h"
#include "ui/Gui.h"

namespace zorv::ui {

namespace {

bool ElideInsideCharacter(std::string_view text, size_t at) {
    return at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

std::string ElideMiddle(const Gui& gui, std::string_view text, size_t keep, float maxWidth) {
    const float size = gui.style.fontSize;
    if (maxWidth <= 0.0f || gui.CalcTextSize(text, size).x <= maxWidth + 0.5f) return std::string(text);
    keep = std::min(keep, text.size());
    while (keep > 0 && ElideInsideCharacter(text, keep)) --keep;
    const std::string head = std::string(text.substr(0, keep)) + "...";
    const float room = maxWidth - gui.CalcTextSize(head, size).x;
    if (room > 0.0f) {
        // An end's width only shrinks as it starts later: the first start that
        // fits is found by halving, so a long path costs a few measures a frame.
        size_t lo = keep + 1, hi = text.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (gui.CalcTextSize(text.substr(mid), size).x <= room) hi = mid;
            else lo = mid + 1;
        }
        while (lo < text.size() && ElideInsideCharacter(text, lo)) ++lo;
        if (lo < text.size()) return head + std::string(text.substr(lo));
    }
    return gui.TruncateWithEllipsis(text, maxWidth, size);
}

std::string ElideEnd(const Font& font, std::string_view text, float size, float maxWidth) {
    if (font.MeasureText(text, size).x <= maxWidth + 0.5f) return std::string(text);
    constexpr std::string_view kEllipsis = "\u2026";
    const float room = maxWidth - font.MeasureText(kEllipsis, size).x;
    if (room < -0.5f) return {};
    // A start only widens as it grows: halving finds the longest that fits in a few measures.
    size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (font.MeasureText(text.substr(0, mid), size).x <= room + 0.5f) lo = mid;
        else hi = mid - 1;
    }
    while (lo > 0 && ElideInsideCharacter(text, lo)) --lo;
    // No space left hanging before the ellipsis.
    while (lo > 0 && text[lo - 1] == ' ') --lo;
    return std::string(text.substr(0, lo)) + std::string(kEllipsis);
}

}  // namespace zorv::ui
