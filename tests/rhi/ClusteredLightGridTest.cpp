/*
 * Checks that the light lists built per view cluster agree with the lookup a shader makes for a
 * world point. Most tests build a grid from one fixed camera, then read it back through the
 * offsets, counts and indices arrays and the bit mask made from the counts. The last one fills a
 * grid by hand to test the cut at a capacity.
 */
#include "rhi/private/renderer/ClusteredLightGrid.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "rhi/FrameView.h"

namespace zorv::rhi {
namespace {

// Only the view and projection are set, so the 3456 clusters and the 0.1 to 500 depth range
// expected below rest on the defaults of ClusterGridDesc.
ClusterGridDesc CameraGrid() {
    const FrameCamera camera = MakeFreeFrameCamera(FreeCamera{{2.0f, 5.0f, -12.0f}, 0.3f, 0.25f, 60.0f}, 16.0f / 9.0f);
    ClusterGridDesc desc;
    desc.view = camera.view;
    desc.projection = camera.projection;
    return desc;
}

// The scene shader's lookup of a world point.
uint32_t ShaderCluster(const ClusterGridDesc& desc, const glm::vec3& world) {
    const glm::vec4 clip = desc.projection * desc.view * glm::vec4(world, 1.0f);
    // The clamp matters at the screen edge: x / w of exactly 1 gives tile desc.x, one past the
    // last, and is pulled back to desc.x - 1.
    const int tx = std::clamp(int((clip.x / clip.w * 0.5f + 0.5f) * float(desc.x)), 0, int(desc.x) - 1);
    const int ty = std::clamp(int((clip.y / clip.w * 0.5f + 0.5f) * float(desc.y)), 0, int(desc.y) - 1);
    // Tiles run fastest in x, then y, then depth slice. The builder must number its clusters in
    // this same order.
    return desc.x * (desc.y * ClusterSliceOf(desc, clip.w) + uint32_t(ty)) + uint32_t(tx);
}

TEST(ClusteredLightGrid, WithoutLightsEveryClusterIsEmpty) {
    const ClusterGrid grid = BuildClusterGrid(CameraGrid(), {});
    ASSERT_EQ(grid.counts.size(), 3456u);
    EXPECT_TRUE(std::all_of(grid.counts.begin(), grid.counts.end(), [](uint32_t c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(grid.offsets.begin(), grid.offsets.end(), [](uint32_t c) { return c == 0; }));
    EXPECT_TRUE(grid.indices.empty());
    const std::vector<uint32_t> mask = ClusterActiveMask(grid.counts);
    // One bit per cluster: 3456 / 32 = 108 words.
    EXPECT_EQ(mask, std::vector<uint32_t>(108, 0u));
}

TEST(ClusteredLightGrid, SlicesAreLogarithmicAndClampedAtBothEnds) {
    const ClusterGridDesc desc = CameraGrid();
    EXPECT_NEAR(ClusterSliceDepth(desc, 0), 0.1f, 1e-6f);
    EXPECT_NEAR(ClusterSliceDepth(desc, 24), 500.0f, 1e-2f);
    // Halfway through the 24 slices the depth is the geometric mean of the two ends, about 7.07,
    // not the arithmetic mean of about 250.
    EXPECT_NEAR(ClusterSliceDepth(desc, 12), std::sqrt(0.1f * 500.0f), 1e-3f);
    // Depth 7.0 lies just under the 7.07 where slice 12 starts, so it gets 11. Depth 500 would
    // compute slice 24 and is held at 23.
    const std::pair<float, uint32_t> cases[] = {{0.0f, 0}, {0.1f, 0}, {0.2f, 1}, {7.0f, 11}, {499.0f, 23}, {500.0f, 23}, {9000.0f, 23}};
    for (const auto& [w, slice] : cases) EXPECT_EQ(ClusterSliceOf(desc, w), slice) << w;
}

// Every point lit by a light finds that light in the cluster the shader looks up.
TEST(ClusteredLightGrid, TheShadersClusterOfALitPointListsTheLight) {
    const ClusterGridDesc desc = CameraGrid();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f), size(0.5f, 6.0f), unit(-1.0f, 1.0f);
    std::vector<ClusterLight> lights;
    for (int i = 0; i < 64; ++i) lights.push_back({{place(rng), place(rng) * 0.2f + 2.0f, place(rng) + 15.0f}, size(rng)});
    // Behind the camera: in no list.
    lights.push_back({{2.0f, 5.0f, -30.0f}, 3.0f});
    const ClusterGrid grid = BuildClusterGrid(desc, lights);
    uint32_t expectedOffset = 0;
    // Offsets must be the running sum of the counts, so the lists lie back to back without gaps
    // and end exactly at the size of the index array.
    for (size_t n = 0; n < grid.counts.size(); ++n) {
        ASSERT_EQ(grid.offsets[n], expectedOffset);
        const auto first = grid.indices.begin() + grid.offsets[n];
        EXPECT_TRUE(std::is_sorted(first, first + grid.counts[n])) << n;
        EXPECT_EQ(std::find(first, first + grid.counts[n], 64u), first + grid.counts[n]) << "behind the camera";
        expectedOffset += grid.counts[n];
    }
    EXPECT_EQ(expectedOffset, grid.indices.size());
    const std::vector<uint32_t> mask = ClusterActiveMask(grid.counts);
    size_t checked = 0;
    for (uint32_t i = 0; i < 64; ++i) {
        for (int k = 0; k < 200; ++k) {
            // 0.577 is just under 1 / sqrt(3), so even a corner of the offset cube stays inside
            // the light's sphere.
            const glm::vec3 offset = glm::vec3(unit(rng), unit(rng), unit(rng)) * lights[i].radius * 0.577f;
            const glm::vec3 p = lights[i].position + offset;
            const glm::vec4 clip = desc.projection * desc.view * glm::vec4(p, 1.0f);
            // Points off screen or nearer than 0.1 are skipped, because the lookup would clamp
            // them into an edge cluster the light need not reach.
            if (clip.w <= 0.1f || std::fabs(clip.x) > clip.w || std::fabs(clip.y) > clip.w) continue;
            const uint32_t n = ShaderCluster(desc, p);
            ASSERT_NE(mask[n / 32] & (1u << (n % 32)), 0u) << "light " << i;
            const auto first = grid.indices.begin() + grid.offsets[n];
            EXPECT_NE(std::find(first, first + grid.counts[n], i), first + grid.counts[n]) << "light " << i;
            ++checked;
        }
    }
    // Guards against a pass in which nearly all of the 12800 samples were skipped.
    EXPECT_GT(checked, 2000u);
}

TEST(ClusteredLightGrid, ListsPastTheIndexCapacityAreCut) {
    ClusterGrid grid;
    grid.offsets = {0, 3, 5, 9};
    grid.counts = {3, 2, 4, 1};
    grid.indices = {0, 1, 2, 0, 1, 0, 1, 2, 3, 4};
    ClampClusterGrid(grid, 6);
    // The third list starts at 5 and has one place left below 6, so its count drops from 4 to 1;
    // the fourth starts past the end and keeps none.
    EXPECT_EQ(grid.counts, (std::vector<uint32_t>{3, 2, 1, 0}));
    EXPECT_EQ(grid.indices.size(), 6u);
    // The offset of an emptied list must come down too: 9 + 0 would still be past 6.
    for (size_t n = 0; n < grid.counts.size(); ++n) EXPECT_LE(grid.offsets[n] + grid.counts[n], 6u);
}

}  // namespace
}  // namespace zorv::rhi
