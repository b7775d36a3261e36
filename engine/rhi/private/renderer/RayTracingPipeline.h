#pragma once
// What every ray-traced pass builds its trace from: shader stages in group
// order become a pipeline on a given layout, the group handles a shader
// binding table with aligned regions, binding lists the set layouts and the
// pools their sets come from. Failures return null or false with one log line.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"

namespace zorv::rhi::vulkan {
class VulkanDevice;
}

namespace zorv::rhi::detail {

// One stage and its group, in pipeline order: ray generation, then the misses, then the closest hits.
struct RayTracingShader {
    BuiltinShader shader;
    VkShaderStageFlagBits stage;
};

// The pipeline over the stages, one general group per ray-generation or miss
// stage and one triangles group per closest hit; the recursion depth is capped
// at the device's. The modules live only around the create. Null on failure:
// a failed create leaves its cause in `result` for the caller's log line; a
// missing module or device leaves VK_SUCCESS there (nothing to report).
VkPipeline CreateRayTracingPipeline(vulkan::VulkanDevice* vk, VkPipelineLayout layout,
                                    std::span<const RayTracingShader> shaders, uint32_t recursionDepth,
                                    VkResult& result);
inline VkPipeline CreateRayTracingPipeline(vulkan::VulkanDevice* vk, VkPipelineLayout layout,
                                           std::initializer_list<RayTracingShader> shaders, uint32_t recursionDepth,
                                           VkResult& result) {
    return CreateRayTracingPipeline(vk, layout, std::span<const RayTracingShader>(shaders.begin(), shaders.size()),
                                    recursionDepth, result);
}

// Region sizes of a table: every handle on the handle alignment, every region
// start on the base alignment.
struct SbtLayout {
    uint32_t handleStride = 0;
    uint64_t raygenSize = 0;
    uint64_t missSize = 0;
    uint64_t hitSize = 0;
    uint64_t total = 0;
};
SbtLayout ComputeSbtLayout(uint32_t handleSize, uint32_t handleAlignment, uint32_t baseAlignment, uint32_t missCount,
                           uint32_t hitCount);

// A table and the three regions a trace passes (no callable region).
struct ShaderBindingTable {
    std::unique_ptr<IRHIBuffer> buffer;
    VkStridedDeviceAddressRegionKHR raygen{};
    VkStridedDeviceAddressRegionKHR miss{};
    VkStridedDeviceAddressRegionKHR hit{};
    uint32_t handleStride = 0;
    uint64_t bytes = 0;  // the regions' total
};

// The pipeline's group handles laid out for the stages it was made from;
// false (logged under `owner`) when the handles cannot be read or the buffer
// cannot be made, and `out` is then empty.
bool BuildShaderBindingTable(vulkan::VulkanDevice* vk, IRHIDevice* device, VkPipeline pipeline,
                             std::span<const RayTracingShader> shaders, const char* owner, ShaderBindingTable& out);
// One launch of width x height rays through the table.
void TraceRays(vulkan::VulkanDevice* vk, VkCommandBuffer cmd, const ShaderBindingTable& sbt, uint32_t width,
               uint32_t height);

// A layout over the sets (in set order) with one push range; null on failure (logged under `owner`).
VkPipelineLayout CreatePipelineLayout(vulkan::VulkanDevice* vk, std::initializer_list<VkDescriptorSetLayout> sets,
                                      VkPushConstantRange push, const char* owner);

using BindingList = std::span<const LayoutBinding>;

// A pool that holds `sets` sets of each binding list, exactly.
struct PoolShare {
    BindingList bindings;
    uint32_t sets = 1;
};
VkDescriptorPool CreateDescriptorPool(vulkan::VulkanDevice* vk, std::initializer_list<PoolShare> shares);
// One set per layout from the pool, in one request; false leaves `out` untouched.
bool AllocateSets(vulkan::VulkanDevice* vk, VkDescriptorPool pool, std::span<const VkDescriptorSetLayout> layouts,
                  VkDescriptorSet* out);

// Binding `binding` of the set: the one acceleration structure.
void WriteAccelerationStructure(vulkan::VulkanDevice* vk, VkDescriptorSet set, uint32_t binding,
                                const VkAccelerationStructureKHR& structure);

}  // namespace zorv::rhi::detail
