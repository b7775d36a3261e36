#pragma once
// Window pixels to the 1920 x 1080 canvas that touch controls and game screens
// are laid out on, letterboxed at 16:9.

namespace zorv::platform {

struct TouchCanvasMapping {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// Identity for an empty area.
TouchCanvasMapping ComputeCanvasMapping(float width, float height);
// The same for a rectangle of the window: its origin is added to the offsets.
TouchCanvasMapping ComputeCanvasMappingForRect(float x, float y, float width, float height);

}  // namespace zorv::platform
