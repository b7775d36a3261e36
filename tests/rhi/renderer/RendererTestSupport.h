#pragma once
// One window per test process and a renderer on it created with the
// validation layer on; any validation message during a test fails it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "RhiTestSupport.h"
#include "platform/Environment.h"
#include "platform/Window.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/SceneExtraction.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::test {

inline constexpr uint32_t kTestWidth = 320;
inline constexpr uint32_t kTestHeight = 180;

class RendererEnvironment {
public:
    static RendererEnvironment& Get() {
        static RendererEnvironment* env = new RendererEnvironment();
        return *env;
    }
    LogCapture& Log() { return m_log; }
    platform::Window& Window() { return m_window; }
    bool WindowOk() const { return m_windowOk; }

    std::vector<std::string> ValidationProblems() const {
        std::vector<std::string> out;
        for (const std::string& m : m_log.Messages("Rendering", core::LogLevel::Warning)) {
            if (m.rfind("Vulkan validation: ", 0) == 0 || m.rfind("Vulkan error ", 0) == 0) out.push_back(m);
        }
        return out;
    }

private:
    RendererEnvironment() {
        if (!platform::GetEnvironmentVariable("SDL_VIDEO_DRIVER")) platform::SetEnvironmentVariable("SDL_VIDEO_DRIVER", "x11");
        platform::WindowDesc desc;
        desc.title = "renderer test";
        desc.width = static_cast<int32_t>(kTestWidth);
        desc.height = static_cast<int32_t>(kTestHeight);
        desc.resizable = true;
        m_windowOk = m_window.Create(desc);
    }

    LogCapture m_log;
    platform::Window m_window;
    bool m_windowOk = false;
};

// The camera the tests look through: a left-handed look-at with a Vulkan
// perspective (depth 0 to 1, y flipped), as the engine's frame builds it.
inline glm::mat4 TestViewProjection(const glm::vec3& eye, const glm::vec3& target, float aspect) {
    glm::mat4 view = glm::lookAtLH(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    glm::mat4 proj = glm::perspectiveLH_ZO(glm::radians(60.0f), aspect, 0.1f, 500.0f);
    proj[1][1] = -proj[1][1];
    return proj * view;
}

// The world's frame view seen from eye towards target (instead of its own camera).
inline rhi::FrameView TestFrameView(core::World& world, const glm::vec3& eye, const glm::vec3& target, float aspect) {
    rhi::FrameView view;
    rhi::ExtractFrameView(world, rhi::FreeCamera{}, aspect, view);
    view.camera.view = glm::lookAtLH(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    view.camera.projection = rhi::FrameProjection(60.0f, aspect);
    view.camera.viewProjection = TestViewProjection(eye, target, aspect);
    view.camera.position = eye;
    return view;
}

struct Image {
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;

    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Mean of one channel over a rectangle.
    double Mean(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, int channel) const {
        double sum = 0.0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x) sum += At(x, y)[channel];
        return sum / std::max<double>(1.0, double(x1 - x0) * (y1 - y0));
    }
    double Luma(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
        return 0.299 * Mean(x0, y0, x1, y1, 0) + 0.587 * Mean(x0, y0, x1, y1, 1) + 0.114 * Mean(x0, y0, x1, y1, 2);
    }
    // Distinct colours after dropping the low 3 bits of each channel.
    size_t DistinctColours() const {
        std::vector<uint32_t> keys;
        keys.reserve(rgba.size() / 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            keys.push_back((uint32_t(rgba[i] >> 3) << 10) | (uint32_t(rgba[i + 1] >> 3) << 5) | (rgba[i + 2] >> 3));
        }
        std::sort(keys.begin(), keys.end());
        return static_cast<size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
    }
};

// Mean absolute difference per colour channel over a rectangle; pictures of
// different sizes, or empty ones, are as far apart as can be.
inline double MeanDifference(const Image& a, const Image& b, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1e9;
    double sum = 0.0;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
        }
    }
    return sum / std::max(1.0, double(x1 - x0) * (y1 - y0) * 3.0);
}

inline double MeanDifference(const Image& a, const Image& b) { return MeanDifference(a, b, 0, 0, a.width, a.height); }

inline EntityID AddShape(core::World& world, uint32_t mesh, const glm::vec3& position, const glm::vec4& color,
                         float scale = 1.0f) {
    EntityID e = world.CreateEntity();
    Transform t;
    t.position = position;
    t.scale = glm::vec3(scale);
    world.AddComponent(e, t);
    MeshComponent m;
    m.meshID = mesh;
    world.AddComponent(e, m);
    MaterialParamsComponent mat;
    mat.baseColor = color;
    world.AddComponent(e, mat);
    return e;
}

// A white box at `spot` on a large grey floor, its face lit from just in front
// by a point light of the given intensity (far above the bloom's threshold and
// the streak's cut at 80; dark at 0).
inline void AddLitSpot(core::World& world, const glm::vec3& spot, float lampIntensity) {
    AddShape(world, 0, spot, {1.0f, 1.0f, 1.0f, 1.0f});
    AddShape(world, 1, {0.0f, 0.0f, 0.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, 12.0f);
    const EntityID lamp = world.CreateEntity();
    world.AddComponent(lamp, Transform{});
    PointLightComponent point;
    point.position = spot + glm::vec3(0.0f, 0.1f, -1.0f);
    point.intensity = lampIntensity;
    point.radius = 2.5f;
    world.AddComponent(lamp, point);
}

// A whole image in the given layout copied out as 16-bit words (half floats).
inline std::vector<uint16_t> ReadHalfImage(rhi::RendererCore& r, const rhi::GpuImage& image, uint32_t channels,
                                           VkImageLayout layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL) {
    std::vector<uint16_t> words;
    const uint64_t bytes = uint64_t(image.width) * image.height * channels * 2;
    rhi::vulkan::StagingBuffer staging;
    if (!rhi::vulkan::CreateStagingBuffer(staging, r.vk, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) return words;
    constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    const bool ok = rhi::detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        rhi::vulkan::RecordImageBarrier(cmd,
                                        {image.image, layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                         VK_ACCESS_MEMORY_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT, kColor},
                                        VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {image.width, image.height, 1};
        vkCmdCopyImageToBuffer(cmd, image.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &copy);
        rhi::vulkan::RecordImageBarrier(cmd,
                                        {image.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, layout,
                                         VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_MEMORY_READ_BIT, kColor},
                                        VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    });
    if (!ok) return words;
    words.resize(bytes / 2);
    std::memcpy(words.data(), staging.mapped, bytes);
    return words;
}

// Bytes that differ between two pictures, over the length both have.
inline size_t DifferingBytes(const Image& a, const Image& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) differing += a.rgba[i] != b.rgba[i];
    return differing;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        RendererEnvironment& env = RendererEnvironment::Get();
        ASSERT_TRUE(env.WindowOk()) << "no X11 window (run under xvfb-run)";
        m_problemsBefore = env.ValidationProblems().size();
        renderer = std::make_unique<rhi::RendererCore>();
        renderer->enableValidation = true;
    }
    void TearDown() override {
        renderer.reset();
        auto problems = RendererEnvironment::Get().ValidationProblems();
        for (size_t i = m_problemsBefore; i < problems.size(); ++i) ADD_FAILURE() << problems[i];
    }

    LogCapture& Log() { return RendererEnvironment::Get().Log(); }
    platform::Window& Window() { return RendererEnvironment::Get().Window(); }

    bool InitRenderer() {
        return renderer->Initialize(Window().GetSDLWindow(), static_cast<uint32_t>(Window().GetPixelWidth()),
                                    static_cast<uint32_t>(Window().GetPixelHeight()));
    }

    // One frame of the world from a camera 6 m back and 2 m up, looking at the origin.
    void DrawFrame(core::World& world) {
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const rhi::FrameView view = TestFrameView(world, glm::vec3(0.0f, 2.0f, -6.0f), glm::vec3(0.0f), aspect);
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
    }

    // Renders n frames of the world through the camera; the last one is captured.
    Image Render(core::World& world, const glm::vec3& eye, const glm::vec3& target, int frames = 2) {
        Image image;
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const rhi::FrameView view = TestFrameView(world, eye, target, aspect);
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) renderer->RequestFrameCapture();
            renderer->BeginFrame();
            renderer->DrawScene(view);
            renderer->EndFrame();
        }
        EXPECT_TRUE(renderer->ReadCapturedFrame(image.rgba, image.width, image.height));
        return image;
    }

    // One frame captured as the upscaler's first after a reset: it blends in no predecessor.
    Image RenderAfterHistoryReset(core::World& world, const glm::vec3& eye, const glm::vec3& target) {
        renderer->upscale->RequestHistoryReset();
        return Render(world, eye, target, 1);
    }

    // A per-tile skip's check on one scene: the frame with the tiles and, after
    // `dropTiles`, with the stand-in that skips nothing, byte for byte equal;
    // and the effect (`effect(false)` switches it off) showing only with a bright spot.
    void ExpectSkipLeavesThePicture(const char* name, bool brightSpot, const std::function<Image()>& capture,
                                    const std::function<void()>& dropTiles, const std::function<void(bool)>& effect) {
        const Image skipping = capture();
        renderer->device->WaitIdle();
        dropTiles();
        const Image everywhere = capture();
        ASSERT_FALSE(skipping.rgba.empty()) << name;
        EXPECT_EQ(DifferingBytes(skipping, everywhere), 0u) << name;
        EXPECT_EQ(skipping.rgba.size(), everywhere.rgba.size()) << name;
        effect(false);
        const double shown = MeanDifference(everywhere, capture());
        effect(true);
        if (brightSpot) {
            EXPECT_GT(shown, 0.05) << name;
        } else {
            EXPECT_LT(shown, 0.01) << name;
        }
        renderer->device->WaitIdle();
    }

    std::unique_ptr<rhi::RendererCore> renderer;

private:
    size_t m_problemsBefore = 0;
};

}  // namespace zorv::test
