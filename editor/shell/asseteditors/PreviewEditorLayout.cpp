#include "editor/shell/asseteditors/PreviewEditorLayout.h"

#include <algorithm>

#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"

namespace zorv::editor {

ui::Rect DrawPreviewEditorLayout(ui::Gui& gui, const char* windowId, float barHeight, const std::function<void()>& bar,
                                 const char* leftId, const std::function<void()>& left, const char* rightId,
                                 const std::function<void()>& right) {
    const float W = gui.displayWidth, H = gui.displayHeight;
    const ui::Color panel = gui.StyleColorOf(ui::StyleColor::WindowBg);
    gui.Begin(windowId, {0.0f, 0.0f, W, H}, 1 | 2 | 4);
    // The bar and the columns below it move down as the UI scale makes the bar's line taller.
    const float strip = std::max(barHeight, HeaderStripHeight(gui)), top = std::max(40.0f, strip + 4.0f);
    gui.drawList.FillRect({0.0f, 0.0f, W, strip}, panel);
    // The bar lays its words out to fit: the text clash check counts any it cuts.
    gui.drawList.PushClipRect({0.0f, 0.0f, W, top}, true);
    bar();
    gui.drawList.PopClipRect();
    const float D = std::max(H - top - 8.0f, 1.0f);
    gui.drawList.FillRect({0.0f, top, 312.0f, D}, panel);
    gui.drawList.FillRect({W - 332.0f, top, 332.0f, D}, panel);
    gui.SetCursorY(top);
    if (gui.BeginChild(leftId, {300.0f, D}, true)) left();
    gui.EndChild();
    gui.SameLineAt(W - 332.0f);
    if (gui.BeginChild(rightId, {320.0f, D}, true)) right();
    gui.EndChild();
    gui.End();
    return {312.0f, top, std::max(W - 644.0f, 1.0f), D};
}

}  // namespace zorv::editor
