#pragma once
// What a VFX instance hands the renderer besides sprites: line segments for
// beams and ribbons, mesh instances and point lights, appended from a pool's
// alive particles in slot order, within a bound for each frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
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

// What one frame takes from all instances together: past a bound the records
// left would never be drawn, and the pools behind them may hold millions of
// particles. The renderer draws at most 8,192 debug lines a frame.
inline constexpr size_t kMaxVFXFrameSegments = 8192;
// Each mesh particle is a draw call of its own: 16,384 is a hundred times a
// shipped effect's and keeps a frame's commands for them to a few megabytes.
inline constexpr size_t kMaxVFXFrameMeshes = 16384;
// The renderer lights a frame with at most 64 point lights.
inline constexpr size_t kMaxVFXFrameLights = 64;

// One frame's records of every alive instance of a manager: the segments of
// its Beam and Ribbon emitters, its Mesh instances (with their mesh ids) and
// the point lights of its Light emitters, each within its frame bound.
struct VFXFrameData {
    std::vector<VFXLineSegment> segments;
    std::vector<VFXMeshInstance> meshes;
    std::vector<uint32_t> meshHandles;  // one per entry of meshes
    std::vector<PointLightComponent> lights;
    // Systems named for a frame bound they met; kept by Clear, so each is named once.
    std::unordered_set<std::string> namedSystems;
    void Clear();
    // Names the system once: "VFX <path>: one frame draws at most <bound> <what>; the rest are left out".
    void ReportLeftOut(const VFXManager& manager, uint32_t system, size_t bound, const char* what);
};
void ExtractVFXFrameData(const VFXManager& manager, VFXFrameData& out);

}  // namespace zorv::rhi
