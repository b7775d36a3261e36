#pragma once
// The runtime virtual texture on the device: the RGBA8 atlas of page slots
// and the compute fill that produces a page into its slot, the sampled side
// the terrain reads (atlas view, sampler, page-table image with its mapped
// staging buffer, set 2 of the terrain pipeline) and the feedback target the
// terrain writes page requests into, copied each frame into a two-entry
// host-visible ring. Made once at start-up; the feedback target grows with
// the render extent and never shrinks.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/VirtualTextureSystem.h"

namespace zorv::rhi {

namespace vulkan {
class VulkanDevice;
struct StagingBuffer;
}  // namespace vulkan

class RVTContext;

// A page that became resident and the slot its texels go to.
struct RVTPageFill {
    PageRequest page;
    uint32_t slot = 0;
};

// The fill shader's push block.
struct RVTFillPushConstants {
    uint32_t pageX = 0;
    uint32_t pageY = 0;
    uint32_t atlasSlotX = 0;
    uint32_t atlasSlotY = 0;
    uint32_t pageSize = 128;
    uint32_t mipLevel = 0;
    uint32_t pageTableDim = 256;
    uint32_t pad = 0;
};
static_assert(sizeof(RVTFillPushConstants) == 32);

class RVTGpu {
public:
    RVTGpu();
    ~RVTGpu();

    // The atlas and its fill pipeline; false (logged) leaves the virtual texture on the CPU only.
    bool CreateAtlas(RendererCore& r, const RVTContext& context);
    // The fill pipeline from the current fill shader (start-up and hot reload); a failure keeps the old one.
    bool CreateFillPipeline(RendererCore& r);
    // Sampled view, sampler, page table and the terrain's set; false (logged) when any part failed.
    bool CreateSamplerSide(RendererCore& r, const RVTContext& context);
    // The feedback target at the render extent and its ring; false (logged) on failure.
    bool CreateFeedback(RendererCore& r);
    // Re-made only when the render extent outgrew it. The device must be idle.
    void GrowFeedback(RendererCore& r);
    // Everything, in reverse order; safe to call twice.
    void Destroy();

    // The splat map the fill blends; null view or sampler keeps the one there was.
    void SetSplatSource(VkImageView view, VkSampler sampler);
    // Produces every page of one cycle in one submission that waits for the queue.
    bool Fill(const std::vector<RVTPageFill>& fills, uint32_t pageSize, uint32_t pageTableDim);
    // Copies the CPU table into the page-table image (one submission, waited for).
    bool UploadPageTable(const RVTContext& context);
    // After the terrain drew into the feedback target of frame slot f: the copy into ring entry f.
    void RecordFeedbackCopy(VkCommandBuffer cmd, uint32_t frameSlot, uint32_t renderWidth, uint32_t renderHeight);
    // Before the first rendering into the feedback target after it was made.
    void RecordFeedbackFirstUse(VkCommandBuffer cmd);

    bool HasAtlas() const { return atlas.image != VK_NULL_HANDLE && fillPipeline != nullptr && fillSet; }
    bool HasSamplerSide() const { return sampleSet != VK_NULL_HANDLE; }
    bool HasFeedback() const { return feedback.view != VK_NULL_HANDLE; }
    VkDescriptorSetLayout SampleSetLayout() const { return sampleSetLayout; }
    VkDescriptorSet SampleSet() const { return sampleSet; }
    VkImageView FeedbackView() const { return feedback.view; }
    uint32_t FeedbackWidth() const { return feedbackWidth; }
    uint32_t FeedbackHeight() const { return feedbackHeight; }
    VkImage AtlasImage() const { return atlas.image; }
    uint32_t AtlasSize() const { return atlasSize; }
    // Texels of a rectangle of the atlas or the page table as the device holds them, little-endian
    // RGBA8 words row by row (one waited submission); false when it lies outside or the copy failed.
    enum class Image { Atlas, PageTable };
    bool ReadBack(Image which, uint32_t x, uint32_t y, uint32_t width, uint32_t height, std::vector<uint32_t>& out);
    // The mapped words of ring entry f (null without the feedback side).
    uint32_t* RingWords(uint32_t frameSlot) const;
    uint64_t RingBytes() const { return ringBytes; }

private:
    bool CreateFeedbackSized(RendererCore& r, uint32_t width, uint32_t height);
    void DestroyFeedback();
    void DestroySamplerSide();
    void DestroyAtlas();

    vulkan::VulkanDevice* vk = nullptr;
    RendererCore* owner = nullptr;
    uint32_t atlasSize = 0;

    GpuImage atlas;  // storage view in `view`, kept in the general layout
    VkDescriptorSetLayout fillSetLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> fillPipeline;
    VkDescriptorSet fillSet = VK_NULL_HANDLE;
    VkImageView splatView = VK_NULL_HANDLE;
    VkSampler splatSampler = VK_NULL_HANDLE;

    VkImageView atlasSampledView = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    GpuImage pageTable;  // kept in the shader-read-only layout
    std::unique_ptr<vulkan::StagingBuffer> pageTableStaging;
    uint32_t pageTableDim = 0;
    VkDescriptorSetLayout sampleSetLayout = VK_NULL_HANDLE;
    VkDescriptorSet sampleSet = VK_NULL_HANDLE;

    GpuImage feedback;
    uint32_t feedbackWidth = 0;
    uint32_t feedbackHeight = 0;
    bool feedbackLayoutReady = false;
    std::array<std::unique_ptr<vulkan::StagingBuffer>, kFramesInFlight> ring;
    uint64_t ringBytes = 0;
};

}  // namespace zorv::rhi
