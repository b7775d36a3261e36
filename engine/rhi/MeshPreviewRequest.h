#pragma once
// The one mesh an asset editor asks to see in one viewport this frame. The
// editor clears it at the start of every frame, a screen fills it while it
// draws, and the renderer's next scene draw shows it in place of the level.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/DebugLine.h"
#include "rhi/ViewportRect.h"

namespace zorv::rhi {

inline constexpr uint32_t kNoPreviewId = 0xFFFFFFFFu;

// A part of a model drawn in sections: its mesh and the texture it draws with (0: none).
struct MeshPreviewPart {
    uint32_t meshId = kNoPreviewId;
    uint32_t textureId = 0;
};

struct MeshPreviewRequest {
    bool enabled = false;
    uint32_t meshId = kNoPreviewId;
    uint32_t materialId = kNoPreviewId;  // the base-colour texture; none: untextured
    glm::vec4 tint{1.0f};
    ViewportRect rect;  // window pixels
    glm::mat4 viewProjection{1.0f};
    glm::vec3 eye{0.0f};
    // The two halves of viewProjection, which the renderer's passes take apart.
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    // When not empty, drawn in place of meshId and materialId.
    std::vector<MeshPreviewPart> parts;
    // Drawn with the mesh; empty leaves the frame's own debug lines.
    std::vector<DebugLine> lines;

    bool Shown() const { return enabled && meshId != kNoPreviewId; }
    // The base-colour texture id, 0 for none.
    uint32_t TextureId() const { return materialId == kNoPreviewId ? 0u : materialId; }
};

}  // namespace zorv::rhi
