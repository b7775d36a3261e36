#include "rhi/private/renderer/RTReflectionPass.h"

#include <algorithm>
#include <span>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

using detail::AlignUp;
using detail::HasPipelines;
using detail::Module;

constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkPipelineStageFlags kRayStage = VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
constexpr VkShaderStageFlags kRaygen = VK_SHADER_STAGE_RAYGEN_BIT_KHR;
constexpr VkShaderStageFlags kMiss = VK_SHADER_STAGE_MISS_BIT_KHR;
constexpr VkShaderStageFlags kHit = VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
constexpr uint32_t kLightingBinding = 5;




VkBuffer Handle(const IRHIBuffer* b) { return b ? static_cast<const vulkan::VulkanBuffer*>(b)->buffer : VK_NULL_HANDLE; }

}  // namespace

bool RTReflectionPass::CreateTarget(RendererCore& r) {
    if (!r.vk || r.renderWidth == 0 || r.renderHeight == 0) return false;
    detail::DestroyGpuImage(r.vk, image);
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
    spec.width = r.renderWidth;
    spec.height = r.renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    spec.debugName = "RTReflections";
    spec.setObjectName = r.setObjectName;
    if (!detail::CreateGpuImage(r.vk, spec, image)) return false;
    image.width = r.renderWidth;
    image.height = r.renderHeight;
    const VkImage handle = image.image;
    const bool cleared = detail::SubmitOneTime(r.vk, [handle](VkCommandBuffer cmd) {
        detail::RecordClearColorImage(cmd, handle, VkClearColorValue{{0.0f, 0.0f, 0.0f, 0.0f}},
                                      {VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                       VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT});
    });
    if (!cleared) {
        detail::DestroyGpuImage(r.vk, image);
        return false;
    }
    return true;
}

void WriteRTShadeSet0(RendererCore& r, VkDescriptorSet set, VkImageView output, VkSampler sampler) {
    const GpuImage& sky = r.atmosphere->skyViewLut;
    if (!r.vk || !set || !output || !sampler || !r.depthTarget.view || !r.normalGBuffer.view || !sky.view ||
        !r.rayTracing->tlas) {
        return;
    }
    VkWriteDescriptorSetAccelerationStructureKHR asWrite{
        VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR};
    asWrite.accelerationStructureCount = 1;
    asWrite.pAccelerationStructures = &r.rayTracing->tlas;
    const VkDescriptorImageInfo images[4] = {
        {VK_NULL_HANDLE, output, VK_IMAGE_LAYOUT_GENERAL},
        {sampler, r.depthTarget.view, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
        {sampler, r.normalGBuffer.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
        {sampler, sky.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
    };
    std::array<VkWriteDescriptorSet, 5> writes{};
    for (uint32_t i = 0; i < writes.size(); ++i) {
        writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        writes[i].dstSet = set;
        writes[i].dstBinding = i;
        writes[i].descriptorCount = 1;
        writes[i].descriptorType =
            i == 1 ? VK_DESCRIPTOR_TYPE_STORAGE_IMAGE : VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        if (i > 0) writes[i].pImageInfo = &images[i - 1];
    }
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR;
    writes[0].pNext = &asWrite;
    vkUpdateDescriptorSets(r.vk->device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
}

void RTReflectionPass::WriteSet(RendererCore& r) { WriteRTShadeSet0(r, set, image.view, sampler); }

void RTReflectionPass::PublishToLighting(RendererCore& r) {
    if (!r.lightingSet || !image.view || !sampler) return;
    detail::WriteImages(r.vk, r.lightingSet,
                        {{kLightingBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, image.view, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
}

bool RTReflectionPass::CreateSharedSets(RendererCore& r) {
    const VkDevice device = r.vk->device;
    if (!pool) {
        // Per frame slot: the 2 x 569 mesh buffers and the material buffer; plus set 0.
        const VkDescriptorPoolSize sizes[4] = {
            {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kFramesInFlight * (2 * kMeshSlotCount + 1)},
            {VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1},
            {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1},
            {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 3}};
        VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        info.maxSets = 1 + 2 * kFramesInFlight;
        info.poolSizeCount = 4;
        info.pPoolSizes = sizes;
        if (vkCreateDescriptorPool(device, &info, nullptr, &pool) != VK_SUCCESS) {
            pool = VK_NULL_HANDLE;
            core::Log<"Rendering">(LogLevel::Warning, "RT reflections: descriptor pool could not be created");
            return false;
        }
    }
    if (!geometryLayout) {
        geometryLayout = detail::CreateSetLayout(
            r.vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kHit, kMeshSlotCount},
                   {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kHit, kMeshSlotCount}});
    }
    if (!materialLayout) materialLayout = detail::CreateSetLayout(r.vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kHit}});
    if (!geometryLayout || !materialLayout) return false;
    for (uint32_t f = 0; f < kFramesInFlight; ++f) {
        const VkDescriptorSetLayout layouts[2] = {geometryLayout, materialLayout};
        if (shared.geometrySets[f] && shared.materialSets[f]) continue;
        VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        alloc.descriptorPool = pool;
        alloc.descriptorSetCount = 2;
        alloc.pSetLayouts = layouts;
        VkDescriptorSet sets[2]{};
        if (vkAllocateDescriptorSets(device, &alloc, sets) != VK_SUCCESS) {
            core::Log<"Rendering">(LogLevel::Warning, "RT reflections: hit-shader sets could not be allocated");
            return false;
        }
        shared.geometrySets[f] = sets[0];
        shared.materialSets[f] = sets[1];
        shared.geometryWritten[f] = ~0ull;
        const IRHIBuffer* materials = r.rayTracing->rtInstanceMaterialBuffers[f].get();
        if (!materials) return false;
        const VkDescriptorBufferInfo info{Handle(materials), 0, VK_WHOLE_SIZE};
        VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        w.dstSet = shared.materialSets[f];
        w.descriptorCount = 1;
        w.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        w.pBufferInfo = &info;
        vkUpdateDescriptorSets(device, 1, &w, 0, nullptr);
    }
    return true;
}

bool RTReflectionPass::PrepareSharedSets(RendererCore& r) {
    const uint32_t f = r.frameIndex;
    if (!shared.geometrySets[f] || !shared.materialSets[f]) return false;
    // This slot's previous frame has finished, so its geometry set may be rewritten.
    return shared.geometryWritten[f] == r.rayTracing->meshGeneration || WriteGeometrySet(r, f);
}

bool RTReflectionPass::WriteGeometrySet(RendererCore& r, uint32_t frame) {
    // Every element must be valid (no partial binding): slots without a bottom
    // level borrow the first traced slot's buffers, which no instance reads.
    uint32_t first = kMeshSlotCount;
    for (uint32_t i = 0; i < kMeshSlotCount && first == kMeshSlotCount; ++i) {
        if (r.rayTracing->HasBLAS(i) && r.meshes[i].vertexBuffer && r.meshes[i].indexBuffer) first = i;
    }
    if (first == kMeshSlotCount) return false;
    std::vector<VkDescriptorBufferInfo> infos(2 * kMeshSlotCount);
    for (uint32_t i = 0; i < kMeshSlotCount; ++i) {
        const bool own = r.rayTracing->HasBLAS(i) && r.meshes[i].vertexBuffer && r.meshes[i].indexBuffer;
        const MeshSlot& slot = r.meshes[own ? i : first];
        infos[i] = {Handle(slot.indexBuffer.get()), 0, VK_WHOLE_SIZE};
        infos[kMeshSlotCount + i] = {Handle(slot.vertexBuffer.get()), 0, VK_WHOLE_SIZE};
    }
    VkWriteDescriptorSet writes[2]{};
    for (uint32_t b = 0; b < 2; ++b) {
        writes[b].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        writes[b].dstSet = shared.geometrySets[frame];
        writes[b].dstBinding = b;
        writes[b].descriptorCount = kMeshSlotCount;
        writes[b].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        writes[b].pBufferInfo = infos.data() + size_t(b) * kMeshSlotCount;
    }
    vkUpdateDescriptorSets(r.vk->device, 2, writes, 0, nullptr);
    shared.geometryWritten[frame] = r.rayTracing->meshGeneration;
    return true;
}

bool CreateRTShadePipeline(RendererCore& r, VkPipelineLayout layout, std::span<const RTShadeGroup> groupList,
                           uint32_t recursionDepth, RTShadePipeline& p, VkResult& result) {
    const VkDevice device = r.vk->device;
    const uint32_t count = static_cast<uint32_t>(groupList.size());
    std::vector<VkShaderModule> modules(count, VK_NULL_HANDLE);
    bool modulesMade = true;
    for (uint32_t i = 0; i < count; ++i) {
        modules[i] = Module(device, groupList[i].shader);
        modulesMade = modulesMade && modules[i];
    }
    result = VK_ERROR_INITIALIZATION_FAILED;
    if (modulesMade) {
        std::vector<VkPipelineShaderStageCreateInfo> stages(count);
        std::vector<VkRayTracingShaderGroupCreateInfoKHR> groups(count);
        for (uint32_t i = 0; i < count; ++i) {
            const bool hit = groupList[i].stage == VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
            stages[i] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, groupList[i].stage, modules[i],
                         "main", nullptr};
            groups[i] = {VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR};
            groups[i].type = hit ? VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR
                                 : VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR;
            groups[i].generalShader = hit ? VK_SHADER_UNUSED_KHR : i;
            groups[i].closestHitShader = hit ? i : VK_SHADER_UNUSED_KHR;
            groups[i].anyHitShader = VK_SHADER_UNUSED_KHR;
            groups[i].intersectionShader = VK_SHADER_UNUSED_KHR;
        }
        VkRayTracingPipelineCreateInfoKHR info{VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR};
        info.stageCount = count;
        info.pStages = stages.data();
        info.groupCount = count;
        info.pGroups = groups.data();
        info.maxPipelineRayRecursionDepth = std::min(recursionDepth, std::max(r.vk->caps.maxRayRecursionDepth, 1u));
        info.layout = layout;
        result = r.vk->vkCreateRayTracingPipelinesKHR(device, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &info, nullptr,
                                                      &p.pipeline);
    }
    for (VkShaderModule m : modules) {
        if (m) vkDestroyShaderModule(device, m, nullptr);
    }
    if (!modulesMade) return false;
    if (result != VK_SUCCESS || !p.pipeline) {
        p.pipeline = VK_NULL_HANDLE;
        if (result == VK_SUCCESS) result = VK_ERROR_INITIALIZATION_FAILED;
        return false;
    }

    // One handle per group, each in its own aligned slot: raygen, the misses, the hits.
    const uint32_t handleSize = r.vk->caps.shaderGroupHandleSize;
    const uint32_t baseAlign = std::max(r.vk->caps.shaderGroupBaseAlignment, 1u);
    const uint32_t slot = static_cast<uint32_t>(AlignUp(handleSize, baseAlign));
    std::vector<uint8_t> handles(size_t(handleSize) * count);
    if (r.vk->vkGetRayTracingShaderGroupHandlesKHR(device, p.pipeline, 0, count, handles.size(), handles.data()) !=
        VK_SUCCESS) {
        core::Log<"Rendering">(LogLevel::Warning, "RT pipeline: shader group handles could not be read");
        return false;
    }
    p.sbtBytes = uint64_t(slot) * count;
    p.sbt = r.device->CreateBuffer(BufferUsage::ShaderBindingTable | BufferUsage::DeviceAddress, p.sbtBytes + baseAlign,
                                   nullptr);
    const uint64_t base = p.sbt ? static_cast<const vulkan::VulkanBuffer*>(p.sbt.get())->deviceAddress : 0;
    if (!p.sbt || base == 0) {
        p.sbt.reset();
        core::Log<"Rendering">(LogLevel::Warning, "RT pipeline: shader binding table ({} B) could not be created",
                               p.sbtBytes);
        return false;
    }
    p.sbtAddress = AlignUp(base, baseAlign);
    std::vector<uint8_t> table(size_t(p.sbtBytes), 0);
    for (uint32_t g = 0; g < count; ++g) {
        std::memcpy(table.data() + size_t(g) * slot, handles.data() + size_t(g) * handleSize, handleSize);
    }
    p.sbt->UpdateData(table.data(), table.size(), p.sbtAddress - base);
    p.handleStride = slot;
    p.missCount = 0;
    p.hitCount = 0;
    for (const RTShadeGroup& g : groupList) {
        if (g.stage == VK_SHADER_STAGE_MISS_BIT_KHR) ++p.missCount;
        if (g.stage == VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR) ++p.hitCount;
    }
    return true;
}

void RecordRTShadeBarriers(RendererCore& r, VkCommandBuffer cmd, VkImage output, bool toTrace) {
    VkImageMemoryBarrier barriers[2]{};
    for (auto& b : barriers) {
        b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.subresourceRange = kColor;
    }
    barriers[0].image = output;
    barriers[1].image = r.normalGBuffer.image;
    if (toTrace) {
        // The output becomes writable, the normals readable; the depth was made readable by the frame.
        barriers[0].oldLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        barriers[0].newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barriers[0].srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
        barriers[0].dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
        barriers[1].oldLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        barriers[1].newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        barriers[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        barriers[1].dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        VkMemoryBarrier depthWrites{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        depthWrites.srcAccessMask = VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
        depthWrites.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(cmd,
                             VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                                 VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                             kRayStage | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &depthWrites, 0, nullptr, 2,
                             barriers);
        return;
    }
    barriers[0].oldLayout = VK_IMAGE_LAYOUT_GENERAL;
    barriers[0].newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    barriers[0].srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT;
    barriers[0].dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    barriers[1].oldLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    barriers[1].newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    barriers[1].srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
    barriers[1].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    vkCmdPipelineBarrier(cmd, kRayStage | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0,
                         nullptr, 0, nullptr, 2, barriers);
}

void RecordRTShadeTrace(RendererCore& r, VkCommandBuffer cmd, const RTShadePipeline& p, VkPipelineLayout layout,
                        VkDescriptorSet set0, const RTShadeSets& shared, const RTShadePush& push, uint32_t width,
                        uint32_t height) {
    const uint32_t f = r.frameIndex;
    const VkDescriptorSet sets[5] = {set0, shared.geometrySets[f], r.bindlessRegistry->set, shared.materialSets[f],
                                     r.lightingSet};
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, p.pipeline);
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, layout, 0, 5, sets, 0, nullptr);
    vkCmdPushConstants(cmd, layout, kRaygen | kMiss | kHit, 0, kRTShadePushBytes, &push);
    const uint64_t s = p.handleStride;
    const VkStridedDeviceAddressRegionKHR raygen{p.sbtAddress, s, s};
    const VkStridedDeviceAddressRegionKHR miss{p.sbtAddress + s, s, s * p.missCount};
    const VkStridedDeviceAddressRegionKHR hit{p.sbtAddress + s * (1 + p.missCount), s, s * p.hitCount};
    const VkStridedDeviceAddressRegionKHR callable{};
    r.vk->vkCmdTraceRaysKHR(cmd, &raygen, &miss, &hit, &callable, width, height, 1);
}

RTShadePush MakeRTShadePush(const RendererCore& r, float rayLength, float ior, uint32_t frameCounter) {
    RTShadePush push;
    push.invViewProj = glm::inverse(r.unjitteredViewProj);
    push.cameraPos = glm::vec4(r.cameraPosition, static_cast<float>(frameCounter));
    push.params = glm::vec4(rayLength, kRTReflectionBlend, ior, 0.0f);
    push.sunDirection = glm::vec4(glm::normalize(r.settings.sunDirection), 0.0f);
    push.sunColor = glm::vec4(r.settings.sunColor, r.settings.sunIntensity);
    push.ambientColor = glm::vec4(r.settings.ambientColor, r.settings.ambientIntensity);
    push.reflectionProbeMode = r.probes->ShaderMode();
    for (uint32_t i = 0; i < 4; ++i) push.reflectionProbePositions[i] = r.probes->ShaderProbe(i);
    return push;
}

bool RTReflectionPass::SetupReflections(RendererCore& r) {
    if (reflection.ready) return true;
    if (!r.vk) return false;
    // Prologue: the sampler and the image, cleared to black, before the hardware check.
    if (!sampler) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_LINEAR;
        sampler = detail::CreateSampler(r.vk, s);
    }
    if (!sampler) return false;
    if (!image.image && !CreateTarget(r)) return false;
    if (!HasPipelines(r)) {
        core::Log<"Rendering">(LogLevel::Info, "RT reflections: hardware not available \u2014 env-set stub only");
        return false;
    }
    if (!r.depthTarget.view || !r.normalGBuffer.view || !r.atmosphere->skyViewLut.view || !r.rayTracing->tlas) {
        return false;
    }
    const VkDevice device = r.vk->device;
    if (!setLayout) {
        setLayout = detail::CreateSetLayout(
            r.vk, {{0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, kRaygen | kHit},
                   {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, kRaygen},
                   {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kRaygen},
                   {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kRaygen},
                   {4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kRaygen | kMiss | kHit}});
    }
    if (!setLayout || !CreateSharedSets(r)) return false;
    if (!r.bindlessRegistry || !r.bindlessRegistry->set) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "RT reflections: bindless registry unavailable \u2014 skipping material sampling");
        return false;
    }
    if (!r.lightingSetLayout) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "RT reflections: environment set layout missing \u2014 skipping prefiltered probe sample");
        return false;
    }
    if (!pipelineLayout) {
        const VkDescriptorSetLayout layouts[5] = {setLayout, geometryLayout, r.bindlessRegistry->layout, materialLayout,
                                                  r.lightingSetLayout};
        // The miss shaders share the block's declaration, so the range covers them too.
        const VkPushConstantRange range{kRaygen | kMiss | kHit, 0, kRTShadePushBytes};
        VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        info.setLayoutCount = 5;
        info.pSetLayouts = layouts;
        info.pushConstantRangeCount = 1;
        info.pPushConstantRanges = &range;
        if (vkCreatePipelineLayout(device, &info, nullptr, &pipelineLayout) != VK_SUCCESS) {
            pipelineLayout = VK_NULL_HANDLE;
            core::Log<"Rendering">(LogLevel::Warning, "RT reflections: pipeline layout could not be created");
            return false;
        }
    }
    if (!reflection.pipeline) {
        const RTShadeGroup groups[4] = {{BuiltinShader::RtReflectionRgen, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                                        {BuiltinShader::RtShadeSkyMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                        {BuiltinShader::RtShadeShadowMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                        {BuiltinShader::RtShadeHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}};
        VkResult result = VK_SUCCESS;
        if (!CreateRTShadePipeline(r, pipelineLayout, groups, 2, reflection, result)) {
            if (result != VK_SUCCESS) {
                core::Log<"Rendering">(LogLevel::Warning, "Failed to create RT reflection pipeline ({})",
                                       static_cast<int>(result));
            }
            return false;
        }
    }
    if (!set) {
        VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        alloc.descriptorPool = pool;
        alloc.descriptorSetCount = 1;
        alloc.pSetLayouts = &setLayout;
        if (vkAllocateDescriptorSets(device, &alloc, &set) != VK_SUCCESS) set = VK_NULL_HANDLE;
    }
    if (!set) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate RT reflection descriptor set");
        return false;
    }
    WriteSet(r);
    PublishToLighting(r);
    reflection.ready = true;
    core::Log<"Rendering">(LogLevel::Info, "RT reflections ready ({}x{} RGBA16F; SBT {} B)", image.width, image.height,
                           reflection.sbtBytes);
    return true;
}

bool RTReflectionPass::SetupRefraction(RendererCore& r) {
    if (refraction.ready) return true;
    if (!HasPipelines(r)) return false;
    if (!reflection.ready || !pipelineLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "RT refraction: RT reflections not ready \u2014 skipping");
        return false;
    }
    if (!refraction.pipeline) {
        const RTShadeGroup groups[4] = {{BuiltinShader::RtRefractionRgen, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                                        {BuiltinShader::RtShadeSkyMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                        {BuiltinShader::RtShadeShadowMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                        {BuiltinShader::RtShadeHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}};
        VkResult result = VK_SUCCESS;
        if (!CreateRTShadePipeline(r, pipelineLayout, groups, 2, refraction, result)) {
            if (result != VK_SUCCESS) {
                core::Log<"Rendering">(LogLevel::Warning, "RT refraction: pipeline create failed ({})",
                                       static_cast<int>(result));
            }
            return false;
        }
    }
    refraction.ready = true;
    core::Log<"Rendering">(LogLevel::Info, "RT refraction ready (SBT {} B)", refraction.sbtBytes);
    return true;
}

void RTReflectionPass::Resize(RendererCore& r) {
    if (!sampler) return;
    if (!CreateTarget(r)) {
        // Without the image nothing can be traced; the lighting keeps its last binding.
        reflection.ready = refraction.ready = false;
        return;
    }
    WriteSet(r);
    PublishToLighting(r);
}

int RTReflectionPass::ChosenTrace(const RendererCore& r) const {
    if (refraction.ready && r.settings.rtRefractionEnabled) return 2;
    if (reflection.ready && r.settings.rtReflectionsEnabled) return 1;
    return 0;
}

bool RTReflectionPass::Active(const RendererCore& r) const { return ChosenTrace(r) != 0; }

void RTReflectionPass::Trace(RendererCore& r, VkCommandBuffer cmd, RTShadePipeline& p, const RTShadePush& push) {
    RecordRTShadeBarriers(r, cmd, image.image, true);
    RecordRTShadeTrace(r, cmd, p, pipelineLayout, set, shared, push, image.width, image.height);
    RecordRTShadeBarriers(r, cmd, image.image, false);
    ++p.frameCounter;
}

void RTReflectionPass::Record(RendererCore& r) {
    const int chosen = ChosenTrace(r);
    if (chosen == 0 || !r.vk || !r.vk->vkCmdTraceRaysKHR || !r.normalGBuffer.image || !set) return;
    if (!r.rayTracing->tlas || r.rayTracing->tlasAddress == 0 || r.rayTracing->tlasInstanceCount == 0) return;
    const uint32_t f = r.frameIndex;
    // This slot's previous frame has finished, so its geometry set may be rewritten.
    if (!PrepareSharedSets(r)) return;
    RTShadePipeline& p = chosen == 2 ? refraction : reflection;
    const RTShadePush push = MakeRTShadePush(r, r.settings.rtReflectionsMaxDist,
                                             chosen == 2 ? r.settings.rtRefractionIor : 0.0f, p.frameCounter);
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[f].commandBuffer.get());
    const uint32_t timer = r.BeginGPUTimer(chosen == 2 ? "RTRefraction" : "RTReflections");
    Trace(r, cmd, p, push);
    r.EndGPUTimer(timer);
}

void RTReflectionPass::DestroyPipeline(RendererCore& r, RTShadePipeline& p) {
    if (p.pipeline && r.vk) vkDestroyPipeline(r.vk->device, p.pipeline, nullptr);
    p = RTShadePipeline{};
}

void RTReflectionPass::Destroy(RendererCore& r) {
    DestroyPipeline(r, reflection);
    DestroyPipeline(r, refraction);
    if (!r.vk) return;
    const VkDevice device = r.vk->device;
    if (pipelineLayout) vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
    pipelineLayout = VK_NULL_HANDLE;
    // The sets go back with the pool.
    if (pool) vkDestroyDescriptorPool(device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    set = VK_NULL_HANDLE;
    shared = RTShadeSets{};
    detail::DestroySetLayout(r.vk, setLayout);
    detail::DestroySetLayout(r.vk, geometryLayout);
    detail::DestroySetLayout(r.vk, materialLayout);
    detail::DestroyGpuImage(r.vk, image);
    detail::DestroySampler(r.vk, sampler);
}

}  // namespace zorv::rhi
