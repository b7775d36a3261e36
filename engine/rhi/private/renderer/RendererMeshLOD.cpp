// Level-of-detail choice for the scene gathering: the camera and projection
// are the ones DrawScene stored for the frame being drawn.

#include <cmath>

#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

uint32_t RendererCore::SelectLODLevel(const RuntimeLODGroup& group, const glm::mat4& world) const {
    const float distance = glm::distance(cameraPosition, glm::vec3(world[3]));
    // A perspective projection gives its field of view; anything else counts as 60 degrees.
    const float p11 = std::abs(projectionMatrix[1][1]);
    const bool perspective = p11 > 0.0001f && projectionMatrix[3][3] == 0.0f;
    const float fov = perspective ? 2.0f * std::atan(1.0f / p11) : 1.0471976f;
    return group.SelectMesh(distance, static_cast<float>(renderHeight), fov);
}

}  // namespace zorv::rhi
