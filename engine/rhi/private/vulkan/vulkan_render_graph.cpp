/*
 * Runs a list of GPU passes in the order they were added and works out the barriers that go before
 * each one. Resources are imported with their current state, and passes name them by the returned
 * index together with the access they need. ExecuteWith looks up the old and new access in one
 * table, gathers a pass's barriers into a single batch, hands it to the recorder and then calls
 * the pass. The tracked state in m_resources moves forward as it goes, so a repeated run starts
 * from where the last one ended.
 */
#include "rhi/private/vulkan/vulkan_render_graph.h"

#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi::vulkan {
namespace {

constexpr VkAccessFlags kShaderRW = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
constexpr VkImageLayout kUndef = VK_IMAGE_LAYOUT_UNDEFINED;

// Indexed by the numeric value of RGAccess, so the rows must stay in the order of that enum. A row
// holds pipeline stages, access mask, image layout and whether the access writes; kUndef marks
// rows that name no image layout.
constexpr RGAccessInfo kAccessTable[] = {
    {VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0, kUndef, false},
    {VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT, kUndef, false},
    {VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_WRITE_BIT, kUndef, true},
    {VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, kShaderRW, kUndef, true},
    {VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT, VK_ACCESS_INDIRECT_COMMAND_READ_BIT, kUndef, false},
    {VK_PIPELINE_STAGE_VERTEX_INPUT_BIT, VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT, kUndef, false},
    {VK_PIPELINE_STAGE_VERTEX_INPUT_BIT, VK_ACCESS_INDEX_READ_BIT, kUndef, false},
    {VK_PIPELINE_STAGE_VERTEX_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT, kUndef, false},
    {VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT, kUndef, false},
    {VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, false},
    {VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, true},
    {VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
     VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, true},
    {VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
     VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, true},
    {VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT,
     VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, false},
    {VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, false},
    {VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, false},
    {VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL,
     false},
    {VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, false},
    {VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, kShaderRW, VK_IMAGE_LAYOUT_GENERAL, true},
    {VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, kUndef, false},
    {VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT,
     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, false},
};

// Records the whole batch in one call. batch.imageBarriers must point to a vector, even an empty
// one, because it is dereferenced without a check.
void RecordWithVulkan(VkCommandBuffer cmd, const RGBarrierBatch& batch) {
    const auto& images = *batch.imageBarriers;
    vkCmdPipelineBarrier(cmd, batch.srcStages, batch.dstStages, 0, batch.hasMemoryBarrier ? 1 : 0,
                         batch.hasMemoryBarrier ? &batch.memoryBarrier : nullptr, 0, nullptr,
                         static_cast<uint32_t>(images.size()), images.data());
}

}  // namespace

RGAccessInfo GetAccessInfo(RGAccess access) {
    auto index = static_cast<uint8_t>(access);
    // A value beyond the table is treated as row 0: top of pipe, no access, no layout, not a
    // write.
    return index < std::size(kAccessTable) ? kAccessTable[index] : kAccessTable[0];
}

// The layout and access must describe the image as it will be when Execute starts, since its first
// barrier is derived from them. The result is the index to put in RGUse, valid until Reset.
uint32_t RenderGraph::ImportImage(std::string name, VkImage image, uint32_t aspectMask, uint32_t currentLayout,
                                  RGAccess currentAccess) {
    RGResource r;
    r.name = std::move(name);
    r.image = image;
    r.aspectMask = aspectMask;
    r.layout = currentLayout;
    r.access = currentAccess;
    r.isImage = true;
    m_resources.push_back(std::move(r));
    return static_cast<uint32_t>(m_resources.size() - 1);
}

uint32_t RenderGraph::ImportBuffer(std::string name, VkBuffer buffer, RGAccess currentAccess) {
    RGResource r;
    r.name = std::move(name);
    r.buffer = buffer;
    r.access = currentAccess;
    m_resources.push_back(std::move(r));
    return static_cast<uint32_t>(m_resources.size() - 1);
}

void RenderGraph::AddPass(std::string name, std::vector<RGUse> uses, std::function<void(VkCommandBuffer)> execute) {
    // Resource indices are not checked here; ExecuteWith skips those out of range.
    m_passes.push_back(RGPass{std::move(name), std::move(uses), std::move(execute)});
}

void RenderGraph::Execute(VkCommandBuffer cmd) { ExecuteWith(cmd, RecordWithVulkan); }

void RenderGraph::ExecuteWith(VkCommandBuffer cmd, const BarrierRecorder& recorder) {
    std::vector<VkImageMemoryBarrier> imageBarriers;
    imageBarriers.reserve(8);
    for (RGPass& pass : m_passes) {
        // The vector is reused across passes, so a recorder must not keep the batch's pointer to
        // it after returning.
        imageBarriers.clear();
        RGBarrierBatch batch;
        batch.memoryBarrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        for (const RGUse& use : pass.uses) {
            if (use.resource >= m_resources.size()) continue;
            RGResource& res = m_resources[use.resource];
            RGAccessInfo from = GetAccessInfo(res.access);
            RGAccessInfo to = GetAccessInfo(use.access);
            // Any write on either side calls for a barrier; two reads get one only for an image
            // whose table layouts differ. For a buffer written by compute and then used for
            // indirect draws, from.write is true, giving a barrier from compute shader write to
            // indirect command read.
            bool dependency = from.write || to.write || (res.isImage && from.layout != to.layout);
            if (!dependency) {
                res.access = use.access;
                continue;
            }
            if (res.isImage) {
                // A layout change needs a barrier of its own per image, and this one covers all
                // its mips and layers. The old layout comes from the tracked state, not from the
                // table.
                imageBarriers.push_back(MakeImageBarrier(
                    {res.image, static_cast<VkImageLayout>(res.layout), to.layout, from.access, to.access,
                     {res.aspectMask, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS}}));
                res.layout = to.layout;
            } else {
                // Buffers share one global memory barrier, so their access masks are merged.
                batch.memoryBarrier.srcAccessMask |= from.access;
                batch.memoryBarrier.dstAccessMask |= to.access;
                batch.hasMemoryBarrier = true;
            }
            // The stage masks belong to the whole batch, so they are the union over its images and
            // buffers.
            batch.srcStages |= from.stages;
            batch.dstStages |= to.stages;
            res.access = use.access;
        }
        if (batch.hasMemoryBarrier || !imageBarriers.empty()) {
            // vkCmdPipelineBarrier does not accept an empty stage mask. Each table row names a
            // stage, so this matters only if a row without one is added.
            if (batch.srcStages == 0) batch.srcStages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
            if (batch.dstStages == 0) batch.dstStages = VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
            batch.imageBarriers = &imageBarriers;
            recorder(cmd, batch);
        }
        // A pass without a callback still gets its barriers, which makes it usable as a pure state
        // transition.
        if (pass.execute) pass.execute(cmd);
    }
}

void RenderGraph::Reset() {
    // Indices handed out earlier become meaningless and the tracked states are lost, so resources
    // must be imported again with their current layout and access.
    m_resources.clear();
    m_passes.clear();
}

}  // namespace zorv::rhi::vulkan
