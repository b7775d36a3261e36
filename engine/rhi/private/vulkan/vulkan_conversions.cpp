/*
 * Maps device-layer values to Vulkan ones in three ways. Formats index a table, which is also
 * searched for the reverse direction; ops, layouts and flag bits are matched by name; pipeline
 * state is range-checked and then cast. Nothing here logs or fails: unknown input turns into a
 * fallback value, so a caller cannot tell it from a deliberate use of that value.
 */
#include "rhi/private/vulkan/vulkan_conversions.h"

#include <array>

namespace zorv::rhi::vulkan {
namespace {

// Indexed by the numeric value of Format, so the order must follow that enum exactly. Adding a
// format means extending both at the same position and raising the array size.
constexpr std::array<VkFormat, 25> kFormats = {
    VK_FORMAT_UNDEFINED,
    VK_FORMAT_R8G8B8A8_UNORM,
    VK_FORMAT_R8G8B8A8_SRGB,
    VK_FORMAT_B8G8R8A8_UNORM,
    VK_FORMAT_B8G8R8A8_SRGB,
    VK_FORMAT_R32_SFLOAT,
    VK_FORMAT_R32G32_SFLOAT,
    VK_FORMAT_R32G32B32_SFLOAT,
    VK_FORMAT_R16G16_SFLOAT,
    VK_FORMAT_R16G16B16A16_SFLOAT,
    VK_FORMAT_R32G32B32A32_SFLOAT,
    VK_FORMAT_R32_UINT,
    VK_FORMAT_R32G32B32A32_UINT,
    VK_FORMAT_D32_SFLOAT,
    VK_FORMAT_D24_UNORM_S8_UINT,
    VK_FORMAT_BC7_UNORM_BLOCK,
    VK_FORMAT_BC7_SRGB_BLOCK,
    VK_FORMAT_ASTC_4x4_UNORM_BLOCK,
    VK_FORMAT_ASTC_4x4_SRGB_BLOCK,
    VK_FORMAT_ASTC_6x6_UNORM_BLOCK,
    VK_FORMAT_ASTC_6x6_SRGB_BLOCK,
    VK_FORMAT_ASTC_8x8_UNORM_BLOCK,
    VK_FORMAT_ASTC_8x8_SRGB_BLOCK,
    VK_FORMAT_ETC2_R8G8B8A8_UNORM_BLOCK,
    VK_FORMAT_ETC2_R8G8B8A8_SRGB_BLOCK,
};

}  // namespace

VkFormat ToVkFormat(Format format) {
    auto index = static_cast<uint32_t>(format);
    // The table has 25 entries, so 0 to 24 are looked up and 25 or more gives VK_FORMAT_UNDEFINED.
    return index < kFormats.size() ? kFormats[index] : VK_FORMAT_UNDEFINED;
}

// A linear search that returns the matching index as a Format. Entry 0 is Undefined and is
// answered up front, so the loop starts at 1.
Format FromVkFormat(VkFormat format) {
    if (format == VK_FORMAT_UNDEFINED) return Format::Undefined;
    for (uint32_t i = 1; i < kFormats.size(); ++i) {
        if (kFormats[i] != format) continue;
        auto result = static_cast<Format>(i);
        // These two convert to Vulkan but not back, so a round trip through both functions does
        // not preserve them.
        if (result == Format::R16G16_SFLOAT || result == Format::R32_UINT) return Format::Undefined;
        return result;
    }
    return Format::Undefined;
}

VkAttachmentLoadOp ToVkLoadOp(uint32_t loadOp) {
    switch (loadOp) {
        case LoadOp::Load: return VK_ATTACHMENT_LOAD_OP_LOAD;
        case LoadOp::Clear: return VK_ATTACHMENT_LOAD_OP_CLEAR;
        // Don't-care lets the driver discard the old contents, so an unknown value loses them.
        default: return VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    }
}

VkAttachmentStoreOp ToVkStoreOp(uint32_t storeOp) {
    return storeOp == StoreOp::Store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
}

VkImageLayout ToVkImageLayout(uint32_t layout) {
    switch (layout) {
        case ImageLayout::ColorAttachment: return VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        case ImageLayout::DepthStencilAttachment: return VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        case ImageLayout::ShaderReadOnly: return VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        case ImageLayout::TransferSrc: return VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
        case ImageLayout::TransferDst: return VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        case ImageLayout::PresentSrc: return VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        case ImageLayout::General: return VK_IMAGE_LAYOUT_GENERAL;
        // As an old layout, undefined lets Vulkan discard the image contents; as a new layout in a
        // barrier it is not allowed.
        default: return VK_IMAGE_LAYOUT_UNDEFINED;
    }
}

// Builds the mask bit by bit, so several stages can be combined; bits without a line here are
// dropped.
VkPipelineStageFlags ToVkPipelineStages(uint32_t stages) {
    VkPipelineStageFlags out = 0;
    if (stages & PipelineStageFlags::TopOfPipe) out |= VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
    if (stages & PipelineStageFlags::ColorAttachmentOutput) out |= VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    if (stages & PipelineStageFlags::BottomOfPipe) out |= VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
    if (stages & PipelineStageFlags::Transfer) out |= VK_PIPELINE_STAGE_TRANSFER_BIT;
    if (stages & PipelineStageFlags::FragmentShader) out |= VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    return out;
}

// Works like the stage mask: each known bit is translated on its own, and 0 stays 0, meaning no
// access.
VkAccessFlags ToVkAccess(uint32_t access) {
    VkAccessFlags out = 0;
    if (access & AccessFlags::ColorAttachmentWrite) out |= VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    if (access & AccessFlags::ColorAttachmentRead) out |= VK_ACCESS_COLOR_ATTACHMENT_READ_BIT;
    if (access & AccessFlags::MemoryRead) out |= VK_ACCESS_MEMORY_READ_BIT;
    if (access & AccessFlags::MemoryWrite) out |= VK_ACCESS_MEMORY_WRITE_BIT;
    return out;
}

// The cast passes the number straight through, so the PrimitiveTopology constants must equal
// Vulkan's. Anything above TriangleStrip becomes a triangle list. The converters below depend on
// matching numbers in the same way.
VkPrimitiveTopology ToVkTopology(uint32_t topology) {
    return topology <= PrimitiveTopology::TriangleStrip ? static_cast<VkPrimitiveTopology>(topology)
                                                        : VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
}

// An out-of-range mode culls nothing.
VkCullModeFlags ToVkCullMode(uint32_t cullMode) {
    return cullMode <= CullMode::FrontAndBack ? static_cast<VkCullModeFlags>(cullMode) : static_cast<VkCullModeFlags>(VK_CULL_MODE_NONE);
}

VkFrontFace ToVkFrontFace(uint32_t frontFace) {
    return frontFace <= FrontFace::Clockwise ? static_cast<VkFrontFace>(frontFace) : VK_FRONT_FACE_COUNTER_CLOCKWISE;
}

VkCompareOp ToVkCompareOp(uint32_t compareOp) {
    return compareOp <= CompareOp::Always ? static_cast<VkCompareOp>(compareOp) : VK_COMPARE_OP_LESS;
}

// Factors numbered past OneMinusDstAlpha, such as Vulkan's constant-colour ones, are replaced by
// ONE.
VkBlendFactor ToVkBlendFactor(uint32_t factor) {
    return factor <= BlendFactor::OneMinusDstAlpha ? static_cast<VkBlendFactor>(factor) : VK_BLEND_FACTOR_ONE;
}

// Max is the last op accepted; a higher number blends with ADD.
VkBlendOp ToVkBlendOp(uint32_t op) {
    return op <= BlendOp::Max ? static_cast<VkBlendOp>(op) : VK_BLEND_OP_ADD;
}

}  // namespace zorv::rhi::vulkan
