/*
 * Turns an ordered list of shader stages into a ray tracing pipeline and its shader binding table,
 * with helpers for the pipeline layout, descriptor pool and sets around them. Pipeline group i is
 * made from stage i alone, and the table builder reads handle i as belonging to stage i, so both
 * must be given the same list in the same order. A layout comes first, then the pipeline, then the
 * table, whose regions TraceRays passes to the launch command. No state is kept between calls, and
 * the raw Vulkan handles returned are the caller's to destroy.
 */
#include "rhi/private/renderer/RayTracingPipeline.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::detail {

using core::LogLevel;

namespace {

uint32_t CountStages(std::span<const RayTracingShader> shaders, VkShaderStageFlagBits stage) {
    return static_cast<uint32_t>(
        std::count_if(shaders.begin(), shaders.end(), [stage](const RayTracingShader& s) { return s.stage == stage; }));
}

}  // namespace

VkPipeline CreateRayTracingPipeline(vulkan::VulkanDevice* vk, VkPipelineLayout layout,
                                    std::span<const RayTracingShader> shaders, uint32_t recursionDepth,
                                    VkResult& result) {
    // Set before the first check, so an early return never leaves the caller's old value in place.
    result = VK_SUCCESS;
    if (!vk || !vk->vkCreateRayTracingPipelinesKHR || !layout || shaders.empty()) return VK_NULL_HANDLE;
    const VkDevice device = vk->device;
    const uint32_t count = static_cast<uint32_t>(shaders.size());
    std::vector<VkShaderModule> modules(count, VK_NULL_HANDLE);
    bool modulesMade = true;
    for (uint32_t i = 0; i < count; ++i) {
        modules[i] = Module(device, shaders[i].shader);
        // The loop goes on after a failed module; the null entries it leaves are skipped by the
        // cleanup below.
        modulesMade = modulesMade && modules[i];
    }
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (modulesMade) {
        std::vector<VkPipelineShaderStageCreateInfo> stages(count);
        std::vector<VkRayTracingShaderGroupCreateInfoKHR> groups(count);
        for (uint32_t i = 0; i < count; ++i) {
            stages[i] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, shaders[i].stage, modules[i],
                         "main", nullptr};
            const bool hitGroup = shaders[i].stage == VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
            VkRayTracingShaderGroupCreateInfoKHR& g = groups[i];
            g.sType = VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR;
            g.type = hitGroup ? VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR
                              : VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR;
            // Shader fields are indices into the stage array, where 0 is a real stage, so a field
            // that does not apply needs VK_SHADER_UNUSED_KHR. For the list ray generation, miss,
            // closest hit, group 2 has closestHitShader 2 and the other three unused.
            g.generalShader = hitGroup ? VK_SHADER_UNUSED_KHR : i;
            g.closestHitShader = hitGroup ? i : VK_SHADER_UNUSED_KHR;
            g.anyHitShader = VK_SHADER_UNUSED_KHR;
            g.intersectionShader = VK_SHADER_UNUSED_KHR;
        }
        VkRayTracingPipelineCreateInfoKHR info{VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR};
        info.stageCount = count;
        info.pStages = stages.data();
        info.groupCount = count;
        info.pGroups = groups.data();
        // Asking for more than the device limit is invalid. A requested depth of 2 on a device
        // that reports 1 becomes 1, and a reported 0 is treated as 1.
        info.maxPipelineRayRecursionDepth = std::min(recursionDepth, std::max(vk->caps.maxRayRecursionDepth, 1u));
        info.layout = layout;
        result = vk->vkCreateRayTracingPipelinesKHR(device, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &info, nullptr,
                                                    &pipeline);
    }
    // Both paths come through here, so modules made before another one failed are destroyed too.
    // Vulkan no longer needs them once the create call has returned.
    for (VkShaderModule m : modules) {
        if (m) vkDestroyShaderModule(device, m, nullptr);
    }
    if (!modulesMade) return VK_NULL_HANDLE;
    if (result != VK_SUCCESS || !pipeline) {
        // A success code with a null pipeline is turned into an error, so the caller has a cause
        // to report.
        if (result == VK_SUCCESS) result = VK_ERROR_INITIALIZATION_FAILED;
        return VK_NULL_HANDLE;
    }
    return pipeline;
}

// Works on plain numbers, without a device. Handle size 32, handle alignment 32, base alignment
// 64, 3 misses and 1 hit give a stride of 32, then 64 bytes for ray generation, 96 rounded to 128
// for the misses, 32 rounded to 64 for the hit, and 256 in total.
SbtLayout ComputeSbtLayout(uint32_t handleSize, uint32_t handleAlignment, uint32_t baseAlignment, uint32_t missCount,
                           uint32_t hitCount) {
    SbtLayout l;
    l.handleStride = static_cast<uint32_t>(AlignUp(handleSize, handleAlignment));
    // Room for exactly one ray-generation record, whatever the stage list holds.
    l.raygenSize = AlignUp(l.handleStride, baseAlignment);
    // Widened before multiplying so the product is taken in 64 bits. A count of 0 gives an empty
    // region, and the next one then starts at the same offset.
    l.missSize = AlignUp(uint64_t(missCount) * l.handleStride, baseAlignment);
    l.hitSize = AlignUp(uint64_t(hitCount) * l.handleStride, baseAlignment);
    l.total = l.raygenSize + l.missSize + l.hitSize;
    return l;
}

// Expects the list the pipeline was made from, with a single ray-generation stage. The table is
// assembled in CPU memory first and then uploaded in one write.
bool BuildShaderBindingTable(vulkan::VulkanDevice* vk, IRHIDevice* device, VkPipeline pipeline,
                             std::span<const RayTracingShader> shaders, const char* owner, ShaderBindingTable& out) {
    out = ShaderBindingTable{};
    if (!vk || !device || !pipeline || !vk->vkGetRayTracingShaderGroupHandlesKHR) return false;
    const uint32_t count = static_cast<uint32_t>(shaders.size());
    const uint32_t missCount = CountStages(shaders, VK_SHADER_STAGE_MISS_BIT_KHR);
    const uint32_t hitCount = CountStages(shaders, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR);
    const uint32_t handleSize = vk->caps.shaderGroupHandleSize;
    // An alignment reported as 0 is raised to 1 before it is used for rounding.
    const uint32_t baseAlign = std::max(vk->caps.shaderGroupBaseAlignment, 1u);
    const SbtLayout layout = ComputeSbtLayout(handleSize, std::max(vk->caps.shaderGroupHandleAlignment, 1u), baseAlign,
                                              missCount, hitCount);
    // Vulkan returns the handles tightly packed in group order, handleSize apart; the table spaces
    // them by handleStride, which can be larger.
    std::vector<uint8_t> handles(size_t(handleSize) * count);
    if (vk->vkGetRayTracingShaderGroupHandlesKHR(vk->device, pipeline, 0, count, handles.size(), handles.data()) !=
        VK_SUCCESS) {
        core::Log<"Rendering">(LogLevel::Warning, "{}: shader group handles could not be read", owner);
        return false;
    }
    // One alignment of slack so the table can start on the required boundary.
    auto buffer = device->CreateBuffer(BufferUsage::ShaderBindingTable | BufferUsage::DeviceAddress,
                                       layout.total + baseAlign, nullptr);
    // A zero device address counts as failure, because the trace regions are given as addresses.
    const uint64_t base = buffer ? static_cast<const vulkan::VulkanBuffer*>(buffer.get())->deviceAddress : 0;
    if (!buffer || base == 0) {
        core::Log<"Rendering">(LogLevel::Warning, "{}: shader binding table ({} B) could not be created", owner,
                               layout.total);
        return false;
    }
    // The buffer's own address need not meet the base alignment. With base 1000 and alignment 64
    // the table starts at 1024, 24 bytes in, and such a shift is always smaller than the slack
    // added to the buffer size.
    const uint64_t start = AlignUp(base, baseAlign);
    const uint64_t missStart = layout.raygenSize;
    const uint64_t hitStart = layout.raygenSize + layout.missSize;
    std::vector<uint8_t> table(size_t(layout.total), 0);
    uint32_t misses = 0;
    uint32_t hits = 0;
    for (uint32_t g = 0; g < count; ++g) {
        // Stays 0 for the ray-generation stage, whose region opens the table.
        uint64_t offset = 0;
        if (shaders[g].stage == VK_SHADER_STAGE_MISS_BIT_KHR) {
            // Misses and hits are numbered separately, in list order, so the second miss stage
            // becomes miss record 1 wherever it stands in the list.
            offset = missStart + uint64_t(misses++) * layout.handleStride;
        } else if (shaders[g].stage == VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR) {
            offset = hitStart + uint64_t(hits++) * layout.handleStride;
        }
        // Copies the handle only; any padding up to the stride keeps the zeros the table was
        // filled with.
        std::memcpy(table.data() + offset, handles.data() + size_t(g) * handleSize, handleSize);
    }
    // The same shift as in the addresses, so byte 0 of the table lies at start.
    buffer->UpdateData(table.data(), table.size(), start - base);
    const uint64_t stride = layout.handleStride;
    out.buffer = std::move(buffer);
    // Vulkan requires the ray-generation region's size to equal its stride, so the padded
    // raygenSize is not used here.
    out.raygen = {start, stride, stride};
    // The size covers the records without the padding behind them; with no miss stages it is 0.
    out.miss = {start + missStart, stride, stride * missCount};
    out.hit = {start + hitStart, stride, stride * hitCount};
    out.handleStride = layout.handleStride;
    out.bytes = layout.total;
    return true;
}

// Checks nothing: the caller must have a built table and must already have bound the pipeline and
// its descriptor sets on this command buffer. The table's buffer has to live until the GPU has
// finished the launch.
void TraceRays(vulkan::VulkanDevice* vk, VkCommandBuffer cmd, const ShaderBindingTable& sbt, uint32_t width,
               uint32_t height) {
    const VkStridedDeviceAddressRegionKHR callable{};
    vk->vkCmdTraceRaysKHR(cmd, &sbt.raygen, &sbt.miss, &sbt.hit, &callable, width, height, 1);
}

VkPipelineLayout CreatePipelineLayout(vulkan::VulkanDevice* vk, std::initializer_list<VkDescriptorSetLayout> sets,
                                      VkPushConstantRange push, const char* owner) {
    if (!vk) return VK_NULL_HANDLE;
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = static_cast<uint32_t>(sets.size());
    // Position in the list is the set number shaders use: the first layout is set 0.
    info.pSetLayouts = sets.begin();
    // The range is always declared, and Vulkan rejects a range of size 0, so push must cover some
    // bytes.
    info.pushConstantRangeCount = 1;
    info.pPushConstantRanges = &push;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    if (vkCreatePipelineLayout(vk->device, &info, nullptr, &layout) != VK_SUCCESS) {
        core::Log<"Rendering">(LogLevel::Warning, "{}: pipeline layout could not be created", owner);
        return VK_NULL_HANDLE;
    }
    return layout;
}

VkDescriptorPool CreateDescriptorPool(vulkan::VulkanDevice* vk, std::initializer_list<PoolShare> shares) {
    if (!vk) return VK_NULL_HANDLE;
    // Adds up bindings of the same type across the shares. Two sets with 3 storage buffers each
    // plus one set with 1 give 7 storage buffers and a maxSets of 3.
    std::map<VkDescriptorType, uint32_t> counts;
    uint32_t maxSets = 0;
    for (const PoolShare& share : shares) {
        maxSets += share.sets;
        for (const LayoutBinding& b : share.bindings) counts[b.type] += b.count * share.sets;
    }
    std::vector<VkDescriptorPoolSize> sizes;
    for (const auto& [type, count] : counts) sizes.push_back({type, count});
    // No flags are set, so single sets cannot be freed; they go when the pool is reset or
    // destroyed.
    VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    info.maxSets = maxSets;
    info.poolSizeCount = static_cast<uint32_t>(sizes.size());
    info.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vkCreateDescriptorPool(vk->device, &info, nullptr, &pool) != VK_SUCCESS) return VK_NULL_HANDLE;
    return pool;
}

bool AllocateSets(vulkan::VulkanDevice* vk, VkDescriptorPool pool, std::span<const VkDescriptorSetLayout> layouts,
                  VkDescriptorSet* out) {
    if (!vk || !pool || layouts.empty()) return false;
    // Allocating into a temporary keeps the caller's array unchanged on failure. On success out
    // must have room for one handle per layout.
    std::vector<VkDescriptorSet> sets(layouts.size(), VK_NULL_HANDLE);
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.descriptorPool = pool;
    alloc.descriptorSetCount = static_cast<uint32_t>(layouts.size());
    alloc.pSetLayouts = layouts.data();
    if (vkAllocateDescriptorSets(vk->device, &alloc, sets.data()) != VK_SUCCESS) return false;
    std::copy(sets.begin(), sets.end(), out);
    return true;
}

void WriteAccelerationStructure(vulkan::VulkanDevice* vk, VkDescriptorSet set, uint32_t binding,
                                const VkAccelerationStructureKHR& structure) {
    if (!vk || !set || !structure) return;
    VkWriteDescriptorSetAccelerationStructureKHR asWrite{
        VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR};
    asWrite.accelerationStructureCount = 1;
    asWrite.pAccelerationStructures = &structure;
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    // For this descriptor type Vulkan reads the handles from the chained structure, not from the
    // image or buffer pointers, and its count must match descriptorCount.
    write.pNext = &asWrite;
    write.dstSet = set;
    write.dstBinding = binding;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR;
    vkUpdateDescriptorSets(vk->device, 1, &write, 0, nullptr);
}

}  // namespace zorv::rhi::detail
