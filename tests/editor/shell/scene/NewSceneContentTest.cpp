// A new editor scene: one shadow-casting sun, a ground plane and a cube
// resting on the ground, every mesh visible and lightmapped.

#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "editor/shell/scene/NewSceneContent.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Fills an empty world once and reads it back through two queries, one for lights and one for
// meshes. One sun and two meshes must add up to the total of three, so a stray entity that neither
// query visits still fails the count. The mesh values are collected first and matched by mesh ID
// afterwards, which keeps the test independent of the order in which entities are visited.
TEST(NewSceneContent, ASunAGroundAndACubeOnIt) {
    core::World world;
    FillNewEditorScene(world);
    EXPECT_EQ(world.GetEntityCount(), 3u);

    int suns = 0;
    // The expected direction has unit length: (0.3, 1.0, 0.4) divided by its length, about 1.118,
    // gives the three values, hence the tolerance. These checks run only for entities that match,
    // so the count after the loop is what catches a world without a sun.
    world.Each<Transform, DirectionalLightComponent>([&](EntityID, Transform& t, DirectionalLightComponent& l) {
        ++suns;
        EXPECT_EQ(t.position, glm::vec3(0.0f, 10.0f, 0.0f));
        EXPECT_NEAR(l.direction.x, 0.26832816f, 1e-6f);
        EXPECT_NEAR(l.direction.y, 0.8944272f, 1e-6f);
        EXPECT_NEAR(l.direction.z, 0.3577709f, 1e-6f);
        EXPECT_EQ(l.color, glm::vec3(1.0f, 0.96f, 0.88f));
        EXPECT_EQ(l.intensity, 3.0f);
        EXPECT_TRUE(l.castShadows);
    });
    EXPECT_EQ(suns, 1);

    struct Shape {
        uint32_t mesh;
        glm::vec3 position, scale;
        glm::vec4 color;
        float roughness;
    };
    const Shape expected[] = {
        {1, {0.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f}, {0.55f, 0.55f, 0.58f, 1.0f}, 0.9f},  // ground
        {0, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.75f, 0.35f, 0.25f, 1.0f}, 0.5f},    // cube
    };
    std::vector<Shape> found;
    world.Each<Transform, MaterialParamsComponent, MeshComponent>(
        [&](EntityID, Transform& t, MaterialParamsComponent& m, MeshComponent& mesh) {
            EXPECT_EQ(t.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            EXPECT_EQ(mesh.materialID, 0u);
            EXPECT_TRUE(mesh.visible);
            EXPECT_TRUE(mesh.useLightmap);
            EXPECT_EQ(m.metallic, MaterialParamsComponent{}.metallic);
            found.push_back({mesh.meshID, t.position, t.scale, m.baseColor, m.roughness});
        });
    ASSERT_EQ(found.size(), 2u);
    for (const Shape& want : expected) {
        // With exactly two shapes found and both expected IDs matched, each mesh occurs once; a
        // duplicate of one would leave the other unmatched.
        bool matched = false;
        for (const Shape& got : found) {
            if (got.mesh != want.mesh) continue;
            matched = true;
            EXPECT_EQ(got.position, want.position) << "mesh " << want.mesh;
            EXPECT_EQ(got.scale, want.scale) << "mesh " << want.mesh;
            EXPECT_EQ(got.color, want.color) << "mesh " << want.mesh;
            EXPECT_EQ(got.roughness, want.roughness) << "mesh " << want.mesh;
        }
        EXPECT_TRUE(matched) << "mesh " << want.mesh;
    }
}

}  // namespace
}  // namespace zorv::editor
