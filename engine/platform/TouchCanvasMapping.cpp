/*
 * Fits the largest 16:9 area into the window and centres it; a pixel becomes a canvas position as
 * (pixel - offset) * scale.
 */
#include "platform/TouchCanvasMapping.h"

namespace zorv::platform {

TouchCanvasMapping ComputeCanvasMapping(float w, float h) {
    TouchCanvasMapping m;
    // Written negated so that NaN also returns the identity.
    if (!(w > 0.0f) || !(h > 0.0f)) return m;
    constexpr float kRatio = 1.7777778f;
    float fittedW = w;
    float fittedH = h;
    const float aspect = w / h;
    if (aspect > kRatio) {
        // Wider than 16:9, the bars go left and right: 2400 x 1080 gives a fitted width of about
        // 1920, offsetX 240 and scale 1.
        fittedW = h * kRatio;
        m.offsetX = (w - fittedW) * 0.5f;
    } else if (aspect < kRatio) {
        fittedH = w / kRatio;
        m.offsetY = (h - fittedH) * 0.5f;
    }
    m.scaleX = 1920.0f / fittedW;
    m.scaleY = 1080.0f / fittedH;
    return m;
}

TouchCanvasMapping ComputeCanvasMappingForRect(float x, float y, float width, float height) {
    TouchCanvasMapping m = ComputeCanvasMapping(width, height);
    m.offsetX += x;
    m.offsetY += y;
    return m;
}

}  // namespace zorv::platform
