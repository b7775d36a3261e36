/*
 * Projects the world positions of buffered numbers and draws their text on the UI canvas. A
 * position goes from clip space to window pixels inside the game view, then through the canvas
 * mapping, while the entry's age sets the alpha.
 */
#include "app/screens/FloatingNumberOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/vec4.hpp>

#include "gameplay/FloatingNumberBuffer.h"

namespace zorv::app {

void DrawFloatingNumbers(const gameplay::FloatingNumberBuffer& numbers, const glm::mat4& viewProjection,
                         const ViewportRect& view, ui::UIDrawContext& ctx) {
    if (numbers.Count() == 0 || view.width <= 0.0f || view.height <= 0.0f) return;
    const CanvasMapping mapping = ComputeCanvasMapping(view);
    for (uint32_t i = 0; i < numbers.Count(); ++i) {
        const gameplay::FloatingNumberBuffer::Entry& entry = numbers.At(i);
        if (!std::isfinite(entry.value)) continue;
        const glm::vec4 clip = viewProjection * glm::vec4(entry.position, 1.0f);
        if (!(clip.w > 1e-6f)) continue;  // behind the camera (or NaN)
        const float nx = clip.x / clip.w, ny = clip.y / clip.w;
        // Negated so that NaN, which fails the comparisons, is skipped as well.
        if (!(std::abs(nx) <= 1.0f && std::abs(ny) <= 1.0f)) continue;
        // The projection already points y down, as window pixels do.
        const float px = view.x + (nx + 1.0f) * 0.5f * view.width;
        // With view.y 100 and height 600, ny 0.5 lands at 100 + 0.75 * 600 = 550.
        const float py = view.y + (ny + 1.0f) * 0.5f * view.height;
        float cx = 0.0f, cy = 0.0f;
        WindowToCanvas(mapping, px, py, cx, cy);
        // Age 0.5 of lifetime 2 gives alpha 0.75.
        const float alpha = std::clamp(1.0f - entry.age / entry.lifetime, 0.0f, 1.0f);
        const ui::Color color = entry.emphasis ? ui::Color{1.0f, 0.78f, 0.2f, alpha} : ui::Color{1.0f, 1.0f, 1.0f, alpha};
        char text[24];
        // Rounded to a whole number; a value longer than 23 characters is cut to fit the buffer.
        std::snprintf(text, sizeof(text), "%.0f", static_cast<double>(entry.value));
        ctx.DrawTextCentered(text, {cx, cy}, entry.emphasis ? 48.0f : 34.0f, color);
    }
}

}  // namespace zorv::app
