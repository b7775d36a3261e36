/*
 * Fits the largest 16:9 area into the given rectangle, centres it, and returns the scale and
 * offset that carry window pixels onto the canvas.
 */
#include "game/pellmoor/MenuPointerMapping.h"

namespace zorv::game {

MenuPointerMapping MenuPointerMappingFor(int32_t width, int32_t height, float originX, float originY) {
    MenuPointerMapping m;
    if (width <= 0 || height <= 0) return m;
    constexpr float kAspect = 16.0f / 9.0f;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    float usedW = w, usedH = h;
    if (w / h > kAspect) {
        // A 2560 x 1080 window uses 1920 of its width: offset 320, both scales 1.
        usedW = h * kAspect;
        m.offsetX = (w - usedW) / 2.0f;
    } else if (w / h < kAspect) {
        usedH = w / kAspect;
        m.offsetY = (h - usedH) / 2.0f;
    }
    m.scaleX = 1920.0f / usedW;
    m.scaleY = 1080.0f / usedH;
    m.offsetX += originX;
    m.offsetY += originY;
    return m;
}

}  // namespace zorv::game
