#pragma once
// A rectangle of the window in pixels: where the scene is shown, the editor's
// viewport or a preview's area, as the engine and the editor both see it.

namespace zorv::rhi {

struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

}  // namespace zorv::rhi
