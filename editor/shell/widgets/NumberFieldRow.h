#pragma once
// A row of number fields beside its label, each field as wide as the widest value
// it is to show at the style's size: where the window is too narrow for the label
// and the fields side by side, the label keeps a line of its own and the fields
// follow on the lines under it, so no number and no label is cut.

#include <string_view>
#include <vector>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct NumberFieldRowPlan {
    bool labelAlone = false;  // the fields start on the line under the label
    std::vector<float> x;     // each field's left, from the row's left
    std::vector<int> line;    // each field's line; 0 is the label's
    int lines = 1;
};

// `count` fields `fieldWidth` wide, `gap` apart, after a label `labelWidth` wide in a
// row `rowWidth` wide: from `labelColumn` on, or just after a label that reaches past
// it, or right-aligned where the column leaves them too little room; where they do not
// fit after the label, on the lines under it, as many to a line as fit and at least one.
NumberFieldRowPlan PlanNumberFieldRow(float rowWidth, float labelWidth, float labelColumn, float fieldWidth, int count,
                                      float gap);

// The width of a number field showing `widest` with two decimals, between its paddings.
float NumberFieldWidth(const ui::Gui& gui, float widest);

// The widest of `values` and `least` by size, for NumberFieldWidth.
float WidestNumber(const float* values, int count, float least);

// A label and `count` (1 to 4) drag fields laid out by PlanNumberFieldRow, each sized to
// show `widest`; three fields carry X, Y and Z badges. Returns whether a value changed.
bool DragNumberFieldRow(ui::Gui& gui, std::string_view label, float* values, int count, float speed, float min, float max,
                        float widest);

}  // namespace zorv::editor
