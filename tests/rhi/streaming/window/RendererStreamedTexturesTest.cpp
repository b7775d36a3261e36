// Streamed levels become textures of the renderer's table in their own
// format; a replaced or evicted one leaves the table only after the frames
// that may still sample it, and the frames stay free of validation messages.

#include <memory>

#include "RendererTestSupport.h"
#include "StreamingTestSupport.h"
#include "core/MemoryTracker.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/RendererStreamedTextures.h"
#include "rhi/TextureStreamSmokeTest.h"
#include "rhi/TextureStreamUploadQueue.h"
#include "rhi/private/vulkan/vulkan_texture.h"

using namespace zorv;
using namespace zorv::rhi;
using namespace zorv::test;

namespace {

class RendererStreaming : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(InitRenderer());
        gpu = std::make_unique<RendererStreamedTextures>(*renderer);
        AddShape(world, 1, {0, 0, 0}, {1, 1, 1, 1});
    }
    void TearDown() override {
        if (gpu) ReleaseAllStreamedTextures(*queue, streamer, *gpu);
        gpu.reset();  // waits for the device and gives back what is still pending
        RendererTest::TearDown();
    }
    // One engine frame: begin, upload what was delivered, draw, end.
    void Frame(uint32_t id, uint32_t mip) {
        streamer.RequestMip(id, mip, 1.0f);
        WaitAll(streamer.PumpFrame(4));
        renderer->BeginFrame();
        gpu->AdvanceFrame();
        (void)UploadStreamedTextures(*queue, streamer, *gpu);
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        renderer->DrawScene(TestFrameView(world, {0, 2, -5}, {0, 0, 0}, aspect));
        renderer->EndFrame();
    }
    TextureRecord& Row(uint32_t gpuTexture) { return renderer->textureTable.at(gpuTexture); }

    StreamScratch dir;
    JobsRunning jobs;
    core::World world;
    std::shared_ptr<TextureStreamUploadQueue> queue = std::make_shared<TextureStreamUploadQueue>();
    TextureStreamer streamer;
    std::unique_ptr<RendererStreamedTextures> gpu;
    // The smoke test's registration, straight into this fixture's table and streamer.
    RegisterStreamableTextureFn Registrar() {
        return [this](uint32_t id, const std::string& path) {
            return RegisterStreamedTexture(queue, streamer, gpu.get(), id, path);
        };
    }
};

}  // namespace

TEST_F(RendererStreaming, ReplacedLevelsLeaveTheTableAfterTheFramesInFlight) {
    const std::string path = WriteTestTexture(dir, "t.zorvtex", 32, 3);  // B8G8R8A8 unorm
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, gpu.get(), 1, path));
    Frame(1, 2);
    const uint32_t coarse = queue->textures.at(1).gpuTexture;
    ASSERT_NE(coarse, 0u);
    ASSERT_TRUE(Row(coarse).texture);
    EXPECT_EQ(Row(coarse).texture->GetFormat(), Format::B8G8R8A8_UNORM);
    EXPECT_EQ(Row(coarse).texture->GetWidth(), 8u);

    Frame(1, 0);
    const uint32_t full = queue->textures.at(1).gpuTexture;
    ASSERT_NE(full, coarse);
    EXPECT_EQ(Row(full).texture->GetWidth(), 32u);
    EXPECT_TRUE(Row(coarse).texture) << "still there while a frame in flight may sample it";
    EXPECT_EQ(gpu->PendingReleases(), 1u);
    for (uint32_t i = 0; i < kFramesInFlight + 1; ++i) Frame(1, 0);
    EXPECT_FALSE(Row(coarse).texture);
    // Its own descriptor set went back to the pool; the row samples white.
    EXPECT_EQ(Row(coarse).set, Row(renderer->whiteTextureId).set);
    EXPECT_EQ(Row(coarse).setPool, VK_NULL_HANDLE);
    EXPECT_EQ(Row(coarse).bindlessSlot, -1);
    EXPECT_EQ(Row(coarse).trackedBytes, 0u);
    EXPECT_EQ(gpu->PendingReleases(), 0u);
    EXPECT_TRUE(Row(full).texture);
}

TEST_F(RendererStreaming, SmokeTestThroughTheRenderer) {
    const std::string reply = RunTextureStreamSmokeTest(queue, &streamer, gpu.get(), dir.Path().string(), Registrar());
    ASSERT_EQ(reply.rfind("streamed mip 0 (32x32) -> GPU texture ", 0), 0u) << reply;
    const uint32_t id = queue->textures.at(kTextureStreamTestId).gpuTexture;
    EXPECT_EQ(reply, "streamed mip 0 (32x32) -> GPU texture " + std::to_string(id) + ", resident bytes 4096");
    EXPECT_EQ(Row(id).texture->GetFormat(), Format::R8G8B8A8_UNORM);
    // A second run replaces the registration and uploads again.
    const std::string again = RunTextureStreamSmokeTest(queue, &streamer, gpu.get(), dir.Path().string(), Registrar());
    EXPECT_EQ(again.rfind("streamed mip 0 (32x32) -> GPU texture ", 0), 0u) << again;
    EXPECT_NE(queue->textures.at(kTextureStreamTestId).gpuTexture, id);
    EXPECT_EQ(gpu->PendingReleases(), 1u);
    Frame(kTextureStreamTestId, 0);
}
