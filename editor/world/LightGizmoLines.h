#pragma once
// Wireframe gizmos for the level's lights and storm volumes, appended to the
// frame's debug lines while the viewport's "Show Light Gizmos" is on.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/DebugLine.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

struct LightGizmoSettings {
    bool showDirectional = true;
    bool showPoint = true;
    bool showSpot = true;
    glm::vec4 directionalColor{1.0f, 0.95f, 0.5f, 1.0f};
    glm::vec4 pointColor{1.0f, 0.85f, 0.4f, 0.8f};
    glm::vec4 spotColor{0.4f, 0.9f, 0.95f, 0.8f};
    uint32_t ringSegments = 16;
    uint32_t coneSpokes = 8;
    float arrowLength = 2.0f;
};

void CollectLightGizmoLines(core::World& world, const LightGizmoSettings& settings, std::vector<DebugLine>& out);
void CollectStormVolumeGizmoLines(core::World& world, std::vector<DebugLine>& out);

void AddGizmoCircle(std::vector<DebugLine>& out, const glm::vec3& centre, const glm::vec3& axisA,
                    const glm::vec3& axisB, float radius, uint32_t segments, const glm::vec4& color);
// From `origin` against `direction` (a light shines along it), with a four-line head.
void AddDirectionalLightArrow(std::vector<DebugLine>& out, const glm::vec3& origin, const glm::vec3& direction,
                              float length, const glm::vec4& color);
void AddPointLightRings(std::vector<DebugLine>& out, const glm::vec3& centre, float radius, uint32_t segments,
                        const glm::vec4& color);
void AddSpotLightCone(std::vector<DebugLine>& out, const glm::vec3& apex, const glm::vec3& direction, float range,
                      float outerAngleDegrees, uint32_t segments, uint32_t spokes, const glm::vec4& color);
void AddStormVolumeRings(std::vector<DebugLine>& out, const glm::vec3& centre, float radius, float minRadius);

}  // namespace zorv::editor
