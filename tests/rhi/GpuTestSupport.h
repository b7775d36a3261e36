#pragma once
// One Vulkan device per test process, created with the validation layer on,
// and a fixture that fails any test during which the layer reported a warning
// or an error. The device needs SDL's video subsystem for the instance
// extensions, so a small window is created first (offscreen driver by
// default; the windowed tests choose X11).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RhiTestSupport.h"
#include "platform/Environment.h"
#include "platform/VulkanSurface.h"
#include "platform/Window.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_memory.h"

namespace zorv::test {

class GpuEnvironment {
public:
    static GpuEnvironment& Get(const char* videoDriver = "offscreen") {
        static GpuEnvironment* env = new GpuEnvironment(videoDriver);
        return *env;
    }

    LogCapture& Log() { return m_log; }
    platform::Window& Window() { return m_window; }
    // The test window as the device layer takes it.
    rhi::WindowSurface Surface() {
        rhi::WindowSurface surface;
        surface.instanceExtensions = platform::VulkanInstanceExtensions();
        SDL_Window* window = m_window.GetSDLWindow();
        surface.createSurface = [window](VkInstance instance) {
            return reinterpret_cast<VkSurfaceKHR>(platform::CreateVulkanSurface(window, instance));
        };
        return surface;
    }
    rhi::vulkan::VulkanDevice* Device() { return m_device.get(); }
    // What the log held right after the device was created.
    const std::vector<LogLine>& StartupLines() const { return m_startupLines; }
    bool HasValidationLayer() const { return m_device && m_device->debugMessenger != VK_NULL_HANDLE; }

    std::vector<std::string> ValidationProblems() const {
        std::vector<std::string> out;
        for (const std::string& m : m_log.Messages("Rendering", core::LogLevel::Warning)) {
            if (m.rfind("Vulkan validation: ", 0) == 0) out.push_back(m);
        }
        return out;
    }

    // Destroys the device (the layer reports objects left alive) and the window.
    void Shutdown() {
        m_device.reset();
        m_window.Destroy();
    }

private:
    explicit GpuEnvironment(const char* videoDriver) {
        if (!platform::GetEnvironmentVariable("SDL_VIDEO_DRIVER")) {
            platform::SetEnvironmentVariable("SDL_VIDEO_DRIVER", videoDriver);
        }
        platform::WindowDesc desc;
        desc.title = "rhi test";
        desc.width = 320;
        desc.height = 240;
        m_windowOk = m_window.Create(desc);
        m_device = std::make_unique<rhi::vulkan::VulkanDevice>();
        m_device->enableValidation = true;
        if (m_windowOk) m_device->windowInstanceExtensions = Surface().instanceExtensions;
        if (!m_windowOk || !m_device->Initialize()) m_device.reset();
        m_startupLines = m_log.Lines();
    }

    LogCapture m_log;
    platform::Window m_window;
    bool m_windowOk = false;
    std::unique_ptr<rhi::vulkan::VulkanDevice> m_device;
    std::vector<LogLine> m_startupLines;
};

// Runs after the last test: whatever the layer says while the device goes
// away (objects never destroyed) fails the run.
class GpuTeardown : public ::testing::Environment {
public:
    void TearDown() override {
        GpuEnvironment& env = GpuEnvironment::Get();
        size_t before = env.ValidationProblems().size();
        env.Shutdown();
        auto problems = env.ValidationProblems();
        for (size_t i = before; i < problems.size(); ++i) ADD_FAILURE() << problems[i];
    }
};
inline const bool kGpuTeardownRegistered = (::testing::AddGlobalTestEnvironment(new GpuTeardown), true);

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        GpuEnvironment& env = GpuEnvironment::Get();
        ASSERT_NE(env.Device(), nullptr) << "no Vulkan device";
        ASSERT_TRUE(env.HasValidationLayer()) << "VK_LAYER_KHRONOS_validation is not available";
        m_problemsBefore = env.ValidationProblems().size();
        device = env.Device();
    }
    void TearDown() override {
        GpuEnvironment& env = GpuEnvironment::Get();
        if (device) device->WaitIdle();
        auto problems = env.ValidationProblems();
        for (size_t i = m_problemsBefore; i < problems.size(); ++i) ADD_FAILURE() << problems[i];
        rhi::vulkan::SetMemoryPropertiesOverride(std::nullopt);
    }

    LogCapture& Log() { return GpuEnvironment::Get().Log(); }

    // Memory properties where type 0 looks device-local only and a second entry
    // offers host-visible memory, both served by the device's real type 0.
    static rhi::vulkan::MemoryPropertiesOverride DiscreteGpuMemory() {
        rhi::vulkan::MemoryPropertiesOverride o;
        o.properties.memoryTypeCount = 2;
        o.properties.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
        o.properties.memoryTypes[1].propertyFlags =
            VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        o.realIndex = {0, 0};
        return o;
    }

    // Copies one mip level of a colour image (in srcLayout) into host memory and
    // puts the image back in that layout.
    std::vector<uint8_t> ReadImage(VkImage image, VkImageLayout layout, uint32_t level, uint32_t width,
                                   uint32_t height, uint32_t bytesPerTexel = 4) {
        uint64_t size = static_cast<uint64_t>(width) * height * bytesPerTexel;
        rhi::vulkan::StagingBuffer staging;
        EXPECT_TRUE(rhi::vulkan::CreateStagingBuffer(staging, device, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT));
        VkBuffer target = staging.buffer;
        bool ok = device->ExecuteImmediate([&](VkCommandBuffer cmd) {
            VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
            b.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
            b.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
            b.oldLayout = layout;
            b.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
            b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            b.image = image;
            b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, level, 1, 0, 1};
            vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &b);
            VkBufferImageCopy copy{};
            copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
            copy.imageExtent = {width, height, 1};
            vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target, 1, &copy);
            std::swap(b.oldLayout, b.newLayout);
            b.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
            b.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT;
            vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &b);
        });
        EXPECT_TRUE(ok);
        std::vector<uint8_t> out(size);
        if (ok && staging.mapped) std::memcpy(out.data(), staging.mapped, size);
        return out;
    }

    rhi::vulkan::VulkanDevice* device = nullptr;

private:
    size_t m_problemsBefore = 0;
};

}  // namespace zorv::test
