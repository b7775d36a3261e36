#pragma once
// The triangle soup a navigation grid is built from: the level's static
// colliders (boxes, spheres, capsules, and the models of model-shaped ones) and its landscape
// heights in world space. Bounded: past kNavigationTriangleLimit nothing more
// is added and the owner says so once.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace zorv::core {
class World;
}
namespace zorv::rhi {
struct MeshData;
}

namespace zorv::ai {

inline constexpr uint32_t kNavigationTriangleLimit = 4000000;
inline constexpr uint64_t kNavigationHeightSamples = 1u << 20;

struct NavigationGeometry {
    std::vector<glm::vec3> points;
    std::vector<uint32_t> indices;  // three per triangle
    uint32_t meshCount = 0;
    bool truncated = false;  // something was left out at the triangle limit

    // A box of the given half extents around `centre` in the matrix's space; its top faces up.
    bool AddBox(const glm::vec3& half, const glm::vec3& centre, const glm::mat4& toWorld);
    // A capsule around `centre` in the matrix's space: a cylinder of `halfHeight`
    // up and down its y axis capped by half spheres of `radius` (a sphere when
    // `halfHeight` is 0); its faces point outwards. A radius that is not positive adds nothing.
    bool AddCapsule(float radius, float halfHeight, const glm::vec3& centre, const glm::mat4& toWorld);
    // A model in the matrix's space; each triangle is wound to face where its
    // vertex normals point, and triangles naming a missing vertex are dropped.
    bool AddMesh(const rhi::MeshData& mesh, const glm::mat4& toWorld);
    // A height grid of `cols` x `rows` samples `spacing` apart from the world origin,
    // as a landscape lies; `heights` is row-major (index = row * cols + col). A grid
    // of more than kNavigationHeightSamples is read at every n-th sample.
    bool AddHeightGrid(const float* heights, uint32_t cols, uint32_t rows, float spacing);
};

// Every live, static, non-trigger rigid body: a box, sphere or capsule at its
// Transform's position and rotation (a body's shape is not scaled), so what
// stands on the floor keeps the walkers out; a convex-hull or exact shape as
// the model its MeshAssetComponent names, placed by the whole Transform (each
// model is read once per call; one outside the open project is left out), or,
// without a model, as the built-in shape of its MeshComponent when that shape
// has triangles. Returns the number of colliders added.
uint32_t AddStaticColliders(core::World& world, NavigationGeometry& geometry);

}  // namespace zorv::ai
