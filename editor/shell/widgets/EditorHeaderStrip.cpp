/*
 * Works out the sizes and positions of a header strip and its buttons from the current font and
 * style. The row width sums the same HeaderButtonWidth that HeaderButton draws with, so layout and
 * drawing agree as long as both get the same labels and widths.
 */
#include "editor/shell/widgets/EditorHeaderStrip.h"

#include <algorithm>

#include "ui/Gui.h"

namespace zorv::editor {

float HeaderButtonHeight(const ui::Gui& gui, float height) {
    return std::max(height, gui.CalcTextSize("Ag", gui.style.fontSize).y);
}

float HeaderStripHeight(const ui::Gui& gui, bool twoRows) {
    const float scale = gui.dpiScale * gui.uiScale;
    // At a scale of 2 this gives 64, or more if the button line with its padding is taller; scales
    // below 1 still give at least 32.
    const float one = std::max(32.0f * std::max(scale, 1.0f), HeaderButtonHeight(gui) + 2.0f * gui.style.windowPaddingY);
    return twoRows ? one + HeaderButtonHeight(gui) + 2.0f * gui.style.itemSpacingY : one;
}

float HeaderButtonWidth(const ui::Gui& gui, std::string_view label, float width) {
    const float words = gui.CalcTextSize(ui::Gui::VisibleLabel(label), gui.style.fontSize).x;
    return std::max(width, words + 2.0f * gui.style.framePaddingX);
}

bool HeaderButton(ui::Gui& gui, std::string_view label, float width, float height) {
    return gui.SizedButton(label, {HeaderButtonWidth(gui, label, width), HeaderButtonHeight(gui, height)});
}

float HeaderButtonsWidth(const ui::Gui& gui, std::initializer_list<HeaderButtonSpec> buttons) {
    float row = 0.0f;
    for (const HeaderButtonSpec& button : buttons) row += HeaderButtonWidth(gui, button.label, button.width);
    // Three buttons have two gaps. The check keeps an empty list from wrapping the unsigned size
    // below zero.
    if (buttons.size() > 1) row += static_cast<float>(buttons.size() - 1) * gui.style.sameLineSpacing;
    return row;
}

bool HeaderWraps(const ui::Gui& gui, float stripWidth, float titleWidth, float rowWidth) {
    return 2.0f * gui.style.windowPaddingX + titleWidth + gui.style.sameLineSpacing + rowWidth > stripWidth;
}

float HeaderButtonsX(const ui::Gui& gui, float stripWidth, float x, float least, std::initializer_list<HeaderButtonSpec> buttons) {
    // With a strip of 500, padding 8 and a row of 200, an x of 350 becomes 292. `least` is applied
    // last, so it wins even if the row then passes the right edge.
    return std::max(std::min(x, stripWidth - gui.style.windowPaddingX - HeaderButtonsWidth(gui, buttons)), least);
}

}  // namespace zorv::editor
