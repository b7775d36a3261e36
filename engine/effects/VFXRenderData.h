#pragma once
// What a VFX instance hands the renderer besides sprites: line segments for
// beams and ribbons, mesh instances and point lights, appended from a pool's
// alive particles in slot order.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv {
struct PointLightComponent;
}

namespace zorv::rhi {

struct VFXLineSegment {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 color{1.0f};
};

struct VFXMeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

class VFXManager;

// One frame's records of every alive instance of a manager: the segments of
// its Beam and Ribbon emitters, its Mesh instances (with their mesh ids) and
// the point lights of its Light emitters.
struct VFXFrameData {
    std::vector<VFXLineSegment> segments;
    std::vector<VFXMeshInstance> meshes;
    std::vector<uint32_t> meshHandles;  // one per entry of meshes
    std::vector<PointLightComponent> lights;
    void Clear();
};
void ExtractVFXFrameData(const VFXManager& manager, VFXFrameData& out);

}  // namespace zorv::rhi
