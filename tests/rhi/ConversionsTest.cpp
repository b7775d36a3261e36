/*
 * Pins the numeric values of the renderer's own enums and flags to their Vulkan counterparts, and
 * fixes what an unknown number turns into. Single values go through the ToVk and FromVk functions,
 * while whole descriptors go through MakeColorAttachmentInfo and MakeImageBarrier. The fallback
 * differs by kind: unknown formats become undefined, unknown flag bits vanish, and pipeline state
 * takes a usable default.
 */
#include <gtest/gtest.h>

#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_conversions.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;

// Values 8 and 11 convert to a Vulkan format, but that format converts back to Undefined. A caller
// therefore can't rely on a round trip for those two.
TEST(RhiConversions, FormatsConvertBothWaysExceptTheTwoOneWayRows) {
    struct Case {
        uint32_t value;
        VkFormat vk;
        Format back;
    };
    const Case cases[] = {
        {0, VK_FORMAT_UNDEFINED, Format::Undefined},
        {2, VK_FORMAT_R8G8B8A8_SRGB, Format::R8G8B8A8_SRGB},
        {4, VK_FORMAT_B8G8R8A8_SRGB, Format::B8G8R8A8_SRGB},
        {8, VK_FORMAT_R16G16_SFLOAT, Format::Undefined},
        {9, VK_FORMAT_R16G16B16A16_SFLOAT, Format::R16G16B16A16_SFLOAT},
        {11, VK_FORMAT_R32_UINT, Format::Undefined},
        {13, VK_FORMAT_D32_SFLOAT, Format::D32_SFLOAT},
        {15, VK_FORMAT_BC7_UNORM_BLOCK, Format::BC7_UNORM},
        {20, VK_FORMAT_ASTC_6x6_SRGB_BLOCK, Format::ASTC_6x6_SRGB},
        {24, VK_FORMAT_ETC2_R8G8B8A8_SRGB_BLOCK, Format::ETC2_R8G8B8A8_SRGB},
        {25, VK_FORMAT_UNDEFINED, Format::Undefined},
        {1000, VK_FORMAT_UNDEFINED, Format::Undefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ToVkFormat(c.value), c.vk);
        // Several values share VK_FORMAT_UNDEFINED (0, 25 and 1000 here), so there is no single
        // value to go back to and the reverse check is left out.
        if (c.vk != VK_FORMAT_UNDEFINED) {
            EXPECT_EQ(FromVkFormat(c.vk), c.back);
        }
    }
    // A real Vulkan format without a counterpart also gives Undefined, not the nearest match.
    EXPECT_EQ(FromVkFormat(VK_FORMAT_R8_UNORM), Format::Undefined);
}

// An unknown op must not turn into LOAD or STORE; 7 and 5 give the same result as the real
// don't-care values 2 and 1.
TEST(RhiConversions, AttachmentOpsTreatUnknownValuesAsDontCare) {
    EXPECT_EQ(ToVkLoadOp(0), VK_ATTACHMENT_LOAD_OP_LOAD);
    EXPECT_EQ(ToVkLoadOp(1), VK_ATTACHMENT_LOAD_OP_CLEAR);
    EXPECT_EQ(ToVkLoadOp(2), VK_ATTACHMENT_LOAD_OP_DONT_CARE);
    EXPECT_EQ(ToVkLoadOp(7), VK_ATTACHMENT_LOAD_OP_DONT_CARE);
    EXPECT_EQ(ToVkStoreOp(0), VK_ATTACHMENT_STORE_OP_STORE);
    EXPECT_EQ(ToVkStoreOp(1), VK_ATTACHMENT_STORE_OP_DONT_CARE);
    EXPECT_EQ(ToVkStoreOp(5), VK_ATTACHMENT_STORE_OP_DONT_CARE);

    // The descriptor holds plain numbers, so these go through the same mapping as the direct calls
    // above.
    ColorAttachmentDesc color;
    color.loadOp = 2;
    color.storeOp = 1;
    color.clearColor[0] = 0.25f;
    VkRenderingAttachmentInfo info = MakeColorAttachmentInfo(color);
    EXPECT_EQ(info.loadOp, VK_ATTACHMENT_LOAD_OP_DONT_CARE);
    EXPECT_EQ(info.storeOp, VK_ATTACHMENT_STORE_OP_DONT_CARE);
    EXPECT_EQ(info.imageLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // The clear colour is carried over even though the load op here is not CLEAR.
    EXPECT_FLOAT_EQ(info.clearValue.color.float32[0], 0.25f);
}

TEST(RhiConversions, LayoutsStagesAndAccessIgnoreUnknownValues) {
    EXPECT_EQ(ToVkImageLayout(6), VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    EXPECT_EQ(ToVkImageLayout(7), VK_IMAGE_LAYOUT_GENERAL);
    // 7 is still a known layout; 8 is one past it and falls back to UNDEFINED.
    EXPECT_EQ(ToVkImageLayout(8), VK_IMAGE_LAYOUT_UNDEFINED);
    // Three bits go in and two stages come out: the bit without a counterpart is dropped and does
    // not spoil the others.
    EXPECT_EQ(ToVkPipelineStages(0x10 | 0x2 | 0x100), static_cast<VkPipelineStageFlags>(
                                                            VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                                                            VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT));
    // The same rule for access flags: two bits go in, and only the memory write survives.
    EXPECT_EQ(ToVkAccess(0x8 | 0x40), static_cast<VkAccessFlags>(VK_ACCESS_MEMORY_WRITE_BIT));
}

TEST(RhiConversions, PipelineBarrierFromShaderReadToColorAttachment) {
    ImageBarrierDesc desc;
    desc.oldLayout = ImageLayout::ShaderReadOnly;
    desc.newLayout = ImageLayout::ColorAttachment;
    desc.srcStages = PipelineStageFlags::FragmentShader;
    desc.dstStages = PipelineStageFlags::ColorAttachmentOutput;
    // A read followed by a write needs the stages ordered and the layout changed, but there is no
    // earlier write to make available, so the source access stays 0.
    desc.srcAccess = 0;
    desc.dstAccess = AccessFlags::ColorAttachmentWrite;
    VkImageMemoryBarrier b = MakeImageBarrier(desc);
    EXPECT_EQ(b.oldLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(b.newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(b.srcAccessMask, 0u);
    EXPECT_EQ(b.dstAccessMask, static_cast<VkAccessFlags>(VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT));
    // IGNORED means no transfer of ownership between queue families. A zeroed field would name
    // family 0 instead.
    EXPECT_EQ(b.srcQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
    // The test sets no mip or layer range, so this pins the default of one mip level and one
    // layer.
    EXPECT_EQ(b.subresourceRange.levelCount, 1u);
    EXPECT_EQ(b.subresourceRange.layerCount, 1u);
}

// Each function has its own default, which need not be its value 0. Topology falls back to a
// triangle list, culling to none, the front face to counter-clockwise, comparison to LESS, the
// blend factor to ONE and the blend op to ADD.
TEST(RhiConversions, PipelineStateOutOfRangeTakesTheDefault) {
    EXPECT_EQ(ToVkTopology(4), VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP);
    EXPECT_EQ(ToVkTopology(7), VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST);
    EXPECT_EQ(ToVkCullMode(3), static_cast<VkCullModeFlags>(VK_CULL_MODE_FRONT_AND_BACK));
    EXPECT_EQ(ToVkCullMode(4), static_cast<VkCullModeFlags>(VK_CULL_MODE_NONE));
    EXPECT_EQ(ToVkFrontFace(2), VK_FRONT_FACE_COUNTER_CLOCKWISE);
    EXPECT_EQ(ToVkCompareOp(7), VK_COMPARE_OP_ALWAYS);
    EXPECT_EQ(ToVkCompareOp(9), VK_COMPARE_OP_LESS);
    EXPECT_EQ(ToVkBlendFactor(9), VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA);
    EXPECT_EQ(ToVkBlendFactor(12), VK_BLEND_FACTOR_ONE);
    // 4 is still a known op, so 5 tests the first value past it.
    EXPECT_EQ(ToVkBlendOp(4), VK_BLEND_OP_MAX);
    EXPECT_EQ(ToVkBlendOp(5), VK_BLEND_OP_ADD);
}
