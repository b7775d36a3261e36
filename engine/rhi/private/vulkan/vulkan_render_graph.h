#pragma once
// Pipeline barriers derived from declared resource uses. Passes run in the
// order they were added; before each pass the graph records, in one barrier
// command, the layout transitions and memory dependencies the pass needs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

enum class RGAccess : uint8_t {
    None = 0,
    ComputeShaderRead = 1,
    ComputeShaderWrite = 2,
    ComputeShaderReadWrite = 3,
    IndirectArgument = 4,
    VertexBuffer = 5,
    IndexBuffer = 6,
    VertexShaderRead = 7,
    FragmentShaderRead = 8,
    TransferSource = 9,
    TransferDestination = 10,
    ColorAttachment = 11,
    DepthAttachment = 12,
    DepthRead = 13,
    FragmentSampled = 14,
    ComputeSampled = 15,
    DepthSampled = 16,
    Present = 17,
    StorageImage = 18,
    // A swap-chain image just acquired: its first use waits at the stage the
    // acquire semaphore is waited on, so the layout change follows the acquire.
    SwapchainAcquired = 19,
    // Sampled by a compute dispatch and then by the draws after it.
    ComputeAndFragmentSampled = 20,
};

// The stage, access and layout an access stands for (values above 20 act as None).
struct RGAccessInfo {
    VkPipelineStageFlags stages;
    VkAccessFlags access;
    VkImageLayout layout;
    bool write;
};
RGAccessInfo GetAccessInfo(RGAccess access);

struct RGResource {
    std::string name;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkImage image = VK_NULL_HANDLE;
    uint32_t aspectMask = 0;
    uint32_t layout = VK_IMAGE_LAYOUT_UNDEFINED;
    RGAccess access = RGAccess::None;
    bool isImage = false;
};

struct RGUse {
    uint32_t resource = 0;
    RGAccess access = RGAccess::None;
};

struct RGPass {
    std::string name;
    std::vector<RGUse> uses;
    std::function<void(VkCommandBuffer)> execute;
};

// The one barrier command of a pass, as vkCmdPipelineBarrier receives it.
struct RGBarrierBatch {
    VkPipelineStageFlags srcStages = 0;
    VkPipelineStageFlags dstStages = 0;
    bool hasMemoryBarrier = false;
    VkMemoryBarrier memoryBarrier{};
    const std::vector<VkImageMemoryBarrier>* imageBarriers = nullptr;
};

class RenderGraph {
public:
    using BarrierRecorder = std::function<void(VkCommandBuffer, const RGBarrierBatch&)>;

    uint32_t ImportImage(std::string name, VkImage image, uint32_t aspectMask, uint32_t currentLayout,
                         RGAccess currentAccess);
    uint32_t ImportBuffer(std::string name, VkBuffer buffer, RGAccess currentAccess);
    void AddPass(std::string name, std::vector<RGUse> uses, std::function<void(VkCommandBuffer)> execute);
    void Execute(VkCommandBuffer cmd);
    // Execute with the barrier command going to a recorder instead of Vulkan.
    void ExecuteWith(VkCommandBuffer cmd, const BarrierRecorder& recorder);
    void Reset();

    const std::vector<RGResource>& Resources() const { return m_resources; }

private:
    std::vector<RGResource> m_resources;
    std::vector<RGPass> m_passes;
};

}  // namespace zorv::rhi::vulkan
