#include "rhi/TextureStreamSmokeTest.h"

#include "core/JobSystem.h"
#include "rhi/assets/TestMipChain.h"

namespace zorv::rhi {

std::string RunTextureStreamSmokeTest(const std::shared_ptr<TextureStreamUploadQueue>& queue, TextureStreamer* streamer,
                                      IStreamedTextureGpu* gpu, const std::string& savedDirectory,
                                      const RegisterStreamableTextureFn& registerTexture) {
    if (!gpu) return "no renderer";
    if (!queue || !streamer) return "texture streaming not initialised";
    core::JobSystem& jobs = core::JobSystem::Instance();
    if (!jobs.IsStarted()) return "job system not initialised";

    const std::string path = savedDirectory + "/StreamTest/demo.zorvtex";
    {
        std::optional<StreamableTexture> demo = MakeTestMipChain(32, 32, 1, 0);
        if (!demo || !SaveStreamableTexture(*demo, path)) return "failed to bake demo .zorvtex";
    }
    if (!registerTexture || !registerTexture(kTextureStreamTestId, path)) return "register failed";
    (void)streamer->RequestMip(kTextureStreamTestId, 0, 1.0f);
    for (const core::JobCounterRef& counter : streamer->PumpFrame(4)) jobs.Wait(counter);
    (void)UploadStreamedTextures(*queue, *streamer, *gpu);

    auto it = queue->textures.find(kTextureStreamTestId);
    if (it == queue->textures.end() || it->second.gpuTexture == 0) return "upload did not complete";
    return "streamed mip 0 (32x32) -> GPU texture " + std::to_string(it->second.gpuTexture) + ", resident bytes " +
           std::to_string(streamer->Residency().ResidentBytes());
}

}  // namespace zorv::rhi
