#pragma once
// The per-mesh distance grids of the Radiant GI: 32^3 half-float samples over
// the local cube [-1.5, 1.5]^3, x fastest, computed on the CPU from the
// analytic shape of the built-in meshes.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

inline constexpr uint32_t kRadiantMeshSDFSize = 32;
inline constexpr float kRadiantMeshSDFExtent = 1.5f;  // half side of the sampled cube
inline constexpr float kRadiantMeshSDFSpacing = 2.0f * kRadiantMeshSDFExtent / kRadiantMeshSDFSize;
inline constexpr uint32_t kRadiantMeshSDFTexels = kRadiantMeshSDFSize * kRadiantMeshSDFSize * kRadiantMeshSDFSize;
inline constexpr uint64_t kRadiantMeshSDFBytes = kRadiantMeshSDFTexels * sizeof(uint16_t);

// Local-space centre of the sample (i, j, k).
glm::vec3 RadiantMeshSDFSamplePosition(uint32_t i, uint32_t j, uint32_t k);
// Texel index of the sample (i, j, k): i + 32 j + 1024 k.
uint32_t RadiantMeshSDFTexel(uint32_t i, uint32_t j, uint32_t k);
// All samples of the mesh kind's distance (PrimitiveSDF), truncated to half floats.
std::vector<uint16_t> BakeRadiantMeshSDF(int32_t kind);

}  // namespace zorv::rhi
