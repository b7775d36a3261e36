/*
 * Checks the decisions behind a swap chain: surface format, image count, extent, present mode and
 * rotation, plus how often the transform is rechecked and how many images are accepted. The rules
 * are called directly on hand-filled Vulkan structs, so no device or window is needed. Caps
 * supplies a valid baseline, and each test changes just the fields its rule reads.
 */
#include <gtest/gtest.h>

#include "rhi/private/vulkan/vulkan_conversions.h"
#include "RhiTestSupport.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;

namespace {

// A maxImages of 0 means the surface sets no upper limit, as Vulkan defines it. The current extent
// is a real size here, so the surface dictates the image size unless a test overwrites it.
VkSurfaceCapabilitiesKHR Caps(uint32_t minImages, uint32_t maxImages) {
    VkSurfaceCapabilitiesKHR caps{};
    caps.minImageCount = minImages;
    caps.maxImageCount = maxImages;
    caps.currentExtent = {1920, 1080};
    caps.minImageExtent = {1, 1};
    caps.maxImageExtent = {4096, 4096};
    caps.supportedTransforms = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR | VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR;
    caps.currentTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    return caps;
}

}  // namespace

TEST(RhiSwapchainRules, SurfaceFormatChoice) {
    constexpr VkColorSpaceKHR kSrgb = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    constexpr VkColorSpaceKHR kOther = VK_COLOR_SPACE_DISPLAY_P3_NONLINEAR_EXT;
    struct Case {
        std::vector<VkSurfaceFormatKHR> offered;
        VkSurfaceFormatKHR expected;
    };
    // The cases fix the order of preference: B8G8R8A8_SRGB wins even when listed second and even
    // with another colour space, then B8G8R8A8_UNORM beats an R8G8B8A8 format that has the sRGB
    // colour space. With none of these on offer, the surface's own format is taken.
    const Case cases[] = {
        {{{VK_FORMAT_B8G8R8A8_UNORM, kSrgb}, {VK_FORMAT_B8G8R8A8_SRGB, kSrgb}}, {VK_FORMAT_B8G8R8A8_SRGB, kSrgb}},
        {{{VK_FORMAT_B8G8R8A8_SRGB, kOther}}, {VK_FORMAT_B8G8R8A8_SRGB, kOther}},
        {{{VK_FORMAT_R8G8B8A8_UNORM, kSrgb}, {VK_FORMAT_B8G8R8A8_UNORM, kOther}}, {VK_FORMAT_B8G8R8A8_UNORM, kOther}},
        {{{VK_FORMAT_R16G16B16A16_SFLOAT, kOther}}, {VK_FORMAT_R16G16B16A16_SFLOAT, kOther}},
    };
    for (const Case& c : cases) {
        VkSurfaceFormatKHR chosen = ChooseSurfaceFormat(c.offered);
        EXPECT_EQ(chosen.format, c.expected.format);
        EXPECT_EQ(chosen.colorSpace, c.expected.colorSpace);
    }
    EXPECT_EQ(FromVkFormat(VK_FORMAT_R16G16B16A16_SFLOAT), static_cast<Format>(9));
    // Each pair is printed as the numeric VkFormat, a slash and the numeric colour space, in the
    // order offered.
    EXPECT_EQ(DescribeSurfaceFormats({{VK_FORMAT_B8G8R8A8_SRGB, kSrgb}, {VK_FORMAT_B8G8R8A8_UNORM, kSrgb}}),
              "50/0, 44/0");
}

TEST(RhiSwapchainRules, ImageCountExtentAndPresentMode) {
    // The rule asks for one image more than the minimum: 2 + 1 = 3 is cut to the maximum of 2,
    // while 3 + 1 = 4 stands because a maximum of 0 is no limit.
    EXPECT_EQ(ChooseImageCount(Caps(2, 2)), 2u);
    EXPECT_EQ(ChooseImageCount(Caps(3, 0)), 4u);
    VkSurfaceCapabilitiesKHR free = Caps(2, 0);
    // This special value means the surface leaves the size to the swap chain, so the requested
    // 5000 is used and clamped to the 4096 maximum.
    free.currentExtent = {0xFFFFFFFFu, 0xFFFFFFFFu};
    Extent2D e = ChooseSwapExtent(free, 5000, 5000);
    EXPECT_EQ(e.width, 4096u);
    EXPECT_EQ(e.height, 4096u);
    // With a real current extent the requested 5000 is ignored.
    Extent2D fixed = ChooseSwapExtent(Caps(2, 0), 5000, 5000);
    EXPECT_EQ(fixed.width, 1920u);
    EXPECT_EQ(ChoosePresentMode({VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR}), VK_PRESENT_MODE_MAILBOX_KHR);
    // FIFO is returned even though it is not in the list, since Vulkan requires surfaces to
    // support it.
    EXPECT_EQ(ChoosePresentMode({VK_PRESENT_MODE_IMMEDIATE_KHR}), VK_PRESENT_MODE_FIFO_KHR);
}

TEST(RhiSwapchainRules, PreRotation) {
    VkSurfaceCapabilitiesKHR caps = Caps(2, 0);
    caps.currentTransform = VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR;
    VkSurfaceTransformFlagBitsKHR on = ChooseTransform(caps, true);
    EXPECT_EQ(on, VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR);
    // A quarter turn swaps the sides, so a 1920x1080 extent needs 1080x1920 images.
    Extent2D images = ImageExtentFor({1920, 1080}, on);
    EXPECT_EQ(images.width, 1080u);
    EXPECT_EQ(images.height, 1920u);
    EXPECT_EQ(ChooseTransform(caps, false), VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR);
    // With identity no longer supported, switching pre-rotation off cannot select it, and the
    // current transform is used instead.
    caps.supportedTransforms = VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR;
    EXPECT_EQ(ChooseTransform(caps, false), VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR);
    EXPECT_STREQ(TransformName(VK_SURFACE_TRANSFORM_ROTATE_270_BIT_KHR), "rotate270");
    EXPECT_STREQ(TransformName(VK_SURFACE_TRANSFORM_HORIZONTAL_MIRROR_BIT_KHR), "other");
    EXPECT_FALSE(IsPureRotation(VK_SURFACE_TRANSFORM_HORIZONTAL_MIRROR_BIT_KHR));
}

TEST(RhiSwapchainRules, SuboptimalPresentsRecheckEveryThirtieth) {
    std::vector<uint32_t> rechecked;
    for (uint32_t n = 1; n <= 91; ++n) {
        if (ShouldRecheckTransform(n)) rechecked.push_back(n);
    }
    // Counting starts at 1, so the first suboptimal present triggers a recheck and the next
    // follows 30 later.
    EXPECT_EQ(rechecked, (std::vector<uint32_t>{1, 31, 61, 91}));
    EXPECT_FALSE(ShouldRecheckTransform(0));
}

TEST(RhiSwapchainRules, MoreImagesThanSemaphorePairsAreRefused) {
    zorv::test::LogCapture log;
    VulkanSwapchain swapchain;  // never created: only its image list is used
    swapchain.images.resize(16);
    EXPECT_TRUE(swapchain.CheckImageCount());
    swapchain.images.resize(17);
    EXPECT_FALSE(swapchain.CheckImageCount());
    EXPECT_TRUE(log.Contains("Swap chain has 17 images but the device syncs at most 16 - unsupported"));
    // The entries are empty handles that no device created, so the list is emptied before the swap
    // chain's destructor runs.
    swapchain.images.clear();
}
