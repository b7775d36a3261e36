#pragma once
// The frame of an asset editor whose middle is a model preview (the static
// mesh and skeleton editors): a bar across the top, a column on each side on
// the window colour, and between them no background, so the renderer's
// picture shows. Main thread only.

#include <functional>

#include "ui/UIDrawContext.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The whole-screen window `windowId`: the bar `barHeight` high (a header strip's
// height where that is taller) with `bar`'s widgets, then 300-pixel left and
// 320-pixel right columns from y 40, or lower where the bar is taller (the
// children `leftId` and `rightId`, drawn by `left` and `right`). The
// rectangle the preview has between them.
ui::Rect DrawPreviewEditorLayout(ui::Gui& gui, const char* windowId, float barHeight, const std::function<void()>& bar,
                                 const char* leftId, const std::function<void()>& left, const char* rightId,
                                 const std::function<void()>& right);

}  // namespace zorv::editor
