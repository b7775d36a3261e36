/*
 * Adds a sun and two shapes to the world, each shape an entity of its own with a transform, a
 * material and a mesh.
 */
#include "editor/shell/scene/NewSceneContent.h"

#include <glm/glm.hpp>

#include "world/Components.h"
#include "world/DefaultSun.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// The built-in meshes: 0 is the unit cube, 1 the unit plane.
constexpr uint32_t kCubeMesh = 0;
constexpr uint32_t kPlaneMesh = 1;

void AddShape(core::World& world, uint32_t mesh, glm::vec3 position, glm::vec3 scale, glm::vec4 color,
              float roughness) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = position;
    t.scale = scale;
    world.AddComponent(e, t);
    MaterialParamsComponent material;
    material.baseColor = color;
    material.roughness = roughness;
    world.AddComponent(e, material);
    MeshComponent m;
    m.meshID = mesh;
    world.AddComponent(e, m);
}

}  // namespace

void FillNewEditorScene(core::World& world) {
    (void)core::AddDefaultSun(world);
    // The unit plane scaled by 20 on X and Z makes a 20 by 20 ground at y = 0.
    AddShape(world, kPlaneMesh, glm::vec3(0.0f), glm::vec3(20.0f, 1.0f, 20.0f), glm::vec4(0.55f, 0.55f, 0.58f, 1.0f),
             0.9f);
    // Raised by half the cube's height of 1, so its underside meets the plane.
    AddShape(world, kCubeMesh, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f), glm::vec4(0.75f, 0.35f, 0.25f, 1.0f),
             0.5f);
}

}  // namespace zorv::editor
