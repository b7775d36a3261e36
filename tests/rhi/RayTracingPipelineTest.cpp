// The shader-binding-table rule every ray-traced pass shares: handles on the
// handle alignment, each region (raygen, misses, hits) starting on the base
// alignment and sized for its groups.

#include <gtest/gtest.h>

#include "rhi/private/renderer/RayTracingPipeline.h"

namespace zorv::rhi::detail {
namespace {

TEST(RayTracingPipeline, ShaderBindingTableRegionsFollowTheDeviceAlignments) {
    struct Case {
        uint32_t handle, handleAlign, baseAlign, misses, hits;
        uint32_t stride;
        uint64_t raygen, miss, hit, total;
    };
    const Case cases[] = {
        // The path tracer's two misses and one hit.
        {32, 32, 64, 2, 1, 32, 64, 64, 64, 192},  // miss 1 at 64, miss 2 at 96, hit at 128
        {32, 32, 32, 2, 1, 32, 32, 64, 32, 128},  // the software device's properties
        {32, 64, 64, 2, 1, 64, 64, 128, 64, 256},  // handles padded to their alignment
        {48, 16, 64, 2, 1, 48, 64, 128, 64, 256},
        {16, 1, 1, 2, 1, 16, 16, 32, 16, 64},  // no alignment at all
        // The visibility masks: one of each, every region on its own boundary.
        {32, 32, 64, 1, 1, 32, 64, 64, 64, 192},
        // GI and the probe trace: three misses share a region, as do the two hits.
        {32, 32, 64, 3, 2, 32, 64, 128, 64, 256},
        {32, 32, 32, 3, 2, 32, 32, 96, 64, 192},
        // A pipeline without hit groups has an empty hit region.
        {32, 32, 64, 1, 0, 32, 64, 64, 0, 128},
    };
    for (const Case& c : cases) {
        const SbtLayout l = ComputeSbtLayout(c.handle, c.handleAlign, c.baseAlign, c.misses, c.hits);
        SCOPED_TRACE(testing::Message() << c.handle << "/" << c.handleAlign << "/" << c.baseAlign << " " << c.misses
                                        << " miss, " << c.hits << " hit");
        EXPECT_EQ(l.handleStride, c.stride);
        EXPECT_EQ(l.raygenSize, c.raygen);
        EXPECT_EQ(l.missSize, c.miss);
        EXPECT_EQ(l.hitSize, c.hit);
        EXPECT_EQ(l.total, c.total);
        EXPECT_GE(l.missSize, uint64_t(c.misses) * l.handleStride);
        EXPECT_GE(l.hitSize, uint64_t(c.hits) * l.handleStride);
        EXPECT_EQ(l.raygenSize % c.baseAlign, 0u);
        EXPECT_EQ(l.missSize % c.baseAlign, 0u);
    }
}

}  // namespace
}  // namespace zorv::rhi::detail
