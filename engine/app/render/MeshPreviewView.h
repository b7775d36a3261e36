#pragma once
// One mesh an editor screen shows in a rectangle of the window in place of
// the level: the render phase draws it with its own camera and no level.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "app/engine/GameViewport.h"
#include "rhi/DebugLine.h"
#include "rhi/FrameView.h"

namespace zorv::app {

struct MeshPreviewView {
    uint32_t meshId = 0;
    uint32_t textureId = 0;  // base colour; 0: none
    glm::vec4 tint{1.0f};
    ViewportRect rect;  // window pixels
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    std::vector<DebugLine> lines;
    // A model drawn in sections: each part's mesh and texture, in place of meshId and textureId.
    struct Part {
        uint32_t meshId = 0;
        uint32_t textureId = 0;
    };
    std::vector<Part> parts;
};

// The frame view that draws `preview` alone under its own camera; the
// renderer is shown the preview's rectangle, so the picture is drawn there at its size.
rhi::FrameView MakeMeshPreviewFrameView(const MeshPreviewView& preview);

}  // namespace zorv::app
