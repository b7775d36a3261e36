/*
 * Works out where the game picture and its UI canvas lie in a window or editor viewport, and reads
 * the mobile tier text. ContentRect16x9 is the shared step behind the thumbnail, the canvas
 * mapping and the inset check; its result is relative to the area, so callers with an offset area
 * add the origin afterwards. No state is kept between calls.
 */
#include "app/engine/GameViewport.h"

#include <cctype>
#include <string>

#include "core/Log.h"

namespace zorv::app {

namespace {
constexpr float kAspect = 16.0f / 9.0f;
}

// Bars go on the longer side: 2000 x 1080 gives a width of 1920 at x = 40, and 1920 x 1200 a
// height of 1080 at y = 60. An empty size returns early, before the division.
ViewportRect ContentRect16x9(float width, float height) {
    ViewportRect content{0.0f, 0.0f, width, height};
    if (width <= 0.0f || height <= 0.0f) return content;
    const float aspect = width / height;
    if (aspect > kAspect) {
        content.width = height * kAspect;
        content.x = (width - content.width) * 0.5f;
    } else if (aspect < kAspect) {
        content.height = width / kAspect;
        content.y = (height - content.height) * 0.5f;
    }
    return content;
}

float SceneAspect(const ViewportRect& view, int32_t windowWidth, int32_t windowHeight) {
    if (view.width > 1.0f && view.height > 1.0f) return view.width / view.height;
    return windowHeight > 0 ? static_cast<float>(windowWidth) / static_cast<float>(windowHeight) : 16.0f / 9.0f;
}

std::optional<ViewportRect> ProjectThumbnailArea(const ViewportRect& viewport) {
    const ViewportRect inner{viewport.x, viewport.y + 32.0f, viewport.width, viewport.height - 60.0f};
    ViewportRect area = ContentRect16x9(inner.width, inner.height);
    // A viewport too small for the bars gives negative sizes, which fail here; the negated form
    // also refuses NaN.
    if (!(area.width > 64.0f && area.height > 36.0f)) return std::nullopt;
    area.x += inner.x;
    area.y += inner.y;
    return area;
}

CanvasMapping ComputeCanvasMapping(const ViewportRect& area) {
    CanvasMapping mapping;
    if (area.width <= 0.0f || area.height <= 0.0f) return mapping;
    const ViewportRect content = ContentRect16x9(area.width, area.height);
    // Both content sizes are above zero after the early return. A 1280 x 720 area gives a scale of
    // 1.5.
    mapping.scaleX = kCanvasWidth / content.width;
    mapping.scaleY = kCanvasHeight / content.height;
    mapping.offsetX = content.x + area.x;
    mapping.offsetY = content.y + area.y;
    return mapping;
}

// The offset is in window pixels, so it comes off before scaling. Points on the bars fall outside
// the canvas and are not clamped.
void WindowToCanvas(const CanvasMapping& mapping, float x, float y, float& outX, float& outY) {
    outX = (x - mapping.offsetX) * mapping.scaleX;
    outY = (y - mapping.offsetY) * mapping.scaleY;
}

ViewportRect ComputeGameViewport(int32_t windowWidth, int32_t windowHeight, const SafeAreaInsets& insets,
                                 const std::optional<ViewportRect>& editorViewport) {
    if (editorViewport && editorViewport->width > 0.0f && editorViewport->height > 0.0f) return *editorViewport;
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    const ViewportRect whole{0.0f, 0.0f, w, h};
    if (w <= 0.0f || h <= 0.0f) return whole;
    // Insets that eat more than half the window are not believed.
    if (insets.left + insets.right > w * 0.5f || insets.top + insets.bottom > h * 0.5f) return whole;
    const ViewportRect content = ContentRect16x9(w, h);
    // Half a pixel of slack absorbs rounding. At 2400 x 1080 the content starts at x = 240, so a
    // left inset of 100 changes nothing; at 1920 x 1080 it starts at 0, and the viewport shrinks.
    const bool clears = content.x >= insets.left - 0.5f && content.x + content.width <= w - insets.right + 0.5f &&
                        content.y >= insets.top - 0.5f && content.y + content.height <= h - insets.bottom + 0.5f;
    if (clears) return whole;
    return ViewportRect{insets.left, insets.top, w - insets.left - insets.right, h - insets.top - insets.bottom};
}

std::optional<int32_t> ParseMobileTierOption(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::nullopt;
    std::string lower = *value;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "0" means off here, not the low tier, although low is returned as 0.
    if (lower == "off" || lower == "none" || lower == "0") return std::nullopt;
    if (lower == "low") return 0;
    if (lower == "medium" || lower == "med") return 1;
    if (lower == "high") return 2;
    core::Log<"App">(core::LogLevel::Warning, "--mobile-tier={}: expected low|medium|high|off — ignored", *value);
    return std::nullopt;
}

}  // namespace zorv::app
