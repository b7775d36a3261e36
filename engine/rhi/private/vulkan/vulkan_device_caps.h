#pragma once
// What the chosen GPU can do, and the pure rules that pick the GPU, its queue
// families, its capability record and the device extensions to enable. Kept
// apart from the device so they can be checked with made-up GPUs.

#include <cstdint>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

struct DeviceCaps {
    bool bindless = false;
    bool descriptorBindingPartiallyBound = false;
    bool descriptorBindingSampledImageUpdateAfterBind = false;
    bool descriptorBindingStorageBufferUpdateAfterBind = false;
    bool runtimeDescriptorArray = false;
    bool shaderSampledImageArrayNonUniformIndexing = false;
    bool shaderStorageBufferArrayNonUniformIndexing = false;
    bool meshShader = false;
    bool taskShader = false;
    bool bufferDeviceAddress = false;
    bool fillModeNonSolid = false;
    bool samplerAnisotropy = false;
    float maxSamplerAnisotropy = 1.0f;
    bool multiDrawIndirect = false;
    bool textureCompressionBC = false;
    bool textureCompressionASTC = false;
    bool textureCompressionETC2 = false;
    bool drawIndirectCount = false;
    bool sparseResidency = false;
    // Acceleration structures, built on the device; ray queries and the
    // ray-tracing pipeline each need them.
    bool accelStruct = false;
    bool rayQuery = false;
    bool rayTracing = false;
    bool asyncCompute = false;
    bool fragmentShadingRate = false;
    uint32_t shadingRateTexelWidth = 0;
    uint32_t shadingRateTexelHeight = 0;
    uint32_t bindlessSlots = 0;
    uint32_t maxPerStageDescriptorSampledImages = 0;
    uint32_t shaderGroupHandleSize = 0;
    uint32_t shaderGroupBaseAlignment = 0;
    uint32_t shaderGroupHandleAlignment = 0;
    uint32_t maxRayRecursionDepth = 0;
    // Push-constant ranges never exceed this (128 is the least Vulkan guarantees).
    uint32_t maxPushConstantsSize = 128;
    // Largest 2D image side; cooked textures above it are refused (4096 is the least Vulkan guarantees).
    uint32_t maxImageDimension2D = 4096;
};

constexpr uint32_t kMaxBindlessSlots = 4096;

struct PhysicalDeviceCandidate {
    std::string name;
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    uint32_t apiVersion = 0;
    bool hasGraphicsQueue = false;
};

// Index of the GPU to use, or -1 (logged). Discrete beats integrated beats the
// first other/virtual/CPU device; the last discrete or integrated one wins.
int PickPhysicalDeviceIndex(const std::vector<PhysicalDeviceCandidate>& candidates);

struct QueueFamilyChoice {
    uint32_t graphics = 0xFFFFFFFFu;
    uint32_t compute = 0xFFFFFFFFu;  // a family with compute and without graphics
};
QueueFamilyChoice ChooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families);

// Everything CreateLogicalDevice reads from the GPU before it sets the caps.
struct DeviceProbe {
    DeviceProbe() {
        features12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES;
        rayTracingProperties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR;
    }

    VkPhysicalDeviceFeatures features{};
    VkPhysicalDeviceVulkan12Features features12{};
    bool meshShaderFeature = false;
    bool taskShaderFeature = false;
    bool accelerationStructureFeature = false;
    bool rayQueryFeature = false;
    bool rayTracingPipelineFeature = false;
    bool attachmentFragmentShadingRateFeature = false;
    VkExtent2D maxShadingRateTexelSize{0, 0};
    VkPhysicalDeviceLimits limits{};
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR rayTracingProperties{};
    std::vector<std::string> extensions;
    bool graphicsFamilySparseBinding = false;
    bool appleCaps = false;  // the "--apple-caps" flag
};

bool HasExtension(const std::vector<std::string>& extensions, const char* name);

// The capability record, with the first device-caps line and the
// "--apple-caps" line logged as they come.
DeviceCaps ComputeDeviceCaps(const DeviceProbe& probe);

// Device extensions to enable for these caps, in enabling order.
std::vector<const char*> DeviceExtensionsFor(const DeviceCaps& caps);

}  // namespace zorv::rhi::vulkan
