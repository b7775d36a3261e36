#pragma once
// The game viewport and the 1920 x 1080 virtual canvas that runtime UI is
// laid out on, letterboxed at 16:9 into the viewport.

#include <cstdint>
#include <optional>
#include <string>

#include "rhi/ViewportRect.h"

namespace zorv::app {

inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;

using rhi::ViewportRect;

struct SafeAreaInsets {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// The 16:9 content rectangle of an area, relative to the area's origin.
ViewportRect ContentRect16x9(float width, float height);

// Canvas scale and the window-space offset of the content (bars plus the area origin).
struct CanvasMapping {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};
CanvasMapping ComputeCanvasMapping(const ViewportRect& area);
// A window point in canvas units.
void WindowToCanvas(const CanvasMapping& mapping, float x, float y, float& outX, float& outY);

// The editor's scene viewport while it has a size; else the window, less the
// insets only when they would cover the 16:9 content.
ViewportRect ComputeGameViewport(int32_t windowWidth, int32_t windowHeight, const SafeAreaInsets& insets,
                                 const std::optional<ViewportRect>& editorViewport);

// The camera's aspect for a scene shown in `view`: its own when it is more than
// a pixel across each way, else the window's (16:9 without a window size).
float SceneAspect(const ViewportRect& view, int32_t windowWidth, int32_t windowHeight);

// The part of the editor's scene viewport (window pixels) a project thumbnail
// shows: the viewport less its 32-pixel top bar and 28-pixel bottom strip, the
// largest centred 16:9 area of that; none when it is not larger than 64 x 36.
std::optional<ViewportRect> ProjectThumbnailArea(const ViewportRect& viewport);

// "--mobile-tier": 0 low, 1 medium, 2 high; none for off, absent or unknown (warns).
std::optional<int32_t> ParseMobileTierOption(const std::optional<std::string>& value);

}  // namespace zorv::app
