// The meshlet path inside the renderer: which instances it takes from the
// vertex path (at most 64 static ones in view a frame, never dynamic slots),
// the nine-shape demo grid, and meshlets following a slot's uploads.

#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

class MeshletPassTest : public RendererTest {
protected:
    void Frame(core::World& world) {
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const rhi::FrameView view = TestFrameView(world, eye, target, aspect);
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
    }
    std::string Run(const char* line) { return core::ConsoleSystem::Instance().Execute(line); }
    const glm::vec3 eye{0.0f, 6.0f, -14.0f}, target{0.0f, 0.0f, 0.0f};
};

TEST_F(MeshletPassTest, TakesUpToSixtyFourStaticInstancesAndLeavesTheRestToTheVertexPath) {
    ASSERT_TRUE(InitRenderer());
    // Without task and mesh shaders every instance stays on the vertex path.
    const bool ready = renderer->meshlets->Ready();
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    if (device && std::string(device) == "rich") {
        EXPECT_TRUE(ready);
    }
    if (!ready) {
        EXPECT_EQ(Run("r.meshlet_demo 1"),
                  "r.meshlet_demo: Mesh shader pipeline skipped (VK_EXT_mesh_shader unavailable); meshes draw through "
                  "the vertex pipeline");
    }
    rhi::MeshData rock = rhi::MeshData::CreateSphere(16, 8, 0.4f);
    const uint32_t dynamicSlot = renderer->AllocateRuntimeMesh(rock, true);
    ASSERT_NE(dynamicSlot, rhi::kInvalidId);
    EXPECT_FALSE(renderer->meshlets->SlotHasMeshlets(dynamicSlot));
    EXPECT_EQ(renderer->meshlets->SlotHasMeshlets(0), ready);
    EXPECT_EQ(renderer->meshlets->SlotHasMeshlets(2), ready);

    core::World world;
    // 80 built-in shapes on a grid in view, and 3 of the dynamic slot.
    for (int i = 0; i < 80; ++i) {
        AddShape(world, (i % 2) ? 0 : 2, {float(i % 10) - 4.5f, 0.5f, float(i / 10) * 0.9f}, {0.8f, 0.5f, 0.3f, 1.0f},
                 0.5f);
    }
    for (int i = 0; i < 3; ++i) AddShape(world, dynamicSlot, {float(i) * 2.0f - 2.0f, 2.5f, 0.0f}, {0.3f, 0.8f, 0.4f, 1.0f});

    struct Case {
        const char* commands[2];
        uint32_t meshletInstances;
        uint32_t vertexInstances;
    };
    const Case cases[] = {
        {{"r.meshlet_demo 0", "r.meshlet.static 0"}, 0, 83},
        // The demo grid alone: the scene stays on the vertex path.
        {{"r.meshlet_demo 1", "r.meshlet.static 0"}, 9, 83},
        {{"r.meshlet_demo 1", "r.meshlet.static 1"}, 64, 83 - 64},
        // The static switch alone does nothing.
        {{"r.meshlet_demo 0", "r.meshlet.static 1"}, 0, 83},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commands[0]) + "; " + c.commands[1]);
        for (const char* line : c.commands) Run(line);
        Frame(world);
        const uint32_t meshlet = ready ? c.meshletInstances : 0u;
        EXPECT_EQ(renderer->meshlets->Active() ? renderer->meshlets->InstanceCount() : 0u, meshlet);
        EXPECT_EQ(renderer->meshlets->visibilityDraws, meshlet);
        EXPECT_EQ(renderer->lastFrameInstanceCount, ready ? c.vertexInstances : 83u);
    }
    Run("r.meshlet_demo 0");
    Run("r.meshlet.static 0");
    renderer->device->WaitIdle();
}

TEST_F(MeshletPassTest, MeshletsFollowTheSlotsUploads) {
    ASSERT_TRUE(InitRenderer());
    if (!renderer->meshlets->Ready()) GTEST_SKIP() << "the device has no task and mesh shaders";
    const uint32_t slot = renderer->AllocateRuntimeMesh(rhi::MeshData::CreateSphere(32, 16, 0.5f), false);
    ASSERT_NE(slot, rhi::kInvalidId);
    const uint32_t many = renderer->meshlets->SlotMeshletCount(slot);
    EXPECT_GT(many, 1u);
    ASSERT_TRUE(renderer->UpdateRuntimeMesh(slot, rhi::MeshData::CreateCube(1.0f)));
    EXPECT_LT(renderer->meshlets->SlotMeshletCount(slot), many);
    EXPECT_TRUE(renderer->meshlets->SlotHasMeshlets(slot));
    // An emptied slot has nothing to draw through meshlets.
    ASSERT_TRUE(renderer->UpdateRuntimeMesh(slot, rhi::MeshData{}));
    EXPECT_FALSE(renderer->meshlets->SlotHasMeshlets(slot));
    // A frame with the path on rebuilds the shared tables without the slot.
    core::World world;
    AddShape(world, slot, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    AddShape(world, 0, {1.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    Run("r.meshlet_demo 1");
    Run("r.meshlet.static 1");
    Frame(world);
    EXPECT_EQ(renderer->meshlets->InstanceCount(), 1u);
    Run("r.meshlet_demo 0");
    Run("r.meshlet.static 0");
    renderer->device->WaitIdle();
}

uint64_t MeshletBytes() {
    for (const core::MemoryTagStats& s : core::MemoryTracker::Instance().GetTagStats())
        if (s.tag == "RHI/Meshlets") return s.liveBytes;
    return 0;
}

// The shared tables are on the memory account while they exist: a rebuild
// replaces what they held, and the renderer's end gives it all back.
TEST_F(MeshletPassTest, TheTablesAreOnTheMemoryAccountWhileTheyLive) {
    ASSERT_TRUE(InitRenderer());
    if (!renderer->meshlets->Ready()) GTEST_SKIP() << "the device has no task and mesh shaders";
    const uint64_t before = MeshletBytes();
    const rhi::MeshData sphere = rhi::MeshData::CreateSphere(32, 16, 0.5f);
    const uint32_t slot = renderer->AllocateRuntimeMesh(sphere, false);
    ASSERT_NE(slot, rhi::kInvalidId);
    core::World world;
    AddShape(world, slot, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    Run("r.meshlet_demo 1");
    Frame(world);
    const uint64_t built = MeshletBytes();
    EXPECT_GT(built, before);
    // The same mesh again rebuilds the same tables: their bytes are counted once.
    ASSERT_TRUE(renderer->UpdateRuntimeMesh(slot, sphere));
    Frame(world);
    EXPECT_EQ(MeshletBytes(), built);
    // A smaller mesh in the slot shrinks them.
    ASSERT_TRUE(renderer->UpdateRuntimeMesh(slot, rhi::MeshData::CreateCube(1.0f)));
    Frame(world);
    EXPECT_LT(MeshletBytes(), built);
    EXPECT_GT(MeshletBytes(), before);
    Run("r.meshlet_demo 0");
    renderer->device->WaitIdle();
    renderer.reset();
    EXPECT_EQ(MeshletBytes(), before);
}

TEST_F(MeshletPassTest, CubeDemoDrawsOnceAFrameOnlyWhileSwitchedOn) {
    ASSERT_TRUE(InitRenderer());
    if (!renderer->meshlets->DemoCubeReady()) {
        EXPECT_EQ(Run("r.meshshader_demo 1"),
                  "r.meshshader_demo: Mesh shader pipeline skipped (VK_EXT_mesh_shader unavailable); meshes draw "
                  "through the vertex pipeline");
        EXPECT_FALSE(renderer->meshlets->meshShaderDemoEnabled);
        GTEST_SKIP() << "the device has no mesh shaders";
    }
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    for (const auto& [line, draws] : {std::pair{"r.meshshader_demo 1", 1u}, std::pair{"r.meshshader_demo 0", 0u}}) {
        SCOPED_TRACE(line);
        Run(line);
        Frame(world);
        EXPECT_EQ(renderer->meshlets->demoCubeDraws, draws);
    }
    renderer->device->WaitIdle();
}

}  // namespace
