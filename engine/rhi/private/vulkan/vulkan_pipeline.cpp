/*
 * Builds the Vulkan pipeline objects for drawing, compute and mesh shading, each together with its
 * own pipeline layout. The creating method checks its inputs, makes the layout through
 * CreateLayout, fills the create-info structures, runs the compile hook and then calls the driver.
 * The two methods that make graphics-type pipelines take viewport, blend and attachment-format
 * state from CommonState. Vulkan reads these structures through pointers, so the locals they point
 * to must live until the create call returns. A false result leaves an object that can only be
 * destroyed, and its destructor releases whatever handles it still holds.
 */
#include "rhi/private/vulkan/vulkan_pipeline.h"

#include <algorithm>
#include <array>

#include "core/Log.h"
#include "rhi/PipelineCompileHook.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_conversions.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_shader_module.h"

namespace zorv::rhi::vulkan {
namespace {

constexpr uint32_t kGraphicsPushConstantBytes = 256;
constexpr uint32_t kComputePushConstantBytes = 128;

// The cast is unchecked, so the shader must be a non-null VulkanShaderModule.
VkShaderModule ModuleOf(IRHIShaderModule* shader) { return static_cast<VulkanShaderModule*>(shader)->module; }

VkPipelineShaderStageCreateInfo Stage(VkShaderStageFlagBits stage, IRHIShaderModule* shader) {
    VkPipelineShaderStageCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    info.stage = stage;
    info.module = ModuleOf(shader);
    // Shader modules must therefore export their entry point under this name, whatever the stage.
    info.pName = "main";
    return info;
}

// Everything a dynamic-rendering pipeline shares: one dynamic viewport and
// scissor, one sample, four colour-blend states of which the first n are used.
struct CommonState {
    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    // Making both dynamic lets the viewport state carry counts with no rectangles; the command
    // buffer has to set them before drawing.
    std::array<VkDynamicState, 2> dynamicStates{VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    // Zero-filled, which includes a colour write mask of 0. The creating method must fill these
    // in, or nothing reaches the colour targets.
    std::array<VkPipelineColorBlendAttachmentState, 4> blendAttachments{};
    VkPipelineColorBlendStateCreateInfo blend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    std::array<VkFormat, 4> colorFormats{};
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};

    // Several members point at arrays inside this same object, so it must stay where it was built:
    // a copy would still point into the original. Formats and blend states are filled for four
    // slots, but Vulkan reads only the first n of each.
    CommonState(const uint32_t formats[4], uint32_t depthFormat) {
        viewport.viewportCount = 1;
        viewport.scissorCount = 1;
        multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
        multisample.sampleShadingEnable = VK_FALSE;
        dynamic.dynamicStateCount = static_cast<uint32_t>(dynamicStates.size());
        dynamic.pDynamicStates = dynamicStates.data();
        // Blending and rendering info must agree on the number of colour attachments, so both take
        // it from this one value.
        uint32_t n = CountColorAttachments(formats[0], formats[1], formats[2], formats[3]);
        blend.logicOpEnable = VK_FALSE;
        blend.attachmentCount = n;
        blend.pAttachments = blendAttachments.data();
        for (uint32_t i = 0; i < 4; ++i) colorFormats[i] = ToVkFormat(formats[i]);
        rendering.viewMask = 0;
        rendering.colorAttachmentCount = n;
        rendering.pColorAttachmentFormats = colorFormats.data();
        // A depth format of 0 means no depth attachment, which dynamic rendering expresses as an
        // undefined format.
        rendering.depthAttachmentFormat = depthFormat != 0 ? ToVkFormat(depthFormat) : VK_FORMAT_UNDEFINED;
        rendering.stencilAttachmentFormat = VK_FORMAT_UNDEFINED;
    }
};

// One push-constant range (none when its size is 0) over the given set layouts;
// VK_NULL_HANDLE, with one error line naming the pipeline kind, when it fails.
VkPipelineLayout CreateLayout(VkDevice device, const std::vector<VkDescriptorSetLayout>& setLayouts,
                              VkShaderStageFlags pushStages, uint32_t pushConstantSize, const char* owner) {
    // The range starts at offset 0 and is shared by all the stages given. With size 0 it is still
    // filled in, but the count below keeps Vulkan from reading it.
    VkPushConstantRange push{pushStages, 0, pushConstantSize};
    VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    layoutInfo.setLayoutCount = static_cast<uint32_t>(setLayouts.size());
    layoutInfo.pSetLayouts = setLayouts.data();
    layoutInfo.pushConstantRangeCount = pushConstantSize > 0 ? 1 : 0;
    layoutInfo.pPushConstantRanges = &push;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    const VkResult result = vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout);
    if (result != VK_SUCCESS) {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: vkCreatePipelineLayout failed ({})", owner,
                               static_cast<int>(result));
        return VK_NULL_HANDLE;
    }
    // The caller owns the layout and has to destroy it.
    return layout;
}

}  // namespace

uint32_t CountColorAttachments(uint32_t format0, uint32_t format1, uint32_t format2, uint32_t format3) {
    if (format0 == 0) return 0;
    // Tested from the last slot down, so a gap still counts: formats (A, 0, B, 0) give 3
    // attachments with slot 1 left unused, and (0, B, 0, 0) gives 0.
    if (format3 != 0) return 4;
    if (format2 != 0) return 3;
    return format1 != 0 ? 2 : 1;
}

// A graphics pipeline wanting 256 bytes gets 128 on a device limited to 128, and the full 256 on
// one that allows 4096.
uint32_t PushConstantRangeSize(uint32_t wanted, uint32_t deviceLimit) { return std::min(wanted, deviceLimit); }

// A null device means creation never began. The handles are tested one by one because creation can
// stop after the layout exists but before the pipeline does. The device must outlive this object.
VulkanGraphicsPipeline::~VulkanGraphicsPipeline() {
    if (!device) return;
    if (pipeline) vkDestroyPipeline(device->device, pipeline, nullptr);
    if (layout) vkDestroyPipelineLayout(device->device, layout, nullptr);
}

// The device pointer must not be null; it is read at once and kept for the destructor. Use a fresh
// object for each call, since the handles are assigned without releasing earlier ones.
bool VulkanGraphicsPipeline::Create(VulkanDevice* dev, const GraphicsPipelineDesc& desc) {
    device = dev;
    const DeviceCaps& caps = device->caps;

    // Mesh pipelines: no vertex stage and no vertex input, and only on
    // devices that have the stages.
    const bool meshPipeline = desc.meshShader != nullptr;
    // The first condition that holds supplies the logged reason, and nothing has been created yet
    // at that point. A task shader with no mesh shader, for example, is reported as such even on a
    // device that lacks task shaders.
    const char* refusal = nullptr;
    if (desc.taskShader && !meshPipeline) {
        refusal = "a task shader needs a mesh shader";
    } else if (meshPipeline && desc.vertexShader) {
        refusal = "a mesh pipeline takes no vertex shader";
    } else if (meshPipeline && !caps.meshShader) {
        refusal = "the device has no mesh shaders";
    } else if (desc.taskShader && !caps.taskShader) {
        refusal = "the device has no task shaders";
    }
    if (refusal) {
        core::Log<"Rendering">(core::LogLevel::Error, "Graphics pipeline refused: {}", refusal);
        return false;
    }

    std::vector<VkPipelineShaderStageCreateInfo> stages;
    if (desc.vertexShader) stages.push_back(Stage(VK_SHADER_STAGE_VERTEX_BIT, desc.vertexShader));
    if (desc.taskShader) stages.push_back(Stage(VK_SHADER_STAGE_TASK_BIT_EXT, desc.taskShader));
    if (desc.meshShader) stages.push_back(Stage(VK_SHADER_STAGE_MESH_BIT_EXT, desc.meshShader));
    // Declared outside the block below because the fragment stage keeps pointers to both until the
    // driver call.
    std::vector<VkSpecializationMapEntry> constantEntries;
    VkSpecializationInfo fragmentConstants{};
    if (desc.fragmentShader) {
        stages.push_back(Stage(VK_SHADER_STAGE_FRAGMENT_BIT, desc.fragmentShader));
        // A constant's id is its position in the list, and its offset is that position times four
        // bytes. Three constants get ids 0, 1 and 2 at offsets 0, 4 and 8, with a data size of 12.
        // The values are not copied but read straight from the description.
        for (uint32_t id = 0; id < desc.fragmentConstants.size(); ++id)
            constantEntries.push_back({id, id * static_cast<uint32_t>(sizeof(uint32_t)), sizeof(uint32_t)});
        if (!constantEntries.empty()) {
            fragmentConstants.mapEntryCount = static_cast<uint32_t>(constantEntries.size());
            fragmentConstants.pMapEntries = constantEntries.data();
            fragmentConstants.dataSize = desc.fragmentConstants.size() * sizeof(uint32_t);
            fragmentConstants.pData = desc.fragmentConstants.data();
            // The fragment stage was pushed last, so back() is that stage.
            stages.back().pSpecializationInfo = &fragmentConstants;
        }
    }

    // For a mesh pipeline these descriptions are still built, but the create info below does not
    // refer to them.
    std::vector<VkVertexInputBindingDescription> bindings;
    for (const VertexBindingDesc& b : desc.vertexBindings) {
        bindings.push_back({b.binding, b.stride, b.perInstance ? VK_VERTEX_INPUT_RATE_INSTANCE : VK_VERTEX_INPUT_RATE_VERTEX});
    }
    std::vector<VkVertexInputAttributeDescription> attributes;
    for (const VertexAttributeDesc& a : desc.vertexAttributes) {
        attributes.push_back({a.location, a.binding, ToVkFormat(a.format), a.offset});
    }
    VkPipelineVertexInputStateCreateInfo vertexInput{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(bindings.size());
    vertexInput.pVertexBindingDescriptions = bindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo inputAssembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    inputAssembly.topology = ToVkTopology(desc.topology);
    inputAssembly.primitiveRestartEnable = VK_FALSE;

    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.depthClampEnable = VK_FALSE;
    raster.rasterizerDiscardEnable = VK_FALSE;
    // Line mode needs a device feature, so wireframe falls back to solid fill where that is
    // missing.
    raster.polygonMode = (desc.wireframe && caps.fillModeNonSolid) ? VK_POLYGON_MODE_LINE : VK_POLYGON_MODE_FILL;
    raster.cullMode = ToVkCullMode(desc.cullMode);
    raster.frontFace = ToVkFrontFace(desc.frontFace);
    raster.depthBiasEnable = VK_FALSE;
    // Any other width would need the wide-lines feature.
    raster.lineWidth = 1.0f;

    VkPipelineDepthStencilStateCreateInfo depth{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    depth.depthTestEnable = desc.depthTest;
    depth.depthWriteEnable = desc.depthWrite;
    depth.depthCompareOp = ToVkCompareOp(desc.depthCompare);
    depth.depthBoundsTestEnable = VK_FALSE;
    depth.stencilTestEnable = VK_FALSE;

    CommonState common(desc.colorFormats, desc.depthFormat);
    // All four slots get the same state. Vulkan demands identical blend state across attachments
    // unless the independent-blend feature is enabled.
    for (VkPipelineColorBlendAttachmentState& a : common.blendAttachments) {
        a.blendEnable = desc.blendEnable;
        a.srcColorBlendFactor = ToVkBlendFactor(desc.srcColorBlend);
        a.dstColorBlendFactor = ToVkBlendFactor(desc.dstColorBlend);
        a.colorBlendOp = ToVkBlendOp(desc.colorBlendOp);
        a.srcAlphaBlendFactor = ToVkBlendFactor(desc.srcAlphaBlend);
        a.dstAlphaBlendFactor = ToVkBlendFactor(desc.dstAlphaBlend);
        a.alphaBlendOp = ToVkBlendOp(desc.alphaBlendOp);
        // The four bits enable writes to red, green, blue and alpha.
        a.colorWriteMask = 0xF;
    }

    // 256 bytes where the device allows it; never above its limit.
    pushConstantSize = PushConstantRangeSize(kGraphicsPushConstantBytes, caps.maxPushConstantsSize);
    // Kept on the object because vkCmdPushConstants must name every stage whose range overlaps the
    // bytes it updates. The fragment bit is set even when there is no fragment shader.
    pushStages = VK_SHADER_STAGE_FRAGMENT_BIT;
    if (meshPipeline) {
        pushStages |= VK_SHADER_STAGE_MESH_BIT_EXT;
        if (desc.taskShader) pushStages |= VK_SHADER_STAGE_TASK_BIT_EXT;
    } else {
        pushStages |= VK_SHADER_STAGE_VERTEX_BIT;
    }
    layout = CreateLayout(device->device, desc.setLayouts, pushStages, pushConstantSize, "VulkanGraphicsPipeline");
    // The device is already stored, but both handles are null here, so the destructor has nothing
    // to release.
    if (!layout) return false;

    VkPipelineFragmentShadingRateStateCreateInfoKHR shadingRate{
        VK_STRUCTURE_TYPE_PIPELINE_FRAGMENT_SHADING_RATE_STATE_CREATE_INFO_KHR};
    // The pipeline itself asks for full rate. The first combiner keeps that over a per-primitive
    // rate, and the second replaces it with the attachment's rate, so the attachment decides.
    shadingRate.fragmentSize = {1, 1};
    shadingRate.combinerOps[0] = VK_FRAGMENT_SHADING_RATE_COMBINER_OP_KEEP_KHR;
    shadingRate.combinerOps[1] = VK_FRAGMENT_SHADING_RATE_COMBINER_OP_REPLACE_KHR;
    const void* chain = &common.rendering;
    if (desc.shadingRate) {
        // The rendering info must stay reachable from the chain, since it carries the attachment
        // formats. With a shading rate the chain runs info, shadingRate, rendering; without one it
        // runs info, rendering.
        shadingRate.pNext = &common.rendering;
        chain = &shadingRate;
    }

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = chain;
    // Set from the device capability and not from the description, because a pipeline used while a
    // shading-rate attachment is bound must carry this flag even if it sets no rate itself.
    info.flags = caps.fragmentShadingRate ? VK_PIPELINE_CREATE_RENDERING_FRAGMENT_SHADING_RATE_ATTACHMENT_BIT_KHR : 0;
    info.stageCount = static_cast<uint32_t>(stages.size());
    info.pStages = stages.data();
    // Mesh shaders produce their own primitives, so vertex input and assembly state do not apply
    // to them.
    info.pVertexInputState = meshPipeline ? nullptr : &vertexInput;
    info.pInputAssemblyState = meshPipeline ? nullptr : &inputAssembly;
    info.pViewportState = &common.viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &common.multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &common.blend;
    info.pDynamicState = &common.dynamic;
    info.layout = layout;
    // No render pass: the rendering info in the chain supplies the attachment formats in its
    // place.
    info.renderPass = VK_NULL_HANDLE;
    info.subpass = 0;

    // Runs after the refusals and the layout, so it fires only for attempts that go on to the
    // driver.
    RunBeforePipelineCompileHook();
    VkResult result = vkCreateGraphicsPipelines(device->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    if (result != VK_SUCCESS) {
        // Reset so that the destructor skips it. The layout stays set on this path and is released
        // by the destructor.
        pipeline = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create graphics pipeline ({})",
                               static_cast<int>(result));
        return false;
    }
    core::Log<"Rendering">(core::LogLevel::Info, "Graphics pipeline created successfully");
    return true;
}

// After a failed Initialize both handles are null, so only a finished pipeline has anything to
// destroy here.
VulkanComputePipeline::~VulkanComputePipeline() {
    if (!device) return;
    if (pipeline) vkDestroyPipeline(device->device, pipeline, nullptr);
    if (layout) vkDestroyPipelineLayout(device->device, layout, nullptr);
}

bool VulkanComputePipeline::Initialize(VulkanDevice* dev, IRHIShaderModule* shader,
                                       const std::vector<VkDescriptorSetLayout>& setLayouts) {
    // Rejected before the device is stored, which leaves a fresh object untouched and its
    // destructor with nothing to do.
    if (!dev || !shader) return false;
    device = dev;
    // Vulkan guarantees at least 128 bytes of push constants, so a conforming device grants the
    // full size wanted here.
    pushConstantSize = PushConstantRangeSize(kComputePushConstantBytes, device->caps.maxPushConstantsSize);
    layout = CreateLayout(device->device, setLayouts, VK_SHADER_STAGE_COMPUTE_BIT, pushConstantSize,
                          "VulkanComputePipeline");
    if (!layout) return false;
    VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    info.stage = Stage(VK_SHADER_STAGE_COMPUTE_BIT, shader);
    info.layout = layout;
    RunBeforePipelineCompileHook();
    if (vkCreateComputePipelines(device->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) != VK_SUCCESS) {
        pipeline = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "VulkanComputePipeline: vkCreateComputePipelines failed");
        // The layout is of no use without the pipeline. Nulling it afterwards keeps the destructor
        // from destroying it a second time.
        vkDestroyPipelineLayout(device->device, layout, nullptr);
        layout = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

// Follows the same null checks as the other pipelines, since a refused Create may have stored the
// device without making any handle.
VulkanMeshShaderPipeline::~VulkanMeshShaderPipeline() {
    if (!device) return;
    if (pipeline) vkDestroyPipeline(device->device, pipeline, nullptr);
    if (layout) vkDestroyPipelineLayout(device->device, layout, nullptr);
}

// Builds a mesh pipeline with mostly fixed state: solid fill, back-face culling and no blending.
// Mesh and fragment shaders are required, while the task shader may be null. Unlike the other two
// pipelines, it takes its push-constant size from the caller and fails if the device cannot hold
// it.
bool VulkanMeshShaderPipeline::Create(VulkanDevice* dev, IRHIShaderModule* meshShader, IRHIShaderModule* fragmentShader,
                                      IRHIShaderModule* taskShader,
                                      const std::vector<VkDescriptorSetLayout>& setLayouts, uint32_t pushConstantSize,
                                      uint32_t colorFormat0, uint32_t depthFormat, bool depthTest, bool depthWrite,
                                      uint32_t colorFormat1, uint32_t colorFormat2) {
    if (!dev || !meshShader || !fragmentShader) return false;
    device = dev;
    // The shaders need every byte they ask for, so a larger range cannot be cut down.
    if (pushConstantSize > device->caps.maxPushConstantsSize) {
        core::Log<"Rendering">(core::LogLevel::Error,
                               "VulkanMeshShaderPipeline: push constants of {} bytes exceed the device limit of {}",
                               pushConstantSize, device->caps.maxPushConstantsSize);
        return false;
    }
    // The task capability matters only when a task shader is given. If the device has neither
    // stage, the message names mesh.
    if (!device->caps.meshShader || (taskShader && !device->caps.taskShader)) {
        core::Log<"Rendering">(core::LogLevel::Error, "VulkanMeshShaderPipeline: the device has no {} shaders",
                               device->caps.meshShader ? "task" : "mesh");
        return false;
    }

    std::vector<VkPipelineShaderStageCreateInfo> stages;
    if (taskShader) stages.push_back(Stage(VK_SHADER_STAGE_TASK_BIT_EXT, taskShader));
    stages.push_back(Stage(VK_SHADER_STAGE_MESH_BIT_EXT, meshShader));
    stages.push_back(Stage(VK_SHADER_STAGE_FRAGMENT_BIT, fragmentShader));

    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // Triangles wound counter-clockwise count as front faces; the others are dropped.
    raster.cullMode = VK_CULL_MODE_BACK_BIT;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.depthBiasEnable = VK_FALSE;
    raster.lineWidth = 1.0f;

    VkPipelineDepthStencilStateCreateInfo depth{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    depth.depthTestEnable = depthTest;
    depth.depthWriteEnable = depthWrite;
    // Smaller depth wins, and a fragment at equal depth is rejected.
    depth.depthCompareOp = VK_COMPARE_OP_LESS;

    // The fourth slot is fixed at 0, so this pipeline has at most three colour attachments.
    const uint32_t formats[4] = {colorFormat0, colorFormat1, colorFormat2, 0};
    CommonState common(formats, depthFormat);
    // With blending off the factors can stay zero, but the write mask must still be set or no
    // colour would be written.
    for (VkPipelineColorBlendAttachmentState& a : common.blendAttachments) {
        a.blendEnable = VK_FALSE;
        a.colorWriteMask = 0xF;
    }

    // The range covers exactly the stages present, because Vulkan does not allow the task bit
    // where that feature is off.
    VkShaderStageFlags pushStages = VK_SHADER_STAGE_MESH_BIT_EXT | VK_SHADER_STAGE_FRAGMENT_BIT;
    if (taskShader) pushStages |= VK_SHADER_STAGE_TASK_BIT_EXT;
    layout = CreateLayout(device->device, setLayouts, pushStages, pushConstantSize, "VulkanMeshShaderPipeline");
    if (!layout) return false;

    // Vertex input and assembly pointers stay null, which Vulkan permits when a mesh stage is
    // present.
    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &common.rendering;
    info.stageCount = static_cast<uint32_t>(stages.size());
    info.pStages = stages.data();
    info.pViewportState = &common.viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &common.multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &common.blend;
    info.pDynamicState = &common.dynamic;
    info.layout = layout;
    RunBeforePipelineCompileHook();
    VkResult result = vkCreateGraphicsPipelines(device->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    if (result != VK_SUCCESS) {
        pipeline = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "VulkanMeshShaderPipeline: vkCreateGraphicsPipelines failed ({})",
                               static_cast<int>(result));
        // Released at once and nulled, so the destructor finds nothing left to free.
        vkDestroyPipelineLayout(device->device, layout, nullptr);
        layout = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

}  // namespace zorv::rhi::vulkan
