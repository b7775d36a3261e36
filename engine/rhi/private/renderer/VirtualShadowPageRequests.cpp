/*
 * Runs a compute pass over the scene depth and brings its page marks back to the CPU without
 * waiting for the device. Create builds a buffer pair and a descriptor set per frame slot; Record
 * fills the current slot and stamps it with a frame number and a grid; Collect uses that stamp to
 * pick a finished slot and copies its words into `latest`. Within a frame Collect has to run
 * before Record, because Record zeroes the slot Collect may still want to read. Destroy doubles as
 * the cleanup of a half-finished Create.
 */
#include "rhi/private/renderer/VirtualShadowPageRequests.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// The std140 block of vsm_request.comp.
struct LevelsBlock {
    // Four matrices take 256 bytes, the inverse 64 and the four vectors 64, which gives the 384
    // asserted below. These types have the same size and alignment step in std140 as here, so the
    // block can be copied whole; a vec3 or a lone scalar could break that match.
    glm::mat4 matrices[kVSMLevels];
    glm::mat4 inverseViewProj;
    glm::vec4 extents;
    glm::vec4 cameraPos;
    glm::uvec4 grid;
    glm::uvec4 target;
};
static_assert(sizeof(LevelsBlock) == 384);

// Sized for the largest grid, 4 x 256 x 4 = 4096 bytes, so a change of grid needs no new buffers.
constexpr uint64_t kRequestBytes = uint64_t(kVSMLevels) * kVSMMaxPagesPerTile * sizeof(uint32_t);

// The page size and column count decide which area a request word stands for, and pagesPerTile
// where each level starts, so words are usable only when all four agree.
bool SameGrid(const VsmPageGrid& a, const VsmPageGrid& b) {
    return a.pageWidth == b.pageWidth && a.pageHeight == b.pageHeight && a.pagesX == b.pagesX &&
           a.pagesPerTile == b.pagesPerTile;
}

}  // namespace

bool VirtualShadowPageRequests::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !r.device) return false;
    // Releases whatever was built before the failing step. Without a pipeline, Record returns at
    // once and Collect reports false.
    auto fail = [&](const char* why) {
        core::Log<"Rendering">(LogLevel::Warning, "VSM page requests: {}; every wanted page stays requested", why);
        Destroy(r);
        return false;
    };
    setLayout = detail::CreateSetLayout(vk, {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_COMPUTE_BIT},
                                             {1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_SHADER_STAGE_COMPUTE_BIT},
                                             {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_COMPUTE_BIT}});
    if (!setLayout) return fail("vkCreateDescriptorSetLayout failed");
    for (Slot& slot : slots) {
        slot.levels = r.device->CreateBuffer(BufferUsage::Uniform, sizeof(LevelsBlock), nullptr);
        slot.requests = r.device->CreateBuffer(BufferUsage::Storage, kRequestBytes, nullptr);
        if (!slot.levels || !slot.requests || !slot.levels->Map() || !slot.requests->Map()) {
            return fail("no host-visible buffers");
        }
        slot.set = r.AllocateSet(setLayout);
        if (!slot.set) return fail("vkAllocateDescriptorSets failed");
        // Binding 0, the depth image, is left out here: Record writes it with the depth view of
        // that moment.
        detail::WriteBuffers(vk, slot.set,
                             {{1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, slot.levels.get(), VK_WHOLE_SIZE},
                              {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, slot.requests.get(), VK_WHOLE_SIZE}});
    }
    std::unique_ptr<IRHIShaderModule> shader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::VsmRequest, ShaderStage::Compute);
    if (!shader) return fail("the compute shader could not be created");
    pipeline = detail::CreateComputePipeline(vk, shader.get(), {setLayout});
    if (!pipeline) return fail("the compute pipeline could not be created");
    return true;
}

void VirtualShadowPageRequests::Destroy(RendererCore& r) {
    // Resetting the slots below also sets their frame to 0, so after another Create, Collect finds
    // nothing until a new dispatch has finished.
    pipeline.reset();
    // The sets go back with the renderer's pool.
    for (Slot& slot : slots) slot = Slot{};
    latest.clear();
    latestValid = false;
    requestedPerLevel.fill(0);
    if (r.vk) detail::DestroySetLayout(r.vk, setLayout);
}

void VirtualShadowPageRequests::Record(RendererCore& r, const VsmPageGrid& grid,
                                       const std::array<glm::mat4, kVSMLevels>& matrices,
                                       const VsmResidencyLimits& limits, const glm::vec3& cameraPosition) {
    // Returning here leaves the slot's old frame number in place, which Collect then rejects as
    // too old. The upper bound keeps level x pagesPerTile + page inside the fixed-size request
    // buffer.
    if (!pipeline || !r.depthTarget.view || !r.depthSampler || grid.pagesPerTile == 0 ||
        grid.pagesPerTile > kVSMMaxPagesPerTile) {
        return;
    }
    Slot& slot = slots[r.frameIndex];
    // BeginFrame waited for this slot's fence: the device is done with both buffers.
    LevelsBlock block{};
    for (uint32_t i = 0; i < kVSMLevels; ++i) block.matrices[i] = matrices[i];
    block.inverseViewProj = glm::inverse(r.cameraViewProj);
    block.extents = glm::vec4(limits.extents[0], limits.extents[1], limits.extents[2], limits.extents[3]);
    block.cameraPos = glm::vec4(cameraPosition, 1.0f);
    block.grid = glm::uvec4(grid.pageWidth, grid.pageHeight, grid.pagesX, grid.pagesPerTile);
    block.target = glm::uvec4(r.depthTarget.width, r.depthTarget.height, 0, 0);
    std::memcpy(slot.levels->Map(), &block, sizeof(block));
    // Marks from the slot's previous use would otherwise still count as requested.
    std::memset(slot.requests->Map(), 0, kRequestBytes);
    detail::WriteImages(r.vk, slot.set,
                        {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.depthTarget.view, r.depthSampler,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL}});

    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    // A global memory barrier changes no image layout, so depth must already be in the layout
    // named in the descriptor above.
    VkMemoryBarrier depthWritten{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    depthWritten.srcAccessMask = VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    depthWritten.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &depthWritten, 0, nullptr, 0, nullptr);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline.get()));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineLayoutHandle(pipeline.get()), 0, 1,
                            &slot.set, 0, nullptr);
    // Rounded up so a partial block of 8 pixels is still covered: 1366 x 768 gives 171 x 96
    // groups, where plain division would give 170 and miss the last 6 columns.
    vkCmdDispatch(cmd, (r.depthTarget.width + 7) / 8, (r.depthTarget.height + 7) / 8, 1);
    // The fence only tells the CPU that the dispatch is over; this barrier makes its writes
    // visible to the host reads in Collect.
    VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    toHost.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0,
                         nullptr, 0, nullptr);
    slot.frame = r.framesSubmitted + 1;
    slot.grid = grid;
}

bool VirtualShadowPageRequests::Collect(RendererCore& r, const VsmPageGrid& grid) {
    // On a false return `latest` may still hold the words of an earlier call, so users have to go
    // by latestValid.
    latestValid = false;
    requestedPerLevel.fill(0);
    if (!pipeline) return false;
    // The previous frame's slot when the device has finished it, else the slot
    // this frame reuses (its fence was waited for).
    const uint32_t previous = (r.frameIndex + kFramesInFlight - 1) % kFramesInFlight;
    const Slot* source = nullptr;
    const Slot& last = slots[previous];
    const Slot& own = slots[r.frameIndex];
    // Example with two frames in flight: a dispatch recorded at framesSubmitted 10 is stamped 11.
    // In the next frame the count is 11 and it matches as `last` if its fence has signaled; one
    // frame later the slot comes round at count 12 and matches as `own`, since 11 + 2 = 12 + 1. A
    // slot that Record skipped fits neither test.
    if (last.frame != 0 && last.frame == r.framesSubmitted && r.frames[previous].fence &&
        r.frames[previous].fence->IsSignaled()) {
        source = &last;
    } else if (own.frame != 0 && own.frame + kFramesInFlight == r.framesSubmitted + 1) {
        source = &own;
    }
    // A grid mismatch does not fall back to the other slot; the result stays false until a
    // dispatch with the new grid can be read.
    if (!source || !SameGrid(source->grid, grid)) return false;
    const uint32_t* words = static_cast<const uint32_t*>(source->requests->Map());
    // The words are packed by the grid's pagesPerTile, not by the maximum: with 64 pages per tile,
    // level 2 starts at word 128. The copy stays intact when Record clears the buffer.
    latest.assign(words, words + size_t(kVSMLevels) * grid.pagesPerTile);
    for (uint32_t level = 0; level < kVSMLevels; ++level) {
        const auto begin = latest.begin() + size_t(level) * grid.pagesPerTile;
        requestedPerLevel[level] =
            uint32_t(std::count_if(begin, begin + grid.pagesPerTile, [](uint32_t w) { return w != 0; }));
    }
    latestValid = true;
    return true;
}

}  // namespace zorv::rhi
