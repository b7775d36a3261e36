#pragma once
// Which shadow casters can reach a light's map: the clip planes of the light's
// matrix, and a test of a mesh's box against them. Casters wholly outside are
// not recorded, as one draw per caster and map is what the frame's CPU time
// goes on in large scenes.

#include <array>

#include <glm/glm.hpp>

namespace zorv::rhi {

// The four side planes of the part of the map between `lo` and `hi` (x, y in
// normalised device coordinates; the whole map is -1 to 1), then the near and
// far planes.
std::array<glm::vec4, 6> CasterClipPlanes(const glm::mat4& lightViewProjection, const glm::vec2& lo = glm::vec2(-1.0f),
                                          const glm::vec2& hi = glm::vec2(1.0f));

// The world box of the local box `lo`..`hi` under `world`: its centre and half extents.
struct CasterWorldBox {
    glm::vec3 centre{0.0f};
    glm::vec3 extent{0.0f};
};
CasterWorldBox CasterBoxInWorld(const glm::mat4& world, const glm::vec3& lo, const glm::vec3& hi);

// The box lies wholly behind one of the first `planeCount` planes. Inline and
// without early exits: a frame tests every caster against every shadow view's
// planes, and with a constant count the loop unrolls.
inline bool WorldBoxOutsidePlanes(const std::array<glm::vec4, 6>& planes, int planeCount, const CasterWorldBox& box) {
    bool outside = false;
    for (int i = 0; i < planeCount && i < 6; ++i) {
        const glm::vec3 n(planes[i]);
        outside |= glm::dot(n, box.centre + glm::sign(n) * box.extent) + planes[i].w < 0.0f;
    }
    return outside;
}

}  // namespace zorv::rhi
