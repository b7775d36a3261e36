#pragma once
// The probe volume's fixed layout and the maths its shaders share with the CPU:
// an 8 x 4 x 8 grid, 64 rays per probe on a rotated spherical Fibonacci set,
// and octahedral atlases of 32 x 8 tiles, each tile an interior of res x res
// texels inside a one-texel border that repeats the opposite interior edge
// (so bilinear taps at the tile edge wrap across the octahedral seam).
// The shaders (ddgi_common.glsl, ddgi_update.comp) carry the GPU copy; the
// pass takes the extents, group counts and the frame rotation from here, and
// the tests hold the shaders' layout to the rest.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi::ddgi {

inline constexpr uint32_t kGridX = 8;
inline constexpr uint32_t kGridY = 4;
inline constexpr uint32_t kGridZ = 8;
inline constexpr uint32_t kProbeCount = kGridX * kGridY * kGridZ;  // 256
inline constexpr uint32_t kRaysPerProbe = 64;
inline constexpr uint32_t kIrradianceRes = 8;   // also the radiance atlas
inline constexpr uint32_t kDistanceRes = 16;
inline constexpr uint32_t kTilesAcross = kGridX * kGridY;  // 32: tile x = px + 8 py
inline constexpr uint32_t kTilesDown = kGridZ;             // 8: tile y = pz

struct ProbeCell {
    uint32_t x = 0, y = 0, z = 0;
    bool operator==(const ProbeCell&) const = default;
};

uint32_t ProbeIndex(ProbeCell c);
ProbeCell ProbeCellOf(uint32_t probe);
glm::vec3 ProbePosition(const glm::vec3& origin, const glm::vec3& spacing, ProbeCell c, const glm::vec3& offset);

// Tile size (interior plus border) and the atlas extent for an interior size.
uint32_t TileSize(uint32_t res);
glm::uvec2 AtlasExtent(uint32_t res);
// 8 x 8 groups over an atlas, as the update pass dispatches them.
glm::uvec2 AtlasGroups(uint32_t res);

// Where a probe's tile starts in its atlas.
glm::uvec2 TileOrigin(uint32_t probe, uint32_t res);

// A texel of an atlas: which probe's tile it lies in, where inside it, and
// whether it is a border texel. Texels past the atlas report probe kProbeCount.
struct AtlasTexel {
    uint32_t probe = 0;
    glm::uvec2 local{0};
    bool border = false;
};
AtlasTexel ClassifyTexel(glm::uvec2 texel, uint32_t res);
// The interior texel (tile-local) a border texel copies.
glm::uvec2 BorderSource(glm::uvec2 local, uint32_t res);

glm::vec2 OctEncode(const glm::vec3& d);  // unit direction -> [0,1]^2
glm::vec3 OctDecode(const glm::vec2& uv);
// Direction of an interior texel's centre (tile-local coordinates, border at 0).
glm::vec3 TexelDirection(glm::uvec2 local, uint32_t res);
// Normalised atlas coordinate of a direction in a probe cell's tile.
glm::vec2 ProbeUV(ProbeCell c, const glm::vec3& dir, uint32_t res);

glm::vec3 SphericalFibonacci(uint32_t i, uint32_t n);
uint32_t Hash32(uint32_t x);
// The frame's ray rotation, from the frame counter alone: Rx(a0) Ry(a1) Rz(a2).
glm::mat4 RayRotation(uint32_t frameIndex);

}  // namespace zorv::rhi::ddgi
