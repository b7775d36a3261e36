#pragma once
// The strip of buttons across the top of a full-window editor, sized from the
// style's font at the current UI scale, so a larger scale never cuts its words.

#include <initializer_list>
#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// A header button's height: `height` (as given at UI scale 1), or the font's line
// height at the style's size where that is taller.
float HeaderButtonHeight(const ui::Gui& gui, float height = 22.0f);
// The strip's height: 32 at UI scale 1, growing with the scale, and never less than
// a line of header buttons with the window's padding above and below; with `twoRows`,
// room for a line of buttons under the title too.
float HeaderStripHeight(const ui::Gui& gui, bool twoRows = false);
// A header button's width: its label's at the style's size, never less than `width`.
float HeaderButtonWidth(const ui::Gui& gui, std::string_view label, float width);
// A button HeaderButtonWidth wide and HeaderButtonHeight high.
bool HeaderButton(ui::Gui& gui, std::string_view label, float width, float height = 22.0f);

struct HeaderButtonSpec {
    std::string_view label;
    float width = 0.0f;  // at UI scale 1
};
// The width of a row of header buttons side by side.
float HeaderButtonsWidth(const ui::Gui& gui, std::initializer_list<HeaderButtonSpec> buttons);
// A title `titleWidth` wide and a row of buttons `rowWidth` wide do not fit side by
// side in a strip `stripWidth` wide: the buttons go on a row under the title.
bool HeaderWraps(const ui::Gui& gui, float stripWidth, float titleWidth, float rowWidth);
// Where a row of header buttons, side by side, starts in a strip `stripWidth` wide:
// `x`, or further left where that row would pass the strip's right edge, never left
// of `least`.
float HeaderButtonsX(const ui::Gui& gui, float stripWidth, float x, float least, std::initializer_list<HeaderButtonSpec> buttons);

}  // namespace zorv::editor
