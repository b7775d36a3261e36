#include "editor/shell/widgets/SideColumnItems.h"

#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// The share of a row a labelled drag or slider leaves to its label.
constexpr float kSideLabelShare = 0.35f;
}  // namespace

std::string SideFieldLabel(ui::Gui& gui, std::string_view label, SideFieldRow row) {
    const std::string_view words = ui::Gui::VisibleLabel(label);
    const float full = gui.GetAvailableRegion().x;
    if (words.empty() || gui.CalcTextSize(words, gui.style.fontSize).x <= kSideLabelShare * full - gui.style.framePaddingX)
        return std::string(label);
    // A column narrower still shows where the words stop.
    gui.TextColored(gui.StyleColorOf(ui::StyleColor::TextDim), gui.TruncateWithEllipsis(words, full, gui.style.fontSize));
    if (row == SideFieldRow::LabelShare) {
        const float y = gui.GetCursorPos().y;
        SideFieldAt(gui, gui.GetWindowWidth() - gui.style.windowPaddingX - full, full);
        gui.SetCursorY(y);
    }
    return "##" + std::string(label);
}

void SideFieldAt(ui::Gui& gui, float x, float width) {
    // The row starts its empty label share left of `x`, so its field starts at `x`.
    const float row = width / (1.0f - kSideLabelShare);
    gui.SameLineAt(x - kSideLabelShare * row);
    gui.SetNextItemWidth(row);
}

bool SideButton(ui::Gui& gui, std::string_view label, bool sameLine, float width, float height) {
    const float w = HeaderButtonWidth(gui, label, width);
    if (sameLine) {
        const float right = gui.GetWindowPos().x + gui.GetWindowWidth() - gui.style.windowPaddingX;
        if (gui.lastItemRect.x + gui.lastItemRect.w + gui.style.sameLineSpacing + w <= right) gui.SameLine();
    }
    return gui.SizedButton(label, {w, HeaderButtonHeight(gui, height)});
}

void SideHint(ui::Gui& gui, std::string_view text) {
    if (gui.CalcTextSize(text, gui.style.fontSize).x <= gui.GetAvailableRegion().x) return gui.TextDisabled(text);
    gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.StyleColorOf(ui::StyleColor::TextDisabled));
    gui.TextWrapped(text);
    gui.PopStyleColor();
}

}  // namespace zorv::editor
