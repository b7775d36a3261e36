/*
 * Builds the viewport's statistics text: Show sets the four switches, and Lines turns each one
 * that is on into a formatted, coloured line in a fixed order. Lines combines its arguments with
 * the counts and times stored in the object, so those have to be filled in before the call to be
 * current.
 */
#include "editor/shell/viewport/ViewportStatsOverlay.h"

#include <cstdio>

namespace zorv::editor {

namespace {

constexpr ui::Color kGreen{0.35f, 0.95f, 0.35f, 0.95f};
constexpr ui::Color kAmber{0.95f, 0.75f, 0.25f, 0.95f};
constexpr ui::Color kRed{0.95f, 0.35f, 0.35f, 0.95f};

}  // namespace

void ViewportStatsOverlay::Show(bool showFps, bool showUnit, bool showScene, bool showEcs) {
    fps = showFps;
    unit = showUnit;
    scene = showScene;
    ecs = showEcs;
}

std::vector<ViewportStatsOverlay::Line> ViewportStatsOverlay::Lines(float framesPerSecond, float frameMs, uint32_t entities,
                                                                    uint32_t archetypes) const {
    std::vector<Line> lines;
    // Shared by all the lines, since each push copies the text into its own string; snprintf cuts
    // anything longer than the buffer.
    char text[160];
    if (fps) {
        std::snprintf(text, sizeof(text), "FPS  %6.1f   %6.2f ms", static_cast<double>(framesPerSecond), static_cast<double>(frameMs));
        // 60 frames per second is green, 40 amber and 20 red; exactly 55 and 30 belong to the
        // better colour.
        lines.push_back({text, framesPerSecond >= 55.0f ? kGreen : framesPerSecond >= 30.0f ? kAmber : kRed});
    }
    if (unit) {
        std::snprintf(text, sizeof(text), "Frame %5.2f  Game %5.2f  Draw %5.2f  GPU %5.2f", static_cast<double>(frameMs),
                      static_cast<double>(gameMs), static_cast<double>(drawMs), static_cast<double>(gpuMs));
        lines.push_back({text, kGreen});
    }
    if (scene) {
        std::snprintf(text, sizeof(text), "Draws %5u   Tris %7u", drawCount, triangleCount);
        lines.push_back({text, kGreen});
    }
    if (ecs) {
        std::snprintf(text, sizeof(text), "Entities %5u   Archetypes %3u", entities, archetypes);
        lines.push_back({text, kGreen});
    }
    return lines;
}

}  // namespace zorv::editor
