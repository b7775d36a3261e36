// The shader binding tables the ray-traced passes build through the one
// helper: on the device, each region starts on the base alignment, has one
// stride-wide slot per group of its kind, and holds exactly the pipeline's
// group handles in group order (raygen, then the misses, then the hits).

#include <cstring>
#include <vector>

#include "RendererTestSupport.h"
#include "rhi/private/renderer/DDGIPass.h"
#include "rhi/private/renderer/PathTracerPass.h"
#include "rhi/private/renderer/RTGIPass.h"
#include "rhi/private/renderer/RTReflectionPass.h"
#include "rhi/private/renderer/RTVisibilityPass.h"
#include "rhi/private/renderer/RayTracingPipeline.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::test {
namespace {

// Checks each table against two sources: a layout recomputed from the device's limits, and the
// group handles Vulkan reports for the pipeline. The single test brings up a renderer, lists the
// passes' tables with their expected group counts, then checks addresses, strides and sizes before
// reading a table's buffer back to compare its bytes. Without ray tracing support it only checks
// that tables are absent. The fixture adds nothing to its base and serves to group the test.
class RayTracingPipelineTest : public RendererTest {};

TEST_F(RayTracingPipelineTest, EveryPassTableHoldsItsGroupHandlesInAlignedRegions) {
    ASSERT_TRUE(InitRenderer());
    const bool hardware = renderer->vk->caps.rayTracing && rhi::RayTracingScene::DeviceSupports(*renderer);
    if (!hardware) {
        // Nothing is traced, so no pass holds a table.
        EXPECT_EQ(renderer->rtVisibility->ao.sbt.buffer, nullptr);
        EXPECT_EQ(renderer->rtReflections->reflection.sbt.buffer, nullptr);
        EXPECT_EQ(renderer->pathTracer->sbt.buffer, nullptr);
        return;
    }
    const rhi::vulkan::DeviceCaps& caps = renderer->vk->caps;
    const uint32_t handleSize = caps.shaderGroupHandleSize;
    // The floor of 1 keeps the modulo on the region addresses below from dividing by zero.
    const uint32_t baseAlign = std::max(caps.shaderGroupBaseAlignment, 1u);
    struct Table {
        const char* name;
        VkPipeline pipeline;  // null: only the layout is checked
        const rhi::detail::ShaderBindingTable* sbt;
        uint32_t misses, hits;
    };
    // The last two numbers are written by hand, so a pass that gains or loses a miss or hit group
    // needs its row changed too.
    const Table tables[] = {
        {"RT AO", renderer->rtVisibility->ao.pipeline, &renderer->rtVisibility->ao.sbt, 1, 1},
        {"RT shadows", renderer->rtVisibility->shadows.pipeline, &renderer->rtVisibility->shadows.sbt, 1, 1},
        {"RT reflections", renderer->rtReflections->reflection.pipeline, &renderer->rtReflections->reflection.sbt, 2,
         1},
        {"RT refraction", renderer->rtReflections->refraction.pipeline, &renderer->rtReflections->refraction.sbt, 2,
         1},
        {"RT GI", renderer->rtgi->trace.pipeline, &renderer->rtgi->trace.sbt, 3, 2},
        {"DDGI", renderer->ddgi->probeTrace.pipeline, &renderer->ddgi->probeTrace.sbt, 3, 2},
        {"Path tracer", VK_NULL_HANDLE, &renderer->pathTracer->sbt, 2, 1},
    };
    renderer->device->WaitIdle();
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const rhi::detail::ShaderBindingTable& sbt = *t.sbt;
        // Fatal, since the checks below dereference the buffer.
        ASSERT_NE(sbt.buffer, nullptr);
        const rhi::detail::SbtLayout layout = rhi::detail::ComputeSbtLayout(
            handleSize, std::max(caps.shaderGroupHandleAlignment, 1u), baseAlign, t.misses, t.hits);
        EXPECT_EQ(sbt.bytes, layout.total);
        EXPECT_EQ(sbt.handleStride, layout.handleStride);
        const uint64_t stride = layout.handleStride;
        const VkStridedDeviceAddressRegionKHR* regions[3] = {&sbt.raygen, &sbt.miss, &sbt.hit};
        const uint32_t counts[3] = {1, t.misses, t.hits};
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(regions[i]->deviceAddress % baseAlign, 0u) << "region " << i;
            EXPECT_EQ(regions[i]->stride, stride) << "region " << i;
            // The size counts slots only, without padding: three misses at a stride of 64 give 192
            // bytes.
            EXPECT_EQ(regions[i]->size, counts[i] * stride) << "region " << i;
        }
        // The layout's sizes include padding up to the next region. With a stride of 32 and a base
        // alignment of 64, raygen's region is 32 bytes long but the misses start 64 bytes after
        // it.
        EXPECT_EQ(sbt.miss.deviceAddress, sbt.raygen.deviceAddress + layout.raygenSize);
        EXPECT_EQ(sbt.hit.deviceAddress, sbt.miss.deviceAddress + layout.missSize);
        if (!t.pipeline) continue;

        const uint32_t groups = 1 + t.misses + t.hits;
        std::vector<uint8_t> handles(size_t(handleSize) * groups);
        // Vulkan returns the handles tightly packed, handleSize apart, whereas the table's slots
        // lie a full stride apart.
        ASSERT_EQ(renderer->vk->vkGetRayTracingShaderGroupHandlesKHR(renderer->vk->device, t.pipeline, 0, groups,
                                                                     handles.size(), handles.data()),
                  VK_SUCCESS);
        auto* buffer = static_cast<rhi::vulkan::VulkanBuffer*>(sbt.buffer.get());
        std::vector<uint8_t> bytes(size_t(buffer->size));
        ASSERT_TRUE(buffer->ReadbackData(bytes.data(), bytes.size(), 0));
        // Runs on across the regions without a reset. With three misses and two hits, raygen is
        // group 0, the misses 1 to 3 and the hits 4 and 5.
        uint32_t group = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t k = 0; k < counts[i]; ++k, ++group) {
                // Subtracting the buffer's own address turns a device address into an index into
                // the bytes read back, even if raygen does not start at the buffer's first byte.
                const uint64_t offset = regions[i]->deviceAddress + k * stride - buffer->deviceAddress;
                ASSERT_LE(offset + handleSize, bytes.size());
                // Compares the handle alone; the rest of a wider slot is not checked.
                EXPECT_EQ(std::memcmp(bytes.data() + offset, handles.data() + size_t(group) * handleSize, handleSize),
                          0)
                    << "group " << group;
            }
        }
    }
}

}  // namespace
}  // namespace zorv::test
