#pragma once
// The viewport's statistics lines ("stat." commands): which are shown, and the
// last frame's draw calls, triangles and game, draw and GPU times the engine
// hands over each frame. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/UIDrawContext.h"

namespace zorv::editor {

struct ViewportStatsOverlay {
    bool fps = false, unit = false, scene = false, ecs = false;
    uint32_t drawCount = 0;
    uint32_t triangleCount = 0;
    float gameMs = 0.0f;
    float drawMs = 0.0f;
    float gpuMs = 0.0f;

    struct Line {
        std::string text;
        ui::Color colour;
    };
    bool Any() const { return fps || unit || scene || ecs; }
    void Show(bool showFps, bool showUnit, bool showScene, bool showEcs);
    // The shown lines in their order, from the measured frame rate and time and the world's counts.
    std::vector<Line> Lines(float framesPerSecond, float frameMs, uint32_t entities, uint32_t archetypes) const;
};

}  // namespace zorv::editor
