#include "ui/TextElide.h"

#include <algorithm>
#include <cstdint>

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

}  // namespace zorv::ui
