/*
 * Runs one texture through the whole streaming path, synchronously, and reports the outcome as
 * text. It registers a file under the test id, asks for its finest mip, pumps the streamer and
 * waits on the returned job counters, then uploads what arrived. The prerequisites are checked
 * first, and a failed step returns a short reason instead of the summary line.
 */
#include "rhi/TextureStreamSmokeTest.h"

#include <optional>

#include "asset/EngineOwnFile.h"
#include "asset/VirtualFileSystem.h"
#include "core/JobSystem.h"
#include "rhi/assets/TestMipChain.h"

namespace zorv::rhi {

std::string RunTextureStreamSmokeTest(const std::shared_ptr<TextureStreamUploadQueue>& queue, TextureStreamer* streamer,
                                      IStreamedTextureGpu* gpu, const std::string& savedDirectory,
                                      const RegisterStreamableTextureFn& registerTexture, const std::string& file) {
    if (!gpu) return "no renderer";
    if (!queue || !streamer) return "texture streaming not initialised";
    core::JobSystem& jobs = core::JobSystem::Instance();
    if (!jobs.IsStarted()) return "job system not initialised";

    const std::string path = file.empty() ? savedDirectory + "/StreamTest/demo.zorvtex" : file;
    // The demo is the engine's own file, outside the project; a named file is held to it.
    std::optional<asset::EngineOwnFile> own;
    if (file.empty()) {
        std::optional<StreamableTexture> demo = MakeTestMipChain(32, 32, 1, 0);
        if (!demo || !SaveStreamableTexture(*demo, path)) return "failed to bake demo .zorvtex";
        // Declared outside this block so that it lives until the function returns, covering the
        // registration and the reads that follow.
        own.emplace(asset::NormalizePath(path));
    }
    if (!registerTexture || !registerTexture(kTextureStreamTestId, path)) return "register failed";
    (void)streamer->RequestMip(kTextureStreamTestId, 0, 1.0f);
    // The wait comes before the upload, which handles just the results already in the queue.
    for (const core::JobCounterRef& counter : streamer->PumpFrame(4)) jobs.Wait(counter);
    (void)UploadStreamedTextures(*queue, *streamer, *gpu);

    auto it = queue->textures.find(kTextureStreamTestId);
    if (it == queue->textures.end() || it->second.gpuTexture == 0) return "upload did not complete";
    const StreamableMip& top = it->second.texture.mips.front();
    return "streamed mip 0 (" + std::to_string(top.width) + "x" + std::to_string(top.height) + ") -> GPU texture " +
           std::to_string(it->second.gpuTexture) + ", resident bytes " +
           std::to_string(streamer->Residency().ResidentBytes());
}

}  // namespace zorv::rhi
