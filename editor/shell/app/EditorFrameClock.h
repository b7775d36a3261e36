#pragma once
// The engine loop's figures of the editor's frame: the step it advances by,
// the last measured frame time and the frame-rate meter. Given each frame; the
// viewport, the status bar, the camera and the Profiler read them.

#include "ui/FrameRateMeter.h"

namespace zorv::editor {

struct EditorFrameClock {
    double delta = 1.0 / 60.0;  // seconds
    double time = 0.0;          // seconds the last frame took
    ui::FrameRateMeter rate;
};

}  // namespace zorv::editor
