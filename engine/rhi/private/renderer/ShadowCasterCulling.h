#pragma once
// Which shadow casters can reach a light's map: the clip planes of the light's
// matrix, and a test of a mesh's box against them. Casters wholly outside are
// not recorded, as one draw per caster and map is what the frame's CPU time
// goes on in large scenes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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
// Inline, as a frame makes one per caster.
inline CasterWorldBox CasterBoxInWorld(const glm::mat4& world, const glm::vec3& lo, const glm::vec3& hi) {
    CasterWorldBox box;
    box.centre = glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 1.0f));
    const glm::vec3 half = (hi - lo) * 0.5f;
    for (int axis = 0; axis < 3; ++axis) box.extent += glm::abs(glm::vec3(world[axis])) * half[axis];
    return box;
}

// Many casters' world boxes, a column per coordinate so that a view's planes
// test four or eight boxes at a time. The columns are padded to a multiple of eight.
struct CasterBoxColumns {
    std::vector<float> centreX, centreY, centreZ, extentX, extentY, extentZ;
    size_t count = 0;

    void Resize(size_t boxes);
    void Set(size_t k, const CasterWorldBox& box) {
        centreX[k] = box.centre.x;
        centreY[k] = box.centre.y;
        centreZ[k] = box.centre.z;
        extentX[k] = box.extent.x;
        extentY[k] = box.extent.y;
        extentZ[k] = box.extent.z;
    }
    // Boxes begin..end taken from `from` (of the same count).
    void CopyRange(const CasterBoxColumns& from, size_t begin, size_t end);
};

// Boxes k to k + 3 (within the count): the local box `lo`..`hi` under each of
// four world matrices, the same floats CasterBoxInWorld gives, four to a column
// at once. A frame makes one per caster, and one box at a time spent more on
// scattering its six floats than on the box.
void SetFourBoxesInWorld(CasterBoxColumns& boxes, size_t k, const glm::mat4* const (&worlds)[4], const glm::vec3& lo,
                         const glm::vec3& hi);

// Writes to `out` (room for `boxes.count`) the indices of the boxes not wholly
// behind one of the first `planeCount` planes, in order, and returns how many.
// A box is behind a plane when even its corner farthest along the normal, the
// centre plus |n| . extent, is. A frame tests every caster against every
// shadow view's planes.
uint32_t KeepBoxesInsidePlanes(const CasterBoxColumns& boxes, const std::array<glm::vec4, 6>& planes, int planeCount,
                               uint32_t* out);

}  // namespace zorv::rhi
