#pragma once
// Items for an editor's narrow side column, laid out so that no label or value
// is cut by the column, whatever the UI scale: a field's label on a line of its
// own above the field, buttons as wide as their labels that start a new line
// where the column has no room left on this one, and hints that wrap.

#include <string>
#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// How a field takes its row when its label is hidden ("##...").
enum class SideFieldRow {
    Whole,       // an input text or combo: a hidden label gives it the whole row
    LabelShare,  // a drag or slider: it keeps an empty label share at the row's start
};

// The label to draw the next field with: `label` itself where its words fit their share of the
// row beside the field; else the words go on a line of their own (ending in "..." where even the
// column is too narrow), the field's row is set to span the column under them, and the label comes
// back hidden.
std::string SideFieldLabel(ui::Gui& gui, std::string_view label, SideFieldRow row);
// The next drag or slider on this line, drawn with its label hidden, has its field start at `x`
// (from the window's left) and `width` wide.
void SideFieldAt(ui::Gui& gui, float x, float width);
// A button as wide as its label at the UI scale (never less than `width`, given at scale 1) and
// HeaderButtonHeight high; with `sameLine`, after the last item where it fits before the column's
// right edge, else at the start of the next line.
bool SideButton(ui::Gui& gui, std::string_view label, bool sameLine, float width = 0.0f, float height = 22.0f);
// `text` in the disabled colour, on one line where it fits the column, else wrapped at its width.
void SideHint(ui::Gui& gui, std::string_view text);

}  // namespace zorv::editor
