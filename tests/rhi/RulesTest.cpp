// The small pure rules of pipelines, textures, bindless slots and debug messages.
#include <gtest/gtest.h>

#include "RhiTestSupport.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_debug.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"
#include "rhi/private/vulkan/vulkan_texture.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;
using zorv::core::LogLevel;
using zorv::test::LogCapture;

// The first argument gates the rest: at 0 the count is 0 even with 5 and 6 in the later slots. At
// 1, the count is the position of the last non-zero slot.
TEST(RhiPipelineRules, ColorAttachmentCountFollowsTheLastUsedSlot) {
    EXPECT_EQ(CountColorAttachments(0, 5, 6), 0u);
    EXPECT_EQ(CountColorAttachments(1, 0, 0), 1u);
    EXPECT_EQ(CountColorAttachments(1, 2, 0), 2u);
    // The second slot is 0 but still counted, because the third is in use: the result is 3, not
    // the 2 slots that are non-zero.
    EXPECT_EQ(CountColorAttachments(1, 0, 3), 3u);
    EXPECT_EQ(CountColorAttachments(1, 0, 0, 4), 4u);
}

// In each case the result is the smaller of the two arguments: a request of 256 is cut to a limit
// of 128, while a limit of 4096 leaves it at 256.
TEST(RhiPipelineRules, PushConstantRangesStayWithinTheDeviceLimit) {
    EXPECT_EQ(PushConstantRangeSize(256, 128), 128u);
    EXPECT_EQ(PushConstantRangeSize(128, 128), 128u);
    EXPECT_EQ(PushConstantRangeSize(256, 4096), 256u);
}

TEST(RhiTextureRules, MipLevelCounts) {
    TextureMipData mips[3]{};
    struct Case {
        uint32_t w, h;
        bool generate;
        const TextureMipData* mips;
        uint32_t mipCount;
        uint32_t expected;
    };
    // With generateMips, 256x128 gives 9 levels, from 256 halved down to 1, and 3x2 gives 2. A
    // 256x1 texture is expected to keep a single level. Supplied mips win over generation, so
    // 256x256 with three of them gives 3, not 9. A mipCount of 5 with a null mips pointer is
    // ignored and leaves 1.
    const Case cases[] = {
        {256, 128, true, nullptr, 0, 9},  {256, 1, true, nullptr, 0, 1}, {256, 256, false, nullptr, 0, 1},
        {256, 256, true, mips, 3, 3},     {64, 64, false, nullptr, 5, 1}, {3, 2, true, nullptr, 0, 2},
    };
    for (const Case& c : cases) {
        TextureDesc d;
        d.width = c.w;
        d.height = c.h;
        d.generateMips = c.generate;
        d.mips = c.mips;
        d.mipCount = c.mipCount;
        EXPECT_EQ(MipLevelCountFor(d), c.expected) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(IsCompressedFormat(Format::BC7_UNORM));
    EXPECT_TRUE(IsCompressedFormat(Format::ETC2_R8G8B8A8_SRGB));
    EXPECT_FALSE(IsCompressedFormat(Format::D24_UNORM_S8_UINT));
}

TEST(RhiTextureRules, SamplerFromFilterAndAddressMode) {
    // Filter 0 turns anisotropy off although the flag passed is true, yet maxAnisotropy still
    // carries the 16 passed in. The third argument comes back as maxLod.
    VkSamplerCreateInfo nearest = MakeSamplerInfo(0, 1, 1, true, 16.0f);
    EXPECT_EQ(nearest.magFilter, VK_FILTER_NEAREST);
    EXPECT_EQ(nearest.mipmapMode, VK_SAMPLER_MIPMAP_MODE_NEAREST);
    EXPECT_FALSE(nearest.anisotropyEnable);
    EXPECT_FLOAT_EQ(nearest.maxAnisotropy, 16.0f);
    EXPECT_FLOAT_EQ(nearest.maxLod, 1.0f);
    EXPECT_EQ(nearest.addressModeU, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE);

    // The requested anisotropy of 32 is capped at 16.
    VkSamplerCreateInfo trilinear = MakeSamplerInfo(2, 2, 9, true, 32.0f);
    EXPECT_EQ(trilinear.mipmapMode, VK_SAMPLER_MIPMAP_MODE_LINEAR);
    EXPECT_TRUE(trilinear.anisotropyEnable);
    EXPECT_FLOAT_EQ(trilinear.maxAnisotropy, 16.0f);
    EXPECT_FLOAT_EQ(trilinear.maxLod, 9.0f);
    EXPECT_EQ(trilinear.addressModeW, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT);

    // Address mode 9 is outside the known values and falls back to repeat. With the anisotropy
    // flag false, maxAnisotropy is 1 whatever limit is passed.
    VkSamplerCreateInfo noAniso = MakeSamplerInfo(1, 9, 1, false, 16.0f);
    EXPECT_FALSE(noAniso.anisotropyEnable);
    EXPECT_FLOAT_EQ(noAniso.maxAnisotropy, 1.0f);
    EXPECT_EQ(noAniso.addressModeV, VK_SAMPLER_ADDRESS_MODE_REPEAT);
}

TEST(RhiBindless, SlotsAreReusedLastReleasedFirst) {
    BindlessSlotAllocator slots;
    slots.Reset(4096);
    EXPECT_EQ(slots.Acquire(), 0u);  // A
    EXPECT_EQ(slots.Acquire(), 1u);  // B
    // Slot 0 goes back first and slot 1 second, so the free list hands out 1 before 0. Once it is
    // empty, Acquire continues with the next unused index, 2.
    slots.Release(0);
    slots.Release(1);
    EXPECT_EQ(slots.Acquire(), 1u);
    EXPECT_EQ(slots.Acquire(), 0u);
    EXPECT_EQ(slots.Acquire(), 2u);
    slots.Release(5000);  // outside the capacity: ignored
    // Had 5000 been stored, a later Acquire would return an index beyond the 4096 slots.
    EXPECT_TRUE(slots.freeSlots.empty());
}

TEST(RhiBindless, RunningOutLogsTheHighWaterMark) {
    // The capture must exist before the failing Acquire, since it only receives lines logged after
    // its listener is added.
    LogCapture log;
    BindlessSlotAllocator slots;
    slots.Reset(16);
    for (uint32_t i = 0; i < 16; ++i) ASSERT_EQ(slots.Acquire(), i);
    // Indices 0 to 15 use up the capacity of 16, so the seventeenth call gets the sentinel instead
    // of an index.
    EXPECT_EQ(slots.Acquire(), kNoBindlessSlot);
    EXPECT_TRUE(log.Contains("BindlessTextureRegistry: out of slots (16 / 16)"));
}

TEST(RhiBindless, OffRegistryHandsOutNothing) {
    BindlessTextureRegistry registry;
    EXPECT_FALSE(registry.Initialize(nullptr, 4096));
    // The handles are invented non-null values, so the refusal comes from the failed Initialize
    // and not from a null argument. They must not reach a Vulkan call.
    EXPECT_EQ(registry.Register(reinterpret_cast<VkImageView>(1), reinterpret_cast<VkSampler>(1)), kNoBindlessSlot);
    // Releasing on a registry that is off must not put slot 0 on the free list, or it could be
    // handed out later without ever having been acquired.
    registry.Release(0);
    EXPECT_TRUE(registry.slots.freeSlots.empty());
}

TEST(RhiBindless, RayTracingStagesOnlyWithRayTracing) {
    EXPECT_EQ(BindlessStageFlags(false), static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_FRAGMENT_BIT));
    // The fragment bit stays set within this mask, so ray tracing adds to the raster stage and
    // does not replace it.
    EXPECT_EQ(BindlessStageFlags(true), 0x410u);
}

TEST(RhiDebugMessages, SeverityChoosesTheLevel) {
    struct Case {
        VkDebugUtilsMessageSeverityFlagBitsEXT severity;
        LogLevel level;
    };
    // The first case sets the warning and error bits together and expects Error, so the error bit
    // has to be tested first. Its cast is needed because combining two enumerators with | yields
    // an integer. Verbose and info both end up at Debug.
    const Case cases[] = {
        {static_cast<VkDebugUtilsMessageSeverityFlagBitsEXT>(VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                                                             VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT),
         LogLevel::Error},
        {VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT, LogLevel::Warning},
        {VK_DEBUG_UTILS_MESSAGE_SEVERITY_VERBOSE_BIT_EXT, LogLevel::Debug},
        {VK_DEBUG_UTILS_MESSAGE_SEVERITY_INFO_BIT_EXT, LogLevel::Debug},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the line count below at exactly one.
        LogCapture log;
        VkDebugUtilsMessengerCallbackDataEXT data{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CALLBACK_DATA_EXT};
        data.pMessage = "something happened";
        // Returning VK_FALSE lets the Vulkan call that triggered the message carry on; VK_TRUE
        // would ask for it to be aborted.
        EXPECT_EQ(DebugMessengerCallback(c.severity, VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT, &data, nullptr),
                  VK_FALSE);
        auto lines = log.Lines();
        // This is an ASSERT because the checks after it index lines[0], which must not be read
        // when nothing was logged.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].category, "Rendering");
        EXPECT_EQ(lines[0].level, static_cast<uint8_t>(c.level));
        EXPECT_EQ(lines[0].message, "Vulkan validation: something happened");
    }
}

// Each SetObjectName call lacks one thing: the device, the object handle or the name. The device
// value 1 is not a real handle, so the function has to return before using it. There is nothing to
// compare; the test passes by not crashing.
TEST(RhiDebugMessages, NullArgumentsDoNothing) {
    SetObjectName(VK_NULL_HANDLE, VK_OBJECT_TYPE_IMAGE, 1, "HDRTarget");
    SetObjectName(reinterpret_cast<VkDevice>(1), VK_OBJECT_TYPE_IMAGE, 0, "HDRTarget");
    SetObjectName(reinterpret_cast<VkDevice>(1), VK_OBJECT_TYPE_IMAGE, 1, nullptr);
    DestroyDebugMessenger(VK_NULL_HANDLE, VK_NULL_HANDLE);
}

TEST(RhiMemory, FindMemoryTypeTakesTheLowestAllowedMatch) {
    MemoryPropertiesOverride o;
    o.properties.memoryTypeCount = 3;
    o.properties.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    o.properties.memoryTypes[1].propertyFlags =
        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    o.properties.memoryTypes[2].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT |
                                                VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    o.realIndex = {0, 1, 2};
    // The override supplies the memory table, which is why the lookups below can pass a null
    // physical device.
    SetMemoryPropertiesOverride(o);
    constexpr VkMemoryPropertyFlags kHost = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    // Mask 0x7 allows types 0, 1 and 2, and type 1 is the first with both host flags. Mask 0x5
    // clears bit 1, so the search moves on to type 2.
    EXPECT_EQ(FindMemoryType(VK_NULL_HANDLE, 0x7, kHost), 1u);
    EXPECT_EQ(FindMemoryType(VK_NULL_HANDLE, 0x5, kHost), 2u);
    EXPECT_EQ(FindMemoryType(VK_NULL_HANDLE, 0x7, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT), 0u);
    // With no type allowed the lookup fails even though no property is required. The next check
    // fails for the other reason: all types are allowed, but none has the flag.
    EXPECT_EQ(FindMemoryType(VK_NULL_HANDLE, 0x0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(FindMemoryType(VK_NULL_HANDLE, 0x7, VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT), 0xFFFFFFFFu);
    // Only device-local memory is asked for, but mask 0x4 leaves just type 2. The returned flags
    // are those of the type found, so the caller can see that it is host visible too.
    MemoryTypeChoice choice = ChooseMemoryType(VK_NULL_HANDLE, 0x4, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    EXPECT_EQ(choice.index, 2u);
    EXPECT_TRUE(choice.flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT);
    // The override outlives this test unless cleared, and later lookups would then see the
    // three-entry table. The checks above are EXPECTs, so this line is reached even when one
    // fails.
    SetMemoryPropertiesOverride(std::nullopt);
}

// The key is the text after the last slash or backslash, a colon and the line number. A path with
// no separator is used whole.
TEST(RhiMemory, SiteKeysUseTheBaseNameWithEitherSeparator) {
    EXPECT_EQ(MakeAllocationSiteKey("/work/engine/rhi/vulkan_buffer.cpp", 120), "vulkan_buffer.cpp:120");
    EXPECT_EQ(MakeAllocationSiteKey("C:\\src\\rhi\\vulkan_buffer.cpp", 120), "vulkan_buffer.cpp:120");
    EXPECT_EQ(MakeAllocationSiteKey("vulkan_buffer.cpp", 7), "vulkan_buffer.cpp:7");
}

// This holds only while nothing is tracked, so a test in the same process that leaves a tracked
// allocation behind would make it fail.
TEST(RhiMemory, EmptyReportIsTheHeaderAlone) {
    EXPECT_EQ(BuildGpuMemoryReport(20), "GPU memory (vkAllocateMemory): 0.0 MB in 0 allocations, 0 sites\n");
    EXPECT_EQ(GetTrackedGpuMemoryBytes(), 0u);
}
