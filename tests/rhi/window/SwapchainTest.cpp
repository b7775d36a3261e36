/*
 * Presents cleared frames through a Vulkan swap chain on a real X11 window and checks the pixels,
 * both before and after a rebuild. ClearedFrame does a whole frame by itself: acquire, clear, copy
 * to host memory, submit, present and wait. The first test compares that copy with the expected
 * colour; the second also reads the pixel back from the X server, and runs only on a software
 * device. Both tests share one command buffer and one fence across their frames, so each frame has
 * to finish before the next is recorded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_video.h>

#include "GpuTestSupport.h"
#include "platform/WindowPixels.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_fence.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;

namespace {

class SwapchainTest : public zorv::test::GpuTest {
protected:
    // The environment is requested with its video driver before the base class sets up; the tests
    // later fetch the same window and surface through Get() without naming a driver.
    void SetUp() override {
        zorv::test::GpuEnvironment::Get("x11");  // SDL's offscreen driver has no Vulkan surface
        GpuTest::SetUp();
    }
};

// Encodes a linear value with the sRGB curve, as the device does when it writes to an sRGB image:
// 0.25 becomes 137, 0.5 becomes 188 and 0.75 becomes 225. Input is expected in the range 0 to 1.
uint8_t ToSrgbByte(float linear) {
    float s = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(s * 255.0f));
}

// Clears the acquired image, copies it out and presents it. Returns the copied pixel at (x, y) as B, G, R, A
// or R, G, B, A as the swap-chain format stores it.
std::array<uint8_t, 4> ClearedFrame(VulkanDevice* device, VulkanSwapchain* swapchain, IRHICommandBuffer* cmd,
                                    IRHIFence* fence, uint32_t frame, const float color[4], uint32_t x, uint32_t y,
                                    bool* presented) {
    // On the first frame nothing has been submitted yet, so the fence must have been created
    // signalled or this would wait forever. It is reset afterwards because a submit needs an
    // unsignalled fence.
    fence->Wait(UINT64_MAX);
    fence->Reset();
    // Set before the acquire, since the slot selects the semaphore that the submit below waits on.
    // It alternates 0, 1, 0 and so on with the frame number.
    swapchain->frameSlot = frame % 2;
    EXPECT_TRUE(swapchain->AcquireNextImage(UINT64_MAX));
    uint32_t index = swapchain->GetCurrentImageIndex();
    VkImage image = swapchain->images[index];
    Extent2D extent = swapchain->GetImageExtent();

    StagingBuffer readback;
    // Holds the whole image at 4 bytes a pixel, though only one pixel is read from it.
    EXPECT_TRUE(CreateStagingBuffer(readback, device, uint64_t(extent.width) * extent.height * 4,
                                    VK_BUFFER_USAGE_TRANSFER_DST_BIT));
    cmd->Begin();
    // Starting from the undefined layout drops the image's old contents, which is fine because the
    // clear overwrites all of them.
    cmd->PipelineBarrier({image, ImageLayout::Undefined, ImageLayout::ColorAttachment,
                          PipelineStageFlags::ColorAttachmentOutput, PipelineStageFlags::ColorAttachmentOutput, 0,
                          AccessFlags::ColorAttachmentWrite});
    ColorAttachmentDesc attachment;
    attachment.view = swapchain->imageViews[index];
    attachment.loadOp = LoadOp::Clear;
    attachment.storeOp = StoreOp::Store;
    for (int i = 0; i < 4; ++i) attachment.clearColor[i] = color[i];
    // Nothing is drawn between begin and end: the load operation does the clear, and the store
    // operation keeps it for the copy.
    cmd->BeginRendering(attachment, extent);
    cmd->EndRendering();
    // Makes the clear's writes finish and become visible before the transfer reads the image.
    cmd->PipelineBarrier({image, ImageLayout::ColorAttachment, ImageLayout::TransferSrc,
                          PipelineStageFlags::ColorAttachmentOutput, PipelineStageFlags::Transfer,
                          AccessFlags::ColorAttachmentWrite, AccessFlags::MemoryRead});
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.imageExtent = {extent.width, extent.height, 1};
    // The copy is recorded with a plain Vulkan call, which needs the raw handle; the submit below
    // uses it too.
    VkCommandBuffer vkCmd = static_cast<VulkanCommandBuffer*>(cmd)->commandBuffer;
    vkCmdCopyImageToBuffer(vkCmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback.buffer, 1, &copy);
    // The image has to be in the present layout by the time it is handed back to the swap chain.
    cmd->PipelineBarrier({image, ImageLayout::TransferSrc, ImageLayout::PresentSrc, PipelineStageFlags::Transfer,
                          PipelineStageFlags::BottomOfPipe, 0, 0});
    cmd->End();

    // The renderer's own submit: wait for the acquire, signal the present.
    VkSemaphore wait = device->imageAvailableSemaphores[swapchain->frameSlot];
    // Chosen by image and not by frame slot: the present may hold this semaphore until the same
    // image is acquired again, so a slot's semaphore could still be in use.
    VkSemaphore signal = device->renderFinishedSemaphores[index];
    // The same stage as the source of the first barrier, so the layout change also waits until the
    // image has really been acquired.
    VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &wait;
    submit.pWaitDstStageMask = &waitStage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &vkCmd;
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &signal;
    EXPECT_EQ(vkQueueSubmit(device->graphicsQueue, 1, &submit, static_cast<VulkanFence*>(fence)->fence), VK_SUCCESS);
    *presented = swapchain->Present();
    // The mapped bytes are valid only once the copy is done, and the staging buffer must not go
    // away while the device still writes to it. The fence stays signalled, so the next frame's
    // wait passes at once.
    fence->Wait(UINT64_MAX);
    std::array<uint8_t, 4> px{};
    // Rows are tightly packed because the copy region leaves the row length at 0. In an 800 pixel
    // wide image, pixel (400, 300) starts at byte (300 * 800 + 400) * 4 = 961600.
    std::memcpy(px.data(), static_cast<const uint8_t*>(readback.mapped) + (uint64_t(y) * extent.width + x) * 4, 4);
    return px;
}

}  // namespace

TEST_F(SwapchainTest, PresentsClearedFramesAndRebuildsOnResize) {
    zorv::platform::Window& window = zorv::test::GpuEnvironment::Get().Window();
    uint32_t w = static_cast<uint32_t>(window.GetPixelWidth());
    uint32_t h = static_cast<uint32_t>(window.GetPixelHeight());
    ASSERT_GT(w, 0u);
    // Emptied so that the messages checked below can only come from this creation.
    Log().Clear();
    auto created = device->CreateSwapchain(zorv::test::GpuEnvironment::Get().Surface(), w, h);
    ASSERT_NE(created, nullptr);
    auto* swapchain = static_cast<VulkanSwapchain*>(created.get());
    EXPECT_TRUE(Log().Contains("Swap chain format "));
    EXPECT_TRUE(Log().Contains(fmt::format("Swap chain created ({}x{}, {} images, transform identity, image {}x{})", w,
                                           h, swapchain->GetImageCount(), w, h)));
    // ClearedFrame picks a semaphore by image index, so there may not be more images than sync
    // slots.
    EXPECT_LE(swapchain->GetImageCount(), kSyncSlotCount);
    EXPECT_EQ(swapchain->GetRotation(), 0u);

    Format format = swapchain->GetFormat();
    bool bgra = format == Format::B8G8R8A8_SRGB || format == Format::B8G8R8A8_UNORM;
    bool srgb = format == Format::B8G8R8A8_SRGB || format == Format::R8G8B8A8_SRGB;
    ASSERT_TRUE(bgra || format == Format::R8G8B8A8_SRGB || format == Format::R8G8B8A8_UNORM);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The expected byte depends on the format the surface offered: linear 0.25 is 137 in an sRGB
    // format but 64 in a plain one.
    auto expect = [&](float c) { return srgb ? ToSrgbByte(c) : static_cast<uint8_t>(std::lround(c * 255.0f)); };

    auto cmd = device->CreateCommandBuffer();
    auto fence = device->CreateFence(true);
    ASSERT_TRUE(cmd && fence);
    uint32_t frame = 0;
    // The frame counter lives outside the lambda, so the slots go on alternating after the resize:
    // frames 0 to 2 use slots 0, 1, 0 and frames 3 to 5 use 1, 0, 1.
    auto checkFrames = [&](uint32_t count) {
        for (uint32_t i = 0; i < count; ++i, ++frame) {
            bool presented = false;
            auto px = ClearedFrame(device, swapchain, cmd.get(), fence.get(), frame, color, w / 2, h / 2, &presented);
            EXPECT_TRUE(presented);
            // Red and blue swap places with the format; green and alpha have the same index in
            // both orders.
            uint8_t r = bgra ? px[2] : px[0], b = bgra ? px[0] : px[2];
            EXPECT_NEAR(r, expect(color[0]), 1);
            EXPECT_NEAR(px[1], expect(color[1]), 1);
            EXPECT_NEAR(b, expect(color[2]), 1);
            EXPECT_EQ(px[3], 255);
        }
    };
    checkFrames(3);

    Log().Clear();
    // The size is unchanged, yet the swap chain is rebuilt. Images and views are then looked up
    // afresh by each frame, so no old handle is used.
    swapchain->Resize(w, h);
    EXPECT_TRUE(Log().Contains(fmt::format("Swap chain resized to {}x{} (transform identity, image {}x{})", w, h, w, h)));
    ASSERT_NE(swapchain->swapchain, VK_NULL_HANDLE);
    EXPECT_EQ(swapchain->imageViews.size(), swapchain->images.size());
    checkFrames(3);
    // The fence covers only the submit, not the present, so the device is drained before the
    // fence, command buffer and swap chain are destroyed at the end of the scope.
    device->WaitIdle();
}

namespace {

// The window's pixel at (x, y) as the X server holds it, as R, G, B.
std::array<uint8_t, 3> WindowPixel(SDL_Window* window, int x, int y) {
    SDL_PropertiesID props = SDL_GetWindowProperties(window);
    auto* display = static_cast<Display*>(SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr));
    const auto xwindow = static_cast<::Window>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
    std::array<uint8_t, 3> rgb{};
    // Black is returned when the window has no X11 handles or the read fails, so a bright expected
    // colour then fails the comparison.
    if (!display || !xwindow) return rgb;
    XImage* image = XGetImage(display, xwindow, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return rgb;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // The shifts fit 8-bit channels with red on top: 0x89BCE1 gives 137, 188, 225.
    rgb = {static_cast<uint8_t>((pixel & image->red_mask) >> 16), static_cast<uint8_t>((pixel & image->green_mask) >> 8),
           static_cast<uint8_t>(pixel & image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

}  // namespace

// A software device's frames go to the window's shared-memory framebuffer:
// what the window holds after each present is the frame, before and after a
// resize, with the device's semaphores kept in step (the layer checks them).
TEST_F(SwapchainTest, ASoftwareDeviceShowsItsFramesThroughTheWindowsFramebuffer) {
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(device->physicalDevice, &properties);
    if (properties.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU) GTEST_SKIP() << "a GPU presents through its surface";
    zorv::platform::Window& window = zorv::test::GpuEnvironment::Get().Window();
    SDL_Window* sdlWindow = window.GetSDLWindow();
    ASSERT_TRUE(zorv::platform::WindowTakesPixels(sdlWindow));
    uint32_t w = static_cast<uint32_t>(window.GetPixelWidth());
    uint32_t h = static_cast<uint32_t>(window.GetPixelHeight());
    WindowSurface surface = zorv::test::GpuEnvironment::Get().Surface();
    // Has to be set before the swap chain is created, which then reports host presentation. The
    // window pointer is captured by value, so the callback doesn't depend on this local variable.
    surface.showPixels = [sdlWindow](const void* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
        return zorv::platform::ShowWindowPixels(sdlWindow, pixels, width, height, pitch);
    };
    Log().Clear();
    auto created = device->CreateSwapchain(surface, w, h);
    ASSERT_NE(created, nullptr);
    auto* swapchain = static_cast<VulkanSwapchain*>(created.get());
    EXPECT_TRUE(swapchain->hostPresent);
    EXPECT_TRUE(Log().Contains(fmt::format("Swap chain created ({}x{}, {} images, shown through the window's framebuffer)",
                                           w, h, swapchain->GetImageCount())));
    // With this format the copied pixel is B, G, R, A, which is why the comparison below crosses
    // indices 0 and 2.
    EXPECT_EQ(swapchain->GetFormat(), Format::B8G8R8A8_SRGB);
    EXPECT_EQ(swapchain->imageViews.size(), swapchain->images.size());

    auto cmd = device->CreateCommandBuffer();
    auto fence = device->CreateFence(true);
    ASSERT_TRUE(cmd && fence);
    const float colors[3][4] = {{0.25f, 0.5f, 0.75f, 1.0f}, {1.0f, 0.0f, 0.2f, 1.0f}, {0.0f, 0.9f, 0.1f, 1.0f}};
    uint32_t frame = 0;
    auto checkFrames = [&]() {
        // Neighbouring frames differ in colour, so a window still holding the previous frame is
        // caught.
        for (const auto& color : colors) {
            bool presented = false;
            const auto px =
                ClearedFrame(device, swapchain, cmd.get(), fence.get(), frame++, color, w / 3, h / 2, &presented);
            EXPECT_TRUE(presented);
            const auto shown = WindowPixel(sdlWindow, static_cast<int>(w / 3), static_cast<int>(h / 2));
            // Window and copied image must agree exactly, as they hold the same bytes; only the
            // comparison with the computed sRGB value allows a rounding step of 1.
            EXPECT_EQ(shown[0], px[2]);
            EXPECT_EQ(shown[1], px[1]);
            EXPECT_EQ(shown[2], px[0]);
            EXPECT_NEAR(shown[0], ToSrgbByte(color[0]), 1);
            EXPECT_NEAR(shown[1], ToSrgbByte(color[1]), 1);
            EXPECT_NEAR(shown[2], ToSrgbByte(color[2]), 1);
        }
    };
    checkFrames();

    Log().Clear();
    swapchain->Resize(w, h);
    EXPECT_TRUE(Log().Contains(fmt::format("Swap chain resized to {}x{} (shown through the window's framebuffer)", w, h)));
    EXPECT_EQ(swapchain->imageViews.size(), swapchain->images.size());
    checkFrames();
    device->WaitIdle();
}
