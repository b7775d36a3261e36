/*
 * Finds the widest number a row must show, turns it into a field width, plans where each field
 * goes and draws the row by that plan. The plan is arithmetic on offsets from the row's left and
 * makes no GUI call; drawing adds the row's origin and the line step. One width serves all fields
 * of a row, so the caller settles the widest value before drawing.
 */
#include "editor/shell/widgets/NumberFieldRow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/Gui.h"

namespace zorv::editor {

NumberFieldRowPlan PlanNumberFieldRow(float rowWidth, float labelWidth, float labelColumn, float fieldWidth, int count,
                                      float gap) {
    NumberFieldRowPlan plan;
    // Returns a plan with no positions; past this point the vectors are never empty, which
    // line.back() below needs.
    if (count <= 0) return plan;
    const float fields = static_cast<float>(count) * fieldWidth + static_cast<float>(count - 1) * gap;
    const float afterLabel = labelWidth > 0.0f ? labelWidth + gap : 0.0f;
    if (afterLabel + fields <= rowWidth) {
        // With a row of 300, label 40, column 105 and three fields of 60 with gap 8, the fields
        // take 196, so the start is 104, not 105. The test above keeps this from reaching back
        // over the label.
        const float start = std::min(std::max(labelColumn, afterLabel), rowWidth - fields);
        for (int i = 0; i < count; ++i) {
            plan.x.push_back(start + static_cast<float>(i) * (fieldWidth + gap));
            plan.line.push_back(0);
        }
        return plan;
    }
    // A row without a label has no line of its own to give up.
    plan.labelAlone = labelWidth > 0.0f;
    const int first = plan.labelAlone ? 1 : 0;
    // A line of n fields has n - 1 gaps, so one gap is added before dividing: a row of 150 with
    // fields of 60 and gap 8 gives 158 / 68, so 2. At least 1 keeps the modulo and division below
    // valid.
    const int perLine = std::max(1, static_cast<int>(std::floor((rowWidth + gap) / (fieldWidth + gap))));
    for (int i = 0; i < count; ++i) {
        plan.x.push_back(static_cast<float>(i % perLine) * (fieldWidth + gap));
        plan.line.push_back(first + i / perLine);
    }
    plan.lines = plan.line.back() + 1;
    return plan;
}

float NumberFieldWidth(const ui::Gui& gui, float widest) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(widest));
    return gui.CalcTextSize(text).x + 2.0f * gui.style.framePaddingX;
}

float WidestNumber(const float* values, int count, float least) {
    float widest = least;
    for (int i = 0; i < count; ++i) {
        // A negative value's sign takes room too.
        const float v = std::isfinite(values[i]) ? values[i] : 0.0f;
        // On equal size the negative wins: 12 and -12 give -12 in either order. NaN and infinity
        // count as 0, so they never set the width.
        if (std::fabs(v) > std::fabs(widest) || (std::fabs(v) == std::fabs(widest) && v < 0.0f)) widest = v;
    }
    return widest;
}

bool DragNumberFieldRow(ui::Gui& gui, std::string_view label, float* values, int count, float speed, float min, float max,
                        float widest) {
    // `values` must hold at least the clamped count, so one value even for a count of 0.
    count = std::clamp(count, 1, 4);
    gui.PushId(label);
    const float height = gui.style.frameHeight, gap = gui.style.sameLineSpacing, size = gui.style.fontSize;
    const float s = gui.uiScale * gui.dpiScale;
    // The axis letter's badge grows with its letter.
    const float badge = count == 3 ? std::max(14.0f, gui.CalcTextSize("X", gui.style.smallFontSize).x + 6.0f * s) : 0.0f;
    // The badge is added here and taken off each field again below, so the number keeps its full
    // width.
    const float cell = badge + NumberFieldWidth(gui, widest);
    const std::string_view shown = ui::Gui::VisibleLabel(label);
    const float labelWidth = shown.empty() ? 0.0f : gui.CalcTextSize(shown).x;
    const ui::Rect row = gui.NextItemRect(0.0f, height);
    // Fields line up with the other rows' fields where they fit there.
    const NumberFieldRowPlan plan = PlanNumberFieldRow(row.w, labelWidth, shown.empty() ? 0.0f : 0.35f * row.w, cell, count, gap);
    if (!shown.empty()) {
        gui.drawList.textOwner = {row.x, row.y, plan.labelAlone ? row.w : plan.x.front(), height};
        gui.drawList.DrawText(std::string(shown), {row.x, row.y + (height - size) / 2.0f}, size, gui.style[ui::StyleColor::TextDim]);
    }
    const float lineStep = height + gui.style.itemSpacingY;
    constexpr ui::StyleColor kAxes[3] = {ui::StyleColor::AxisX, ui::StyleColor::AxisY, ui::StyleColor::AxisZ};
    constexpr const char* kLetters[3] = {"X", "Y", "Z"};
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        ui::Rect field{row.x + plan.x[static_cast<size_t>(i)], row.y + static_cast<float>(plan.line[static_cast<size_t>(i)]) * lineStep,
                       cell, height};
        if (count == 3) {
            // The badge's letter belongs to its field's cell, which may be on a line under the row's first.
            gui.drawList.textOwner = field;
            const ui::Rect mark{field.x, field.y + 1.0f, badge, height - 2.0f};
            gui.drawList.FillRoundedRect(mark, gui.style[kAxes[i]], 2.0f);
            const float letter = gui.style.smallFontSize;
            gui.drawList.DrawTextCentered(kLetters[i], {mark.x + badge / 2.0f, mark.y + (mark.h - letter) / 2.0f}, letter,
                                          {30.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1.0f});
            field.x += badge;
            field.w -= badge;
        }
        // The |= has no short circuit, so the fields after a changed one are still drawn.
        changed |= gui.DragFloatField(gui.GetId(std::to_string(i)), field, &values[i], speed, min, max);
    }
    const uint32_t rowId = gui.GetId(label);
    gui.RegisterItemKind(rowId, "Drag");
    // The last line has no spacing under it: 3 lines of height 20 with spacing 4 take 68, not 72.
    gui.ItemSize({row.x, row.y, row.w, static_cast<float>(plan.lines) * lineStep - gui.style.itemSpacingY});
    gui.lastItemId = rowId;
    gui.PopId();
    return changed;
}

}  // namespace zorv::editor
