// Level-of-detail choice: an entity with a level-of-detail group draws the
// level its projected size selects, read from the frame's camera.

#include <glm/gtc/matrix_transform.hpp>

#include "RendererTestSupport.h"
#include "rhi/assets/RuntimeLODGroup.h"

namespace zorv::test {
namespace {

constexpr uint32_t kCubeSlot = 0;
constexpr uint32_t kSphereSlot = 2;

// Sphere while the radius covers at least a tenth of the view height, then the cube.
rhi::RuntimeLODGroup SphereThenCube() {
    rhi::RuntimeLODGroup g;
    g.levels[0] = {kSphereSlot, 0.1f};
    g.levels[1] = {kCubeSlot, 0.0f};
    g.levelCount = 2;
    g.boundingRadius = 0.5f;
    return g;
}

class RendererMeshLODTest : public RendererTest {
protected:
    // Triangles of one frame with a single entity `distance` ahead of the camera.
    uint64_t FrameTriangles(float distance, uint32_t mesh, bool withGroup) {
        core::World world;
        const glm::vec3 eye(0.0f, 1.0f, 0.0f);
        const EntityID e = AddShape(world, mesh, eye + glm::vec3(0.0f, 0.0f, distance), {0.8f, 0.8f, 0.8f, 1.0f});
        if (withGroup) world.AddComponent(e, SphereThenCube());
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const rhi::FrameView view = TestFrameView(world, eye, eye + glm::vec3(0.0f, 0.0f, 1.0f), aspect);
        if (withGroup) EXPECT_NE(view.LodOf(view.instances.at(0)), nullptr);
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
        return renderer->triangles;
    }
};

TEST_F(RendererMeshLODTest, ADistantEntityDrawsItsLowerLevel) {
    ASSERT_TRUE(InitRenderer());
    struct Case {
        float distance;
        uint32_t expected;
    };
    // Projected size 0.5 / (2 d tan 30 deg): 0.144 at 3, 0.022 at 20.
    for (const Case& c : {Case{3.0f, kSphereSlot}, Case{20.0f, kCubeSlot}}) {
        SCOPED_TRACE(c.distance);
        const uint64_t lod = FrameTriangles(c.distance, kSphereSlot, true);
        EXPECT_EQ(lod, FrameTriangles(c.distance, c.expected, false));
        EXPECT_NE(lod, FrameTriangles(c.distance, c.expected == kCubeSlot ? kSphereSlot : kCubeSlot, false));
    }
}

TEST_F(RendererMeshLODTest, ChoiceFollowsTheProjectionAndTheGroup) {
    ASSERT_TRUE(InitRenderer());
    renderer->cameraPosition = glm::vec3(0.0f);
    rhi::FrameView view;
    view.lodGroups.push_back(SphereThenCube());
    rhi::FrameInstance instance;
    instance.lodIndex = 0;
    const auto at = [&](float z) {
        instance.world = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, z));
        return renderer->ResolveMeshLOD(view, instance, 77);
    };
    renderer->projectionMatrix = rhi::FrameProjection(60.0f, 16.0f / 9.0f);
    EXPECT_EQ(at(0.0f), kSphereSlot) << "at the camera the size is infinite";
    EXPECT_EQ(at(20.0f), kCubeSlot);
    // Exactly at the threshold the finer level is kept: d = 0.5 / (2 tan 30 * 0.1).
    EXPECT_EQ(at(0.5f / (2.0f * std::tan(glm::radians(30.0f)) * 0.1f) * 0.999f), kSphereSlot);
    // A narrow lens makes the far entity large again.
    renderer->projectionMatrix = rhi::FrameProjection(5.0f, 16.0f / 9.0f);
    EXPECT_EQ(at(20.0f), kSphereSlot);
    // An orthographic projection counts as 60 degrees.
    renderer->projectionMatrix = glm::orthoLH_ZO(-10.0f, 10.0f, -10.0f, 10.0f, 0.1f, 100.0f);
    EXPECT_EQ(at(3.0f), kSphereSlot);
    EXPECT_EQ(at(20.0f), kCubeSlot);
    // One level always draws, whatever the distance; no group draws the default.
    view.lodGroups[0].levelCount = 1;
    EXPECT_EQ(at(400.0f), kSphereSlot);
    instance.lodIndex = rhi::kNoFrameLod;
    EXPECT_EQ(at(400.0f), 77u);
}

}  // namespace
}  // namespace zorv::test
