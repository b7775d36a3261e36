/*
 * Builds small render graphs on made-up handles and checks the barriers they emit, with no device
 * behind them. Each test imports resources with a starting access, adds passes that state how they
 * use them, and runs the graph through RunGraph. That hands ExecuteWith a recorder, which copies
 * each barrier batch into a Recorded entry for the expectations to read. The graph tracks layout
 * and access per resource across passes and runs, so pass order decides the result.
 */
#include <gtest/gtest.h>

#include "rhi/private/vulkan/vulkan_render_graph.h"

using namespace zorv::rhi::vulkan;

namespace {

// One barrier command, copied by value. The batch holds its image barriers behind a pointer, so
// copying the vector lets the expectations read it after the run has ended.
struct Recorded {
    VkPipelineStageFlags src, dst;
    bool memory;
    VkAccessFlags memSrc, memDst;
    std::vector<VkImageMemoryBarrier> images;
};

// Runs the graph with a recorder that keeps the barrier commands.
std::vector<Recorded> RunGraph(RenderGraph& graph, std::vector<std::string>* passLog = nullptr) {
    std::vector<Recorded> out;
    // A null command buffer is enough here: the recorder ignores it, and so does the one pass
    // callback in these tests.
    graph.ExecuteWith(VK_NULL_HANDLE, [&](VkCommandBuffer, const RGBarrierBatch& b) {
        out.push_back({b.srcStages, b.dstStages, b.hasMemoryBarrier, b.memoryBarrier.srcAccessMask,
                       b.memoryBarrier.dstAccessMask, *b.imageBarriers});
        // The log is the same vector the pass callback writes to, so its order shows whether a
        // barrier came before or after the callback.
        if (passLog) passLog->push_back("barrier");
    });
    return out;
}

// Non-null values that serve as identities; the tests pass them to the graph and call no Vulkan
// function with them.
const VkImage kImage = reinterpret_cast<VkImage>(0x10);
const VkBuffer kBuffer = reinterpret_cast<VkBuffer>(0x20);

}  // namespace

TEST(RhiRenderGraph, ImageThroughColorAttachmentThenSampled) {
    RenderGraph g;
    uint32_t img = g.ImportImage("HDR", kImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None);
    g.AddPass("draw", {{img, RGAccess::ColorAttachment}}, nullptr);
    g.AddPass("sample", {{img, RGAccess::FragmentSampled}}, nullptr);
    g.AddPass("sample again", {{img, RGAccess::FragmentSampled}}, nullptr);
    auto r = RunGraph(g);
    // Three passes give two barriers: the second sampling pass finds the image already in the
    // shader-read layout after a read, so nothing has to wait.
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].images.size(), 1u);
    // An image imported with access None has no earlier work to wait for, hence top of pipe here
    // and an empty source access mask below.
    EXPECT_EQ(r[0].src, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT));
    EXPECT_EQ(r[0].dst, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT));
    EXPECT_EQ(r[0].images[0].oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(r[0].images[0].newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(r[0].images[0].srcAccessMask, 0u);
    EXPECT_EQ(r[0].images[0].dstAccessMask, static_cast<VkAccessFlags>(VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT));
    EXPECT_EQ(r[0].images[0].subresourceRange.levelCount, VK_REMAINING_MIP_LEVELS);
    EXPECT_EQ(r[1].images[0].oldLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(r[1].images[0].newLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(r[1].src, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT));
    EXPECT_EQ(r[1].dst, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT));
    // The dependency travels in the image barrier, so the batch needs no global memory barrier as
    // well.
    EXPECT_FALSE(r[1].memory);
}

TEST(RhiRenderGraph, BufferDependenciesFoldIntoOneMemoryBarrier) {
    struct Case {
        const char* label;
        RGAccess first, second;
        bool barrier;
    };
    const Case cases[] = {
        {"write then indirect read", RGAccess::ComputeShaderWrite, RGAccess::IndirectArgument, true},
        {"read then read", RGAccess::ComputeShaderRead, RGAccess::VertexShaderRead, false},
        {"access 40 acts as None", static_cast<RGAccess>(40), RGAccess::VertexBuffer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RenderGraph g;
        uint32_t buf = g.ImportBuffer("args", kBuffer, RGAccess::None);
        g.AddPass("a", {{buf, c.first}}, nullptr);
        g.AddPass("b", {{buf, c.second}}, nullptr);
        auto r = RunGraph(g);
        // The first pass is a barrier only when it writes.
        bool firstWrites = GetAccessInfo(c.first).write;
        // The buffer starts at None, so a write in the first pass is already a barrier while a
        // read is not. Row one expects 1 + 1 = 2 batches, the read-read row 0 + 0 = 0.
        ASSERT_EQ(r.size(), (firstWrites ? 1u : 0u) + (c.barrier ? 1u : 0u));
        if (c.barrier) {
            const Recorded& last = r.back();
            EXPECT_TRUE(last.memory);
            EXPECT_TRUE(last.images.empty());
            // These masks and stages belong to the write-then-indirect-read row, the one row with
            // barrier set. Another such row would need its expected values in the table.
            EXPECT_EQ(last.memSrc, static_cast<VkAccessFlags>(VK_ACCESS_SHADER_WRITE_BIT));
            EXPECT_EQ(last.memDst, static_cast<VkAccessFlags>(VK_ACCESS_INDIRECT_COMMAND_READ_BIT));
            EXPECT_EQ(last.src, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT));
            EXPECT_EQ(last.dst, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT));
        }
    }
}

TEST(RhiRenderGraph, ReadsWithTheSameLayoutKeepTheTrackedLayout) {
    RenderGraph g;
    uint32_t img =
        g.ImportImage("probe", kImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_GENERAL, RGAccess::FragmentSampled);
    g.AddPass("compute", {{img, RGAccess::ComputeSampled}}, nullptr);
    EXPECT_TRUE(RunGraph(g).empty());
    // The image stays in GENERAL although it is sampled. Storing the shader-read layout without a
    // barrier would give the next transition a wrong oldLayout.
    EXPECT_EQ(g.Resources()[img].layout, static_cast<uint32_t>(VK_IMAGE_LAYOUT_GENERAL));
    // The tracked access moves on to the latest use even when no barrier was emitted.
    EXPECT_EQ(g.Resources()[img].access, RGAccess::ComputeSampled);
}

TEST(RhiRenderGraph, OneBarrierPerPassBeforeItsCallback) {
    RenderGraph g;
    uint32_t a = g.ImportImage("a", kImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None);
    uint32_t b = g.ImportBuffer("b", kBuffer, RGAccess::TransferDestination);
    std::vector<std::string> order;
    // Index 99 names no resource, as only two were imported. The image comes from None and the
    // buffer from a transfer write, so this pass needs an image barrier and a memory barrier in
    // one batch.
    g.AddPass("mixed", {{a, RGAccess::StorageImage}, {99, RGAccess::ColorAttachment}, {b, RGAccess::ComputeShaderRead}},
              [&](VkCommandBuffer) { order.push_back("mixed"); });
    // A pass without a callback still gets its transition, which is why the log ends with a
    // barrier and no name after it.
    g.AddPass("empty callable", {{a, RGAccess::TransferSource}}, nullptr);
    auto r = RunGraph(g, &order);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"barrier", "mixed", "barrier"}));
    EXPECT_EQ(r[0].images.size(), 1u);  // the out-of-range use is skipped
    EXPECT_TRUE(r[0].memory);
    // The source stages of both resources are combined: top of pipe from the unused image,
    // transfer from the buffer write.
    EXPECT_EQ(r[0].src, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT |
                                                          VK_PIPELINE_STAGE_TRANSFER_BIT));
    EXPECT_EQ(r[0].images[0].newLayout, VK_IMAGE_LAYOUT_GENERAL);
    EXPECT_EQ(r[1].images[0].oldLayout, VK_IMAGE_LAYOUT_GENERAL);
    EXPECT_EQ(r[1].images[0].newLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);

    // A second run starts from the states the first left.
    auto again = RunGraph(g);
    // Still two batches: the image has to go from transfer source back to GENERAL and then to
    // transfer source again.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].images[0].oldLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    g.Reset();
    EXPECT_TRUE(g.Resources().empty());
}

// The acquire semaphore is waited on at colour-attachment output; the first
// layout change of a swap-chain image must start at that stage to follow it.
TEST(RhiRenderGraph, AcquiredSwapchainImageWaitsAtColorOutput) {
    RenderGraph g;
    uint32_t img = g.ImportImage("swapchain", kImage, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                 RGAccess::SwapchainAcquired);
    g.AddPass("begin", {{img, RGAccess::ColorAttachment}}, nullptr);
    g.AddPass("present", {{img, RGAccess::Present}}, nullptr);
    auto r = RunGraph(g);
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].images.size(), 1u);
    // With None as the starting access this would be top of pipe, as in the first test, and the
    // layout change could run before the semaphore wait.
    EXPECT_EQ(r[0].src, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT));
    EXPECT_EQ(r[0].dst, static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT));
    EXPECT_EQ(r[0].images[0].oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(r[0].images[0].newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // There is no earlier write in this queue to make available; the semaphore wait covers that,
    // so the stage alone orders the transition.
    EXPECT_EQ(r[0].images[0].srcAccessMask, 0u);
    EXPECT_EQ(r[1].images[0].newLayout, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
}
