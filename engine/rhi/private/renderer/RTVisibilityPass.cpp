#include "rhi/private/renderer/RTVisibilityPass.h"

#include <array>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#include "core/Log.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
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
// A mask nothing has traced into yet lets all light through.
constexpr VkClearColorValue kUnoccluded{{1.0f, 0.0f, 0.0f, 0.0f}};
constexpr detail::ImageUse kMaskRead{VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT};




struct MaskPush {
    glm::mat4 invViewProj;
    glm::vec4 cameraPos;
    glm::vec4 params;
    glm::vec4 sunDirection;
};
static_assert(sizeof(MaskPush) == kRTShadowPushBytes);

}  // namespace

bool RTVisibilityPass::CreateTarget(RendererCore& r, RTMaskFeature& f, const char* name) {
    if (!r.vk || r.renderWidth == 0 || r.renderHeight == 0) return false;
    detail::DestroyGpuImage(r.vk, f.image);
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R8_UNORM;
    spec.width = r.renderWidth;
    spec.height = r.renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    spec.debugName = name;
    spec.setObjectName = r.setObjectName;
    if (!detail::CreateGpuImage(r.vk, spec, f.image)) return false;
    f.image.width = r.renderWidth;
    f.image.height = r.renderHeight;
    const VkImage image = f.image.image;
    const bool cleared = detail::SubmitOneTime(r.vk, [image](VkCommandBuffer cmd) {
        detail::RecordClearColorImage(cmd, image, kUnoccluded, kMaskRead);
    });
    if (!cleared) {
        detail::DestroyGpuImage(r.vk, f.image);
        return false;
    }
    f.maskClean = true;
    return true;
}

void RTVisibilityPass::WriteSet(RendererCore& r, RTMaskFeature& f) {
    if (!r.vk || !f.set || !f.image.view || !f.sampler || !r.depthTarget.view || !r.normalGBuffer.view ||
        !r.rayTracing->tlas) {
        return;
    }
    VkWriteDescriptorSetAccelerationStructureKHR asWrite{
        VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR};
    asWrite.accelerationStructureCount = 1;
    asWrite.pAccelerationStructures = &r.rayTracing->tlas;
    // The AO set reads normals through the G-buffer's own sampler, the shadow set through its own.
    const VkSampler normalSampler = &f == &ao && r.normalGBuffer.sampler ? r.normalGBuffer.sampler : f.sampler;
    const VkDescriptorImageInfo images[3] = {
        {VK_NULL_HANDLE, f.image.view, VK_IMAGE_LAYOUT_GENERAL},
        {f.sampler, r.depthTarget.view, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
        {normalSampler, r.normalGBuffer.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
    };
    std::array<VkWriteDescriptorSet, 4> writes{};
    for (auto& w : writes) {
        w.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        w.dstSet = f.set;
        w.descriptorCount = 1;
    }
    writes[0].dstBinding = 0;
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR;
    writes[0].pNext = &asWrite;
    writes[1].dstBinding = 1;
    writes[1].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    writes[1].pImageInfo = &images[0];
    writes[2].dstBinding = 2;
    writes[2].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    writes[2].pImageInfo = &images[1];
    writes[3].dstBinding = 3;
    writes[3].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    writes[3].pImageInfo = &images[2];
    vkUpdateDescriptorSets(r.vk->device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
}

void RTVisibilityPass::PublishToLighting(RendererCore& r, const RTMaskFeature& f, uint32_t binding) {
    if (!r.lightingSet || !f.image.view || !f.sampler) return;
    detail::WriteImages(r.vk, r.lightingSet,
                        {{binding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, f.image.view, f.sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
}

bool RTVisibilityPass::Setup(RendererCore& r, RTMaskFeature& f, bool ambientOcclusion) {
    const char* label = ambientOcclusion ? "RT AO" : "RT shadows";
    if (f.ready) return true;
    if (!r.vk) return false;
    if (!HasPipelines(r)) {
        if (ambientOcclusion) {
            core::Log<"Rendering">(LogLevel::Info, "RT AO: hardware not available \u2014 composite binding stub only");
        } else {
            core::Log<"Rendering">(LogLevel::Info, "RT shadows: hardware not available \u2014 env-set stub only");
        }
        return false;
    }
    // Prologue: the sampler and the mask, cleared to "nothing occluded, fully lit".
    if (!f.sampler) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_NEAREST;
        f.sampler = detail::CreateSampler(r.vk, s);
    }
    if (!f.sampler) return false;
    if (!f.image.image && !CreateTarget(r, f, ambientOcclusion ? "RTAOMask" : "RTShadowMask")) return false;
    if (!r.depthTarget.view || (!ambientOcclusion && !r.normalGBuffer.view) || !r.rayTracing->tlas) return false;

    const VkDevice device = r.vk->device;
    if (!f.setLayout) {
        f.setLayout = detail::CreateSetLayout(
            r.vk, {{0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                   {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                   {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                   {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_RAYGEN_BIT_KHR}});
    }
    if (!f.setLayout) return false;
    if (!f.pipelineLayout) {
        const VkPushConstantRange range{VK_SHADER_STAGE_RAYGEN_BIT_KHR, 0,
                                        ambientOcclusion ? kRTAOPushBytes : kRTShadowPushBytes};
        VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        info.setLayoutCount = 1;
        info.pSetLayouts = &f.setLayout;
        info.pushConstantRangeCount = 1;
        info.pPushConstantRanges = &range;
        if (vkCreatePipelineLayout(device, &info, nullptr, &f.pipelineLayout) != VK_SUCCESS) {
            f.pipelineLayout = VK_NULL_HANDLE;
            core::Log<"Rendering">(LogLevel::Warning, "{}: pipeline layout could not be created", label);
            return false;
        }
    }

    // Groups: 0 ray generation, 1 miss, 2 triangles hit (closest hit only).
    const VkShaderModule modules[3] = {
        Module(device, ambientOcclusion ? BuiltinShader::RtAoRgen : BuiltinShader::RtShadowRgen),
        Module(device, BuiltinShader::RtVisibilityMiss), Module(device, BuiltinShader::RtVisibilityHit)};
    VkResult result = VK_ERROR_INITIALIZATION_FAILED;
    if (modules[0] && modules[1] && modules[2]) {
        const VkShaderStageFlagBits stageBits[3] = {VK_SHADER_STAGE_RAYGEN_BIT_KHR, VK_SHADER_STAGE_MISS_BIT_KHR,
                                                    VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR};
        VkPipelineShaderStageCreateInfo stages[3]{};
        VkRayTracingShaderGroupCreateInfoKHR groups[3]{};
        for (uint32_t i = 0; i < 3; ++i) {
            stages[i] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, stageBits[i], modules[i],
                         "main", nullptr};
            groups[i].sType = VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR;
            groups[i].type = i == 2 ? VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR
                                    : VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR;
            groups[i].generalShader = i == 2 ? VK_SHADER_UNUSED_KHR : i;
            groups[i].closestHitShader = i == 2 ? 2u : VK_SHADER_UNUSED_KHR;
            groups[i].anyHitShader = VK_SHADER_UNUSED_KHR;
            groups[i].intersectionShader = VK_SHADER_UNUSED_KHR;
        }
        VkRayTracingPipelineCreateInfoKHR info{VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR};
        info.stageCount = 3;
        info.pStages = stages;
        info.groupCount = 3;
        info.pGroups = groups;
        info.maxPipelineRayRecursionDepth = 1;
        info.layout = f.pipelineLayout;
        result = r.vk->vkCreateRayTracingPipelinesKHR(device, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &info, nullptr,
                                                      &f.pipeline);
    }
    for (VkShaderModule m : modules) {
        if (m) vkDestroyShaderModule(device, m, nullptr);
    }
    if (result != VK_SUCCESS || !f.pipeline) {
        f.pipeline = VK_NULL_HANDLE;
        if (ambientOcclusion) {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to create RT AO pipeline ({})", static_cast<int>(result));
        } else {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to create RT shadow pipeline ({})",
                                   static_cast<int>(result));
        }
        return false;
    }

    // Shader binding table: raygen, miss and hit handles, each in its own aligned slot.
    const uint32_t handleSize = r.vk->caps.shaderGroupHandleSize;
    const uint32_t baseAlign = std::max(r.vk->caps.shaderGroupBaseAlignment, 1u);
    const uint32_t slot = static_cast<uint32_t>(AlignUp(handleSize, baseAlign));
    std::vector<uint8_t> handles(size_t(handleSize) * 3);
    if (r.vk->vkGetRayTracingShaderGroupHandlesKHR(device, f.pipeline, 0, 3, handles.size(), handles.data()) !=
        VK_SUCCESS) {
        core::Log<"Rendering">(LogLevel::Warning, "{}: shader group handles could not be read", label);
        return false;
    }
    f.sbtBytes = uint64_t(slot) * 3;
    // One alignment of slack so the table can start on the required boundary.
    f.sbt = r.device->CreateBuffer(BufferUsage::ShaderBindingTable | BufferUsage::DeviceAddress, f.sbtBytes + baseAlign,
                                   nullptr);
    const uint64_t base = f.sbt ? static_cast<const vulkan::VulkanBuffer*>(f.sbt.get())->deviceAddress : 0;
    if (!f.sbt || base == 0) {
        f.sbt.reset();
        core::Log<"Rendering">(LogLevel::Warning, "{}: shader binding table ({} B) could not be created", label,
                               f.sbtBytes);
        return false;
    }
    f.sbtAddress = AlignUp(base, baseAlign);
    std::vector<uint8_t> table(size_t(f.sbtBytes), 0);
    for (uint32_t g = 0; g < 3; ++g) std::memcpy(table.data() + size_t(g) * slot, handles.data() + size_t(g) * handleSize, handleSize);
    f.sbt->UpdateData(table.data(), table.size(), f.sbtAddress - base);
    f.handleStride = slot;

    if (!f.set) f.set = r.AllocateSet(f.setLayout);
    if (!f.set) {
        if (ambientOcclusion) core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate RT AO descriptor set");
        return false;
    }
    WriteSet(r, f);
    PublishToLighting(r, f, ambientOcclusion ? 4u : 6u);
    f.ready = true;
    if (ambientOcclusion) {
        core::Log<"Rendering">(LogLevel::Info, "RT AO ready ({}x{} R8_UNORM; SBT {} B; handleSize {}, baseAlign {})",
                               f.image.width, f.image.height, f.sbtBytes, handleSize, baseAlign);
    } else {
        core::Log<"Rendering">(LogLevel::Info, "RT shadows ready ({}x{} R8_UNORM; SBT {} B)", f.image.width,
                               f.image.height, f.sbtBytes);
    }
    return true;
}

bool RTVisibilityPass::SetupAO(RendererCore& r) { return Setup(r, ao, true); }
bool RTVisibilityPass::SetupShadows(RendererCore& r) { return Setup(r, shadows, false); }

void RTVisibilityPass::Resize(RendererCore& r) {
    const std::pair<RTMaskFeature*, uint32_t> features[] = {{&ao, 4u}, {&shadows, 6u}};
    for (auto [f, binding] : features) {
        if (!f->sampler) continue;
        if (!CreateTarget(r, *f, f == &ao ? "RTAOMask" : "RTShadowMask")) {
            // Without a mask the feature cannot trace; the lighting keeps its last binding.
            f->ready = false;
            continue;
        }
        WriteSet(r, *f);
        PublishToLighting(r, *f, binding);
    }
}

bool RTVisibilityPass::ShadowsActive(const RendererCore& r) const {
    return shadows.ready && r.settings.rtShadowsEnabled;
}

void RTVisibilityPass::ClearToUnoccluded(RendererCore& r, VkCommandBuffer cmd, RTMaskFeature& f) {
    (void)r;
    detail::RecordClearColorImage(cmd, f.image.image, kUnoccluded, kMaskRead, kMaskRead);
    f.maskClean = true;
}

void RTVisibilityPass::Trace(RendererCore& r, VkCommandBuffer cmd, RTMaskFeature& f, const void* push,
                             uint32_t pushBytes) {
    // The mask becomes writable, the normals readable; the depth was made readable by the frame.
    VkImageMemoryBarrier barriers[2]{};
    for (auto& b : barriers) {
        b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.subresourceRange = kColor;
    }
    barriers[0].image = f.image.image;
    barriers[0].oldLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    barriers[0].newLayout = VK_IMAGE_LAYOUT_GENERAL;
    barriers[0].srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
    barriers[0].dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    barriers[1].image = r.normalGBuffer.image;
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
                         kRayStage, 0, 1, &depthWrites, 0, nullptr, 2, barriers);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, f.pipeline);
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, f.pipelineLayout, 0, 1, &f.set, 0, nullptr);
    vkCmdPushConstants(cmd, f.pipelineLayout, VK_SHADER_STAGE_RAYGEN_BIT_KHR, 0, pushBytes, push);
    const uint64_t s = f.handleStride;
    const VkStridedDeviceAddressRegionKHR raygen{f.sbtAddress, s, s};
    const VkStridedDeviceAddressRegionKHR miss{f.sbtAddress + s, s, s};
    const VkStridedDeviceAddressRegionKHR hit{f.sbtAddress + 2 * s, s, s};
    const VkStridedDeviceAddressRegionKHR callable{};
    r.vk->vkCmdTraceRaysKHR(cmd, &raygen, &miss, &hit, &callable, f.image.width, f.image.height, 1);
    for (auto& b : barriers) {
        std::swap(b.oldLayout, b.newLayout);
        std::swap(b.srcAccessMask, b.dstAccessMask);
    }
    barriers[0].srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    barriers[0].dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    barriers[1].srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
    barriers[1].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    vkCmdPipelineBarrier(cmd, kRayStage,
                         VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0,
                         nullptr, 0, nullptr, 2, barriers);
    f.maskClean = false;
    ++f.frameCounter;
}

void RTVisibilityPass::Record(RendererCore& r) {
    if (!r.vk || !r.vk->vkCmdTraceRaysKHR || !r.normalGBuffer.image) return;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    const bool traceable = r.rayTracing->tlas && r.rayTracing->tlasAddress != 0 && r.rayTracing->tlasInstanceCount > 0;
    MaskPush push{};
    push.invViewProj = glm::inverse(r.unjitteredViewProj);
    push.sunDirection = glm::vec4(glm::normalize(r.settings.sunDirection), 0.0f);
    if (ao.ready) {
        if (r.settings.rtaoEnabled && traceable) {
            push.cameraPos = glm::vec4(r.cameraPosition, static_cast<float>(ao.frameCounter));
            push.params = glm::vec4(r.settings.rtaoRadius, kRTMaskBlend, 0.0f, 0.0f);
            const uint32_t timer = r.BeginGPUTimer("RTAO");
            Trace(r, cmd, ao, &push, kRTAOPushBytes);
            r.EndGPUTimer(timer);
        } else if (!r.settings.rtaoEnabled && !ao.maskClean) {
            // The scene always multiplies by this mask: switched off, it must read "unoccluded".
            ClearToUnoccluded(r, cmd, ao);
        }
    }
    if (shadows.ready && r.settings.rtShadowsEnabled && traceable) {
        push.cameraPos = glm::vec4(r.cameraPosition, static_cast<float>(shadows.frameCounter));
        push.params = glm::vec4(r.settings.rtShadowsMaxDist, kRTMaskBlend, 0.0f, 0.0f);
        const uint32_t timer = r.BeginGPUTimer("RTShadows");
        Trace(r, cmd, shadows, &push, kRTShadowPushBytes);
        r.EndGPUTimer(timer);
    }
}

void RTVisibilityPass::DestroyFeature(RendererCore& r, RTMaskFeature& f) {
    if (!r.vk) {
        f = RTMaskFeature{};
        return;
    }
    const VkDevice device = r.vk->device;
    // The set goes back with the renderer's pool.
    f.set = VK_NULL_HANDLE;
    f.sbt.reset();
    if (f.pipeline) vkDestroyPipeline(device, f.pipeline, nullptr);
    if (f.pipelineLayout) vkDestroyPipelineLayout(device, f.pipelineLayout, nullptr);
    f.pipeline = VK_NULL_HANDLE;
    f.pipelineLayout = VK_NULL_HANDLE;
    detail::DestroySetLayout(r.vk, f.setLayout);
    detail::DestroyGpuImage(r.vk, f.image);
    detail::DestroySampler(r.vk, f.sampler);
    f.ready = false;
    f.maskClean = true;
    f.frameCounter = 0;
    f.sbtAddress = 0;
    f.sbtBytes = 0;
}

void RTVisibilityPass::Destroy(RendererCore& r) {
    DestroyFeature(r, ao);
    DestroyFeature(r, shadows);
    // The composite must not keep a view destroyed here.
    (void)r.composite->PublishDebugInputs(r);
}

}  // namespace zorv::rhi
