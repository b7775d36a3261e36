/*
 * Builds a small scene from a constant table: the sun first, then one entity for each table row
 * with a transform, a material and a mesh. Nothing here checks for or removes existing entities,
 * so a second call on the same world adds the shapes again.
 */
#include "app/render/DefaultScene.h"

#include <glm/glm.hpp>

#include "world/Components.h"
#include "world/DefaultSun.h"
#include "world/World.h"

namespace zorv::app {

namespace {

// One table row becomes one entity with a single mesh and colour. The tree and its leaves are
// therefore two rows at the same position, and moving one means moving both.
struct Shape {
    uint32_t mesh;
    glm::vec3 position;
    float scale;
    glm::vec4 color;
    float roughness;
};

// In a row across the default camera's view ((0, 10, -15) looking along +z, pitched down).
constexpr Shape kShapes[] = {
    {0, {-8.0f, 1.0f, 2.0f}, 2.0f, {0.75f, 0.35f, 0.25f, 1.0f}, 0.5f},   // cube
    {1, {-5.0f, 0.02f, 2.0f}, 2.0f, {0.9f, 0.8f, 0.3f, 1.0f}, 0.8f},     // plane
    {2, {-2.5f, 1.0f, 2.0f}, 2.0f, {0.2f, 0.6f, 0.85f, 1.0f}, 0.3f},     // sphere
    {3, {0.0f, 1.0f, 2.0f}, 2.0f, {0.35f, 0.75f, 0.35f, 1.0f}, 0.5f},    // cylinder
    {4, {2.5f, 0.0f, 2.0f}, 1.5f, {0.3f, 0.65f, 0.2f, 1.0f}, 0.9f},      // strands
    {6, {5.0f, 0.8f, 2.0f}, 2.0f, {0.55f, 0.52f, 0.5f, 1.0f}, 0.9f},     // rock
    {7, {8.0f, 0.0f, 4.0f}, 1.0f, {0.45f, 0.33f, 0.22f, 1.0f}, 0.8f},    // tree
    {8, {8.0f, 0.0f, 4.0f}, 1.0f, {0.25f, 0.55f, 0.2f, 1.0f}, 0.8f},     // its leaves
    {5, {0.0f, 0.0f, 9.0f}, 1.0f, {0.35f, 0.6f, 0.25f, 1.0f}, 0.9f},     // grass patch
};

}  // namespace

int FillDefaultScene(core::World& world) {
    (void)core::AddDefaultSun(world);
    // Starts at 1 for the sun, so nine shapes make the result 10.
    int count = 1;
    for (const Shape& s : kShapes) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = s.position;
        t.scale = glm::vec3(s.scale);
        world.AddComponent(e, t);
        MaterialParamsComponent material;
        material.baseColor = s.color;
        material.roughness = s.roughness;
        world.AddComponent(e, material);
        MeshComponent mesh;
        mesh.meshID = s.mesh;
        world.AddComponent(e, mesh);
        ++count;
    }
    return count;
}

}  // namespace zorv::app
