#include "ui/ListClipper.h"

#include <algorithm>
#include <cmath>

#include "ui/Gui.h"

namespace zorv::ui {

void ListClipper::Begin(Gui& gui) {
    displayStart = displayEnd = 0;
    if (itemHeight <= 0.0f || itemCount <= 0) return;
    WindowFrame& w = gui.CurrentWindow();
    // Doubles, so huge scroll values cannot overflow the row numbers.
    const double start = std::trunc(static_cast<double>(w.scrollY) / itemHeight);
    const double end = std::trunc((static_cast<double>(w.height) + w.scrollY) / itemHeight) + 1.0;
    displayStart = static_cast<int32_t>(std::clamp(start, 0.0, static_cast<double>(itemCount)));
    displayEnd = static_cast<int32_t>(std::clamp(end, static_cast<double>(displayStart), static_cast<double>(itemCount)));
    const float skipped = static_cast<float>(displayStart) * itemHeight;
    w.cursorY += skipped;
    w.contentHeight += skipped;
}

void ListClipper::End(Gui& gui) {
    const int32_t below = itemCount - displayEnd;
    if (below <= 0 || itemHeight <= 0.0f) return;
    WindowFrame& w = gui.CurrentWindow();
    w.cursorY += static_cast<float>(below) * itemHeight;
    w.contentHeight += static_cast<float>(below) * itemHeight;
}

}  // namespace zorv::ui
