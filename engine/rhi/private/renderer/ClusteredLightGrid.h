#pragma once
// The clustered light grid: the camera frustum cut into view-space boxes
// (tiles across the screen, logarithmic depth slices), each listing the point
// lights whose sphere touches it, so a fragment visits only its cluster's
// lights. Cluster (x, y, z) is number x + X (y + Y z); x from the left edge
// of the screen, y from NDC y = -1, z from the near slice.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct ClusterGridDesc {
    uint32_t x = 16, y = 9, z = 24;
    float nearDepth = 0.1f, farDepth = 500.0f;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};

struct ClusterLight {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
};

struct ClusterGrid {
    std::vector<uint32_t> offsets;  // per cluster, its first entry in `indices`
    std::vector<uint32_t> counts;   // per cluster, its number of lights
    std::vector<uint32_t> indices;  // light numbers, cluster after cluster, ascending within one
};

// Depth where slice k (0..Z) begins.
float ClusterSliceDepth(const ClusterGridDesc& desc, uint32_t k);
// The slice holding view depth w.
uint32_t ClusterSliceOf(const ClusterGridDesc& desc, float w);
ClusterGrid BuildClusterGrid(const ClusterGridDesc& desc, const std::vector<ClusterLight>& lights);
// One bit per cluster with lights (bit n of word n / 32).
std::vector<uint32_t> ClusterActiveMask(const std::vector<uint32_t>& counts);
// Cuts the lists so no cluster reads past the first `capacity` indices.
void ClampClusterGrid(ClusterGrid& grid, uint32_t capacity);

}  // namespace zorv::rhi
