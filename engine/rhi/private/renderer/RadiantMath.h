#pragma once
// The CPU side of the Radiant screen probes: the fixed volume and probe
// layout, the per-frame ray set every probe rotates about its normal, the
// separable bilinear taps of the upsample, and the entity records the
// volume rebuild measures distances against. The shaders (radiant_*.comp)
// carry the GPU half; the pass takes every table it uploads from here.

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {
struct FrameView;
}

namespace zorv::rhi::radiant {

inline constexpr uint32_t kVolumeSize = 64;     // voxels per axis
inline constexpr float kVolumeExtent = 16.0f;   // the volume spans -16..16 m on each axis
inline constexpr float kVoxelSize = 2.0f * kVolumeExtent / kVolumeSize;  // 0.5 m
inline constexpr uint32_t kMaxEntities = 256;
inline constexpr uint32_t kProbeTile = 16;      // pixels per probe on each axis
inline constexpr uint32_t kRaysPerProbe = 8;
inline constexpr uint32_t kMaxMeshId = 569;     // the mesh table's size: higher IDs are not scene meshes

// std430 record of one entity. invModel takes world points into the mesh's
// local space; scale is the model's per-axis scale, so the shader measures
// box and cylinder distances in metres instead of in local units.
struct EntityGpu {
    glm::mat4 invModel{1.0f};
    glm::uvec4 meshID{0u};
    glm::vec4 scale{1.0f};
    glm::vec4 albedo{1.0f};  // rgb base colour lighting the entity's surface for the probes
};
static_assert(sizeof(EntityGpu) == 112);

// The frame's storage buffer: the ray set, then the entities.
struct FrameHeaderGpu {
    std::array<glm::vec4, kRaysPerProbe> rays{};  // xyz tangent-space direction (z along the normal)
};
static_assert(sizeof(FrameHeaderGpu) == 128);
inline constexpr uint64_t kFrameBufferBytes = sizeof(FrameHeaderGpu) + uint64_t(kMaxEntities) * sizeof(EntityGpu);

// ceil(extent / 16) probes on each axis; a zero extent has none.
glm::uvec2 ProbeGrid(uint32_t width, uint32_t height);

// The 32-bit integer hash behind the probes' random numbers.
uint32_t Hash(uint32_t x);
// Replaces the state by its hash and answers it as a number in [0, 1).
float Rand01(uint32_t& state);
// Cosine-weighted direction about +z from two uniform numbers.
glm::vec3 CosineHemisphere(float u, float v);
// The frame's rays: kRaysPerProbe cosine-weighted directions seeded by the frame number.
std::array<glm::vec3, kRaysPerProbe> FrameRays(uint32_t frame);

// One axis of the upsample: pixel x between the centres of probes i0 and i1,
// with weight f on i1. Indices are clamped to the grid.
struct UpsampleTap {
    uint32_t i0 = 0;
    uint32_t i1 = 0;
    float f = 0.0f;
};
UpsampleTap UpsampleAxis(uint32_t pixel, uint32_t probes);
// The fraction of each pixel position within its tile (16 entries): the
// upsample shader's table, identical for every tile.
std::array<float, kProbeTile> UpsampleFractions();

// Entities of the frame with a mesh of the table, in the view's order, at
// most `capacity`; instances with a degenerate transform are left out (their
// local space has no inverse). Answers the count written.
uint32_t GatherEntities(const FrameView& view, EntityGpu* out, uint32_t capacity);

}  // namespace zorv::rhi::radiant
