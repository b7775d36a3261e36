/*
 * Lays out a full-window preview editor: a bar on top, a child panel at each side and a free
 * middle, whose rectangle is returned to the caller.
 */
#include "editor/shell/PreviewEditorLayout.h"

#include <algorithm>

#include "ui/Gui.h"

namespace zorv::editor {

ui::Rect DrawPreviewEditorLayout(ui::Gui& gui, const char* windowId, float barHeight, const std::function<void()>& bar,
                                 const char* leftId, const std::function<void()>& left, const char* rightId,
                                 const std::function<void()>& right) {
    const float W = gui.displayWidth, H = gui.displayHeight;
    const ui::Color panel = gui.StyleColorOf(ui::StyleColor::WindowBg);
    gui.Begin(windowId, {0.0f, 0.0f, W, H}, 1 | 2 | 4);
    gui.drawList.FillRect({0.0f, 0.0f, W, barHeight}, panel);
    bar();
    // Leaves 40 above and 8 below, so a height of 1080 gives 1032; the minimum of 1 keeps the size
    // positive in a tiny window.
    const float D = std::max(H - 48.0f, 1.0f);
    gui.drawList.FillRect({0.0f, 40.0f, 312.0f, D}, panel);
    gui.drawList.FillRect({W - 332.0f, 40.0f, 332.0f, D}, panel);
    gui.SetCursorY(40.0f);
    // EndChild runs whether or not BeginChild returned true; just the content is skipped.
    if (gui.BeginChild(leftId, {300.0f, D}, true)) left();
    gui.EndChild();
    gui.SameLineAt(W - 332.0f);
    if (gui.BeginChild(rightId, {320.0f, D}, true)) right();
    gui.EndChild();
    gui.End();
    // The 644 is both side panels, 312 + 332, so a width of 1920 leaves 1276.
    return {312.0f, 40.0f, std::max(W - 644.0f, 1.0f), D};
}

}  // namespace zorv::editor
