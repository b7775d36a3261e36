#pragma once
// The surface-cache card math of the bake and gather shaders, on the CPU: a
// mesh face's atlas layer, the local coordinate of a card texel's centre, a local coordinate's card
// coordinate, and which card and (u, v) a surface point with a local normal
// reads. The tests check the atlas against it.

#include <cstdint>

#include <glm/glm.hpp>

#include "rhi/private/renderer/RadiantSurfaceCache.h"

namespace zorv::rhi::radiant {

// Atlas layer of a mesh's face.
constexpr uint32_t CardLayer(uint32_t mesh, uint32_t face) { return mesh * kCardFaces + face; }
// Local coordinate at the centre of texel i.
constexpr float CardTexelCoordinate(uint32_t i) {
    return ((static_cast<float>(i) + 0.5f) / static_cast<float>(kCardSize) * 2.0f - 1.0f) * kCardExtent;
}
// Card coordinate in [0, 1] of a local coordinate.
constexpr float CardCoordinate(float c) { return (c / kCardExtent + 1.0f) * 0.5f; }
// The face that sees a surface with this local normal: its dominant axis and sign.
inline uint32_t CardFace(glm::vec3 n) {
    const float ax = n.x < 0.0f ? -n.x : n.x;
    const float ay = n.y < 0.0f ? -n.y : n.y;
    const float az = n.z < 0.0f ? -n.z : n.z;
    if (ax >= ay && ax >= az) return n.x >= 0.0f ? 0u : 1u;
    if (ay >= az) return n.y >= 0.0f ? 2u : 3u;
    return n.z >= 0.0f ? 4u : 5u;
}
// The card's (u, v) of a local point: faces 0 and 1 take (z, y), 2 and 3 (x, z), 4 and 5 (x, y).
inline glm::vec2 CardUV(uint32_t face, glm::vec3 p) {
    const uint32_t axis = face / 2;
    const glm::vec2 c = axis == 0 ? glm::vec2(p.z, p.y) : (axis == 1 ? glm::vec2(p.x, p.z) : glm::vec2(p.x, p.y));
    return glm::vec2(CardCoordinate(c.x), CardCoordinate(c.y));
}

}  // namespace zorv::rhi::radiant
