// Acceleration structures on the device: a bottom level per static mesh slot,
// the top level rebuilt each frame from the frame's instances, and what rays
// find in it against a CPU reference. On a device without acceleration
// structures none of it exists and frames still draw.

#include <cstring>

#include "RayQueryReference.h"
#include "RendererTestSupport.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/RayTracingScene.h"

namespace zorv::test {
namespace {

uint64_t TagBytes(const char* tag) {
    for (const core::MemoryTagStats& s : core::MemoryTracker::Instance().GetTagStats()) {
        if (s.tag == tag) return s.liveBytes;
    }
    return 0;
}

class RayTracingSceneTest : public RendererTest {
protected:
    uint32_t DrawFrame(core::World& world) {
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const glm::vec3 eye(0.0f, 1.0f, -6.0f);
        const rhi::FrameView view = TestFrameView(world, eye, glm::vec3(0.0f), aspect);
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
        return renderer->rayTracing->tlasInstanceCount;
    }
};

TEST_F(RayTracingSceneTest, StaticSlotsGetABottomLevelAndFramesATopLevel) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::RayTracingScene& rt = *renderer->rayTracing;
    const bool supported = rhi::RayTracingScene::DeviceSupports(*renderer);

    rhi::MeshData twoIndices = rhi::MeshData::CreateCube(1.0f);
    twoIndices.indices.resize(2);
    const uint32_t shortMesh = renderer->AllocateRuntimeMesh(twoIndices, false);
    const uint32_t dynamicMesh = renderer->AllocateRuntimeMesh(rhi::MeshData::CreateCube(1.0f), true);
    const uint32_t staticMesh = renderer->AllocateRuntimeMesh(rhi::MeshData::CreateSphere(8, 4, 0.5f), false);
    ASSERT_NE(shortMesh, rhi::kInvalidId);
    ASSERT_NE(dynamicMesh, rhi::kInvalidId);
    ASSERT_NE(staticMesh, rhi::kInvalidId);

    core::World world;
    AddShape(world, 0, {-1.5f, 0.0f, 0.0f}, {1, 1, 1, 1});
    AddShape(world, staticMesh, {1.5f, 0.0f, 0.0f}, {1, 1, 1, 1});
    AddShape(world, shortMesh, {0.0f, 1.5f, 0.0f}, {1, 1, 1, 1});
    AddShape(world, dynamicMesh, {0.0f, -1.5f, 0.0f}, {1, 1, 1, 1});

    if (!supported) {
        EXPECT_FALSE(rt.tlasReady);
        EXPECT_FALSE(rt.HasBLAS(0));
        EXPECT_FALSE(Log().Contains("BLAS built for mesh"));
        EXPECT_EQ(DrawFrame(world), 0u);
        EXPECT_EQ(rt.framesBuilt, 0u);
        return;  // the device has no acceleration structures: the fallback is all there is
    }

    ASSERT_TRUE(rt.tlasReady);
    EXPECT_EQ(Log().Count("TLAS online (max 256 instances, "), 1u);
    for (uint32_t id = 0; id < rhi::kBuiltinMeshCount; ++id) EXPECT_TRUE(rt.HasBLAS(id)) << "built-in mesh " << id;
    EXPECT_TRUE(Log().Contains("BLAS built for mesh 0 (12 prims, "));
    EXPECT_FALSE(rt.HasBLAS(shortMesh)) << "two indices make no triangle";
    EXPECT_FALSE(rt.HasBLAS(dynamicMesh)) << "dynamic slots are never traced";
    EXPECT_TRUE(rt.HasBLAS(staticMesh));

    // The cube and the static sphere; the two slots without a structure are left out.
    EXPECT_EQ(DrawFrame(world), 2u);
    EXPECT_EQ(rt.framesBuilt, 1u);
    EXPECT_EQ(DrawFrame(world), 2u);
    EXPECT_EQ(rt.framesBuilt, 2u);

    // An empty frame records no build and leaves nothing to trace.
    core::World empty;
    EXPECT_EQ(DrawFrame(empty), 0u);
    EXPECT_EQ(rt.framesBuilt, 2u);

    // A re-upload replaces the structure, and the next frame traces the new one.
    const std::string line = "BLAS built for mesh " + std::to_string(staticMesh) + " (";
    ASSERT_EQ(Log().Count(line), 1u);
    ASSERT_TRUE(renderer->UpdateRuntimeMesh(staticMesh, rhi::MeshData::CreateSphere(16, 8, 0.5f)));
    EXPECT_EQ(Log().Count(line), 2u);
    EXPECT_TRUE(rt.HasBLAS(staticMesh));
    EXPECT_NE(rt.blasAddress[staticMesh], 0u);
    EXPECT_EQ(DrawFrame(world), 2u);

    // A re-upload down to fewer than three indices takes the slot out of rays.
    ASSERT_TRUE(renderer->UpdateRuntimeMesh(staticMesh, twoIndices));
    EXPECT_FALSE(rt.HasBLAS(staticMesh));
    EXPECT_EQ(DrawFrame(world), 1u);
}

// The frame's top level as the ray-traced passes bind it: two meshes placed in
// the world, one frame drawn, and ray queries against it agree with the CPU.
TEST_F(RayTracingSceneTest, TheFrameTopLevelMatchesACpuReference) {
    using namespace rayquery;
    ASSERT_TRUE(InitRenderer());
    rhi::RayTracingScene& rt = *renderer->rayTracing;
    if (!rhi::RayTracingScene::DeviceSupports(*renderer) || !renderer->vk->caps.rayQuery) {
        GTEST_SKIP() << "the device has no acceleration structures or ray queries";
    }
    rhi::MeshData pyramid;
    for (size_t i = 0; i < kPyramidVertices.size(); i += 3) {
        rhi::Vertex v;
        v.position = {kPyramidVertices[i], kPyramidVertices[i + 1], kPyramidVertices[i + 2]};
        pyramid.vertices.push_back(v);
    }
    pyramid.indices = kPyramidIndices;
    // Two slots, so the custom index (the mesh id) tells the instances apart.
    const uint32_t meshes[2] = {renderer->AllocateRuntimeMesh(pyramid, false),
                                renderer->AllocateRuntimeMesh(pyramid, false)};
    ASSERT_TRUE(rt.HasBLAS(meshes[0]) && rt.HasBLAS(meshes[1]));

    core::World world;
    AddShape(world, meshes[0], {0.0f, 0.0f, 0.0f}, {1, 1, 1, 1});
    AddShape(world, meshes[1], {2.5f, 0.25f, 1.0f}, {1, 1, 1, 1}, 0.5f);
    std::vector<PlacedMesh> placed(2);
    for (int i = 0; i < 2; ++i) {
        placed[i].positions = &kPyramidVertices;
        placed[i].indices = &kPyramidIndices;
        std::memcpy(placed[i].transform, kPlacements[i], sizeof(placed[i].transform));
        placed[i].customIndex = meshes[i];
    }
    const uint64_t built = rt.framesBuilt;
    ASSERT_EQ(DrawFrame(world), 2u);
    ASSERT_EQ(rt.framesBuilt, built + 1);
    renderer->device->WaitIdle();

    const std::vector<GpuRay> rays = ReferenceRays();
    std::vector<GpuHit> hits;
    ASSERT_TRUE(TraceOnGpu(renderer->vk, rt.tlas, rays, hits));
    ExpectHitsMatchCpu(rays, hits, placed);
}

TEST_F(RayTracingSceneTest, ShutdownReleasesEveryStructureAndCanRunTwice) {
    ASSERT_TRUE(InitRenderer());
    rhi::RayTracingScene& rt = *renderer->rayTracing;
    const bool supported = rhi::RayTracingScene::DeviceSupports(*renderer);
    EXPECT_EQ(TagBytes("RHI/BLAS") > 0, supported);
    EXPECT_EQ(TagBytes("RHI/TLAS") > 0, supported);
    renderer->Shutdown();
    EXPECT_EQ(TagBytes("RHI/BLAS"), 0u);
    EXPECT_EQ(TagBytes("RHI/TLAS"), 0u);
    EXPECT_FALSE(rt.tlasReady);
    EXPECT_EQ(rt.tlas, VK_NULL_HANDLE);
    for (uint32_t id = 0; id < rhi::kMeshSlotCount; ++id) ASSERT_FALSE(rt.HasBLAS(id)) << id;
    rt.Destroy(*renderer);
    EXPECT_FALSE(rt.tlasReady);
}

}  // namespace
}  // namespace zorv::test
