#pragma once
// The Vulkan implementation of IRHIDevice: instance, chosen GPU, logical
// device and queues, the sixteen frame semaphore pairs shared by the swap
// chain and the renderer, the capability record, extension entry points and
// the staged uploads still in flight. The renderer reads the members directly.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/vulkan/vulkan_device_caps.h"

namespace zorv::rhi::vulkan {

// The most swap-chain images the device can pace.
constexpr uint32_t kSyncSlotCount = 16;

// A one-time upload whose staging resources are freed once its fence signals.
struct PendingUpload {
    VkCommandPool pool = VK_NULL_HANDLE;
    VkBuffer stagingBuffer = VK_NULL_HANDLE;
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
};

class VulkanDevice final : public IRHIDevice {
public:
    VulkanDevice() = default;
    ~VulkanDevice() override;
    VulkanDevice(const VulkanDevice&) = delete;
    VulkanDevice& operator=(const VulkanDevice&) = delete;

    bool Initialize();

    std::unique_ptr<IRHISwapchain> CreateSwapchain(const WindowSurface& window, uint32_t width,
                                                   uint32_t height) override;
    std::unique_ptr<IRHIBuffer> CreateBuffer(uint32_t usage, uint64_t size, const void* initialData) override;
    std::unique_ptr<IRHIShaderModule> CreateShaderModule(uint32_t stage, const uint32_t* code,
                                                         uint64_t codeSizeBytes) override;
    std::unique_ptr<IRHIPipeline> CreateGraphicsPipeline(const GraphicsPipelineDesc& desc) override;
    std::unique_ptr<IRHIPipeline> CreateComputePipeline(const ComputePipelineDesc& desc) override;
    std::unique_ptr<IRHIAccelerationStructure> CreateBottomLevelAccelerationStructure(
        const std::vector<AccelerationStructureGeometry>& geometries,
        AccelerationStructureFailure* failure = nullptr) override;
    std::unique_ptr<IRHIAccelerationStructure> CreateEmptyTopLevelAccelerationStructure(
        uint32_t maxInstances, AccelerationStructureFailure* failure = nullptr) override;
    std::unique_ptr<IRHICommandBuffer> CreateCommandBuffer() override;
    std::unique_ptr<IRHIFence> CreateFence(bool signaled) override;
    void WaitIdle() override;
    void Submit(IRHICommandBuffer* commandBuffer, IRHIFence* fence) override;

    void QueuePendingUpload(const PendingUpload& upload);
    void RetirePendingUploads(bool waitAll);

    // Records through the callable and runs the work to completion on the
    // graphics queue; true when the submit and the wait both succeeded.
    bool ExecuteImmediate(const std::function<void(VkCommandBuffer)>& record);

    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT debugMessenger = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    std::string physicalDeviceName;  // as the driver names it
    VkDevice device = VK_NULL_HANDLE;
    VkQueue graphicsQueue = VK_NULL_HANDLE;
    VkQueue presentQueue = VK_NULL_HANDLE;
    uint32_t graphicsQueueFamily = 0xFFFFFFFFu;
    VkQueue computeQueue = VK_NULL_HANDLE;
    uint32_t computeQueueFamily = 0xFFFFFFFFu;
    // Off in the engine; when set before Initialize, the instance also loads
    // VK_LAYER_KHRONOS_validation and VK_EXT_debug_utils (tests, debugging).
    bool enableValidation = false;
    // With enableValidation: the layer also checks synchronisation hazards (tests).
    bool enableSynchronizationValidation = false;
    // Set before Initialize: the caps are clamped to what MoltenVK offers.
    bool appleCaps = false;
    // Set before Initialize: the window's instance extensions (WindowSurface); none for a device without one.
    std::vector<const char*> windowInstanceExtensions;
    std::array<VkSemaphore, kSyncSlotCount> imageAvailableSemaphores{};
    std::array<VkSemaphore, kSyncSlotCount> renderFinishedSemaphores{};
    DeviceCaps caps;

    PFN_vkCmdDrawMeshTasksEXT vkCmdDrawMeshTasksEXT = nullptr;
    PFN_vkGetAccelerationStructureBuildSizesKHR vkGetAccelerationStructureBuildSizesKHR = nullptr;
    PFN_vkCreateAccelerationStructureKHR vkCreateAccelerationStructureKHR = nullptr;
    PFN_vkDestroyAccelerationStructureKHR vkDestroyAccelerationStructureKHR = nullptr;
    PFN_vkCmdBuildAccelerationStructuresKHR vkCmdBuildAccelerationStructuresKHR = nullptr;
    PFN_vkGetAccelerationStructureDeviceAddressKHR vkGetAccelerationStructureDeviceAddressKHR = nullptr;
    PFN_vkCreateRayTracingPipelinesKHR vkCreateRayTracingPipelinesKHR = nullptr;
    PFN_vkGetRayTracingShaderGroupHandlesKHR vkGetRayTracingShaderGroupHandlesKHR = nullptr;
    PFN_vkCmdTraceRaysKHR vkCmdTraceRaysKHR = nullptr;

    std::vector<PendingUpload> pendingUploads;

private:
    bool CreateInstance();
    bool PickPhysicalDevice();
    bool CreateLogicalDevice();
    bool CreateSyncObjects();
    void LoadExtensionEntryPoints();
    void DestroyPendingUpload(const PendingUpload& upload);
};

// Creates and initialises the device; empty on failure (already logged).
std::unique_ptr<IRHIDevice> CreateVulkanDevice();

}  // namespace zorv::rhi::vulkan
