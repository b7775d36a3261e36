/*
 * Appends the ground grid around the camera, then the world axes, as plain line segments; nothing
 * is kept between calls.
 */
#include "editor/shell/viewport/EditorGridLines.h"

#include <algorithm>
#include <cmath>

namespace zorv::editor {

namespace {

constexpr float kGridHeight = 0.005f;
// Above the grid's height, so the flat axes do not share a plane with grid lines.
constexpr float kAxisHeight = 0.01f;
constexpr float kAxisReach = 450.0f;

}  // namespace

void CollectEditorGridLines(const EditorGridView& view, std::vector<DebugLine>& out) {
    if (view.showGrid) {
        const float height = std::fabs(view.camera.y);
        const float spacing = height > 60.0f ? 10.0f : 1.0f;
        // At height 10 this is 100 metres each way, so 100 steps of 1; at 65 it is 430, so 43
        // steps of 10.
        const float extent = std::clamp(height * 6.0f + 40.0f, 60.0f, 450.0f);
        const int count = static_cast<int>(extent / spacing);
        // Snapped to whole steps, so lines stay put in the world while the camera moves: 7.6 gives
        // 7.
        const float cx = std::floor(view.camera.x / spacing) * spacing;
        const float cz = std::floor(view.camera.z / spacing) * spacing;
        const auto colour = [&](float at) {
            // Counted from the world origin, not the camera, so the same lines stay bright.
            const long index = std::lround(at / spacing);
            return index % 10 == 0 ? kGridMajorColour : kGridMinorColour;
        };
        // On a shown axis the axis' own line stands in for the grid's.
        const auto onAxis = [&](float at) { return view.showAxes && std::fabs(at) <= 0.001f; };
        // Two directions of 2 * count + 1 lines, plus three axes.
        out.reserve(out.size() + static_cast<size_t>(4 * count + 5));
        for (int k = -count; k <= count; ++k) {
            const float x = cx + static_cast<float>(k) * spacing;
            if (!onAxis(x))
                out.push_back({{x, kGridHeight, cz - extent}, {x, kGridHeight, cz + extent}, colour(x)});
            const float z = cz + static_cast<float>(k) * spacing;
            if (!onAxis(z))
                out.push_back({{cx - extent, kGridHeight, z}, {cx + extent, kGridHeight, z}, colour(z)});
        }
    }
    if (view.showAxes) {
        out.push_back({{-kAxisReach, kAxisHeight, 0.0f}, {kAxisReach, kAxisHeight, 0.0f}, {0.9f, 0.25f, 0.25f, 0.8f}});
        out.push_back({{0.0f, kAxisHeight, -kAxisReach}, {0.0f, kAxisHeight, kAxisReach}, {0.25f, 0.45f, 0.95f, 0.8f}});
        out.push_back({{0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.35f, 0.85f, 0.35f, 0.9f}});
    }
}

}  // namespace zorv::editor
