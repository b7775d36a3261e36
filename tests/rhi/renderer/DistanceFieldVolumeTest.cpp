// The Radiant mesh distance fields as the renderer's start-up leaves them:
// every mesh ID has a view, the shapeless IDs share one field, the memory is
// tracked while the renderer lives and returned when it goes.

#include <set>

#include "RendererTestSupport.h"
#include "core/MemoryTracker.h"
#include "rhi/private/renderer/DistanceFieldVolume.h"
#include "rhi/private/renderer/RadiantMeshSDF.h"

using namespace zorv;
using namespace zorv::test;

namespace {

uint64_t TrackedSDFBytes() {
    for (const core::MemoryTagStats& s : core::MemoryTracker::Instance().GetTagStats()) {
        if (s.tag == "RHI/RadiantSDF") return s.liveBytes;
    }
    return 0;
}

class DistanceFieldVolumeTest : public RendererTest {};

}  // namespace

TEST_F(DistanceFieldVolumeTest, StartUpUploadsTheShapesAndCoversTheWholeMeshTable) {
    const uint64_t before = TrackedSDFBytes();
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    const rhi::DistanceFieldVolume& fields = *renderer->distanceFields;
    ASSERT_TRUE(fields.IsReady());
    EXPECT_NE(fields.sampler, VK_NULL_HANDLE);

    std::set<VkImageView> shapeViews;
    for (uint32_t id = 0; id < rhi::kRadiantShapeCount; ++id) {
        ASSERT_NE(fields.MeshView(id), VK_NULL_HANDLE) << id;
        shapeViews.insert(fields.MeshView(id));
    }
    EXPECT_EQ(shapeViews.size(), rhi::kRadiantShapeCount) << "each shape has its own field";
    const VkImageView empty = fields.MeshView(rhi::kRadiantShapeCount);
    ASSERT_NE(empty, VK_NULL_HANDLE);
    EXPECT_EQ(shapeViews.count(empty), 0u);
    for (uint32_t id = rhi::kRadiantShapeCount; id < rhi::kMeshSlotCount; ++id) ASSERT_EQ(fields.MeshView(id), empty) << id;
    EXPECT_EQ(fields.MeshView(rhi::kMeshSlotCount), VK_NULL_HANDLE);

    const uint64_t bytes = (rhi::kRadiantShapeCount + 1) * rhi::kRadiantMeshSDFBytes;
    EXPECT_EQ(fields.TrackedBytes(), bytes);
    EXPECT_EQ(TrackedSDFBytes() - before, bytes);
    EXPECT_TRUE(Log().Contains("Radiant cube SDF samples: center=-0.500 mid-face=0.500 far=1.732"));
    EXPECT_TRUE(Log().Contains("Radiant cylinder SDF samples: center=-0.500 mid-face=0.500 far=1.905"));
    // The line counts the fields built, and the shapeless one has no samples to show.
    EXPECT_TRUE(Log().Contains("Radiant mesh SDFs uploaded (5 meshes × 32^3 R16_SFLOAT, 320 KB total)"));
    EXPECT_EQ(Log().Count("SDF samples: center="), rhi::kRadiantShapeCount);
    EXPECT_FALSE(Log().Contains("Radiant ? SDF samples"));

    // Teardown returns the memory and may run again.
    renderer->distanceFields->Destroy(*renderer);
    renderer->distanceFields->Destroy(*renderer);
    EXPECT_FALSE(renderer->distanceFields->IsReady());
    EXPECT_EQ(renderer->distanceFields->MeshView(0), VK_NULL_HANDLE);
    EXPECT_EQ(TrackedSDFBytes(), before);
}

TEST_F(DistanceFieldVolumeTest, MobileTierWithoutRadiantBuildsTheCubeAloneForEveryMesh) {
    const uint64_t before = TrackedSDFBytes();
    Log().Clear();
    renderer->mobileRadiantOff = true;
    ASSERT_TRUE(InitRenderer());
    const rhi::DistanceFieldVolume& fields = *renderer->distanceFields;
    ASSERT_TRUE(fields.IsReady());
    const VkImageView cube = fields.MeshView(0);
    ASSERT_NE(cube, VK_NULL_HANDLE);
    for (uint32_t id = 1; id < rhi::kMeshSlotCount; ++id) ASSERT_EQ(fields.MeshView(id), cube) << id;
    EXPECT_EQ(fields.TrackedBytes(), rhi::kRadiantMeshSDFBytes);
    EXPECT_EQ(TrackedSDFBytes() - before, rhi::kRadiantMeshSDFBytes);
    EXPECT_TRUE(Log().Contains("Radiant cube SDF samples: center=-0.500 mid-face=0.500 far=1.732"));
    EXPECT_FALSE(Log().Contains("Radiant sphere SDF samples"));
    EXPECT_TRUE(Log().Contains("Radiant mesh SDFs uploaded (1 meshes × 32^3 R16_SFLOAT, 64 KB total)"));

    // The shared view is one image: destroyed once, the bytes returned.
    renderer->distanceFields->Destroy(*renderer);
    renderer->distanceFields->Destroy(*renderer);
    EXPECT_EQ(renderer->distanceFields->MeshView(5), VK_NULL_HANDLE);
    EXPECT_EQ(TrackedSDFBytes(), before);
}
