#pragma once
// The body of the console command "r.texstream.test": bakes a small ZTEX
// texture into the Saved folder, streams its top mip on a job and uploads it,
// proving the chain from file to GPU texture in one call. Given a path, it
// streams that file of the project instead, as content names one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rhi/TextureStreamUploadQueue.h"

namespace zorv::rhi {

inline constexpr uint32_t kTextureStreamTestId = 13828097;  // 0xD30001
inline constexpr const char* kTextureStreamTestHelp =
    "Streamed-texture smoke: bake a .zorvtex, stream a mip off-thread, and upload it to a real GPU texture. Proves the "
    "streamer->GPU chain. r.texstream.test <file.zorvtex> streams that file of the project instead.";

// Registers the baked file under the id the way the engine registers any streamed texture.
using RegisterStreamableTextureFn = std::function<bool(uint32_t textureId, const std::string& path)>;

// gpu null: there is no renderer. `file` empty: the baked demo. Returns the text to print.
std::string RunTextureStreamSmokeTest(const std::shared_ptr<TextureStreamUploadQueue>& queue, TextureStreamer* streamer,
                                      IStreamedTextureGpu* gpu, const std::string& savedDirectory,
                                      const RegisterStreamableTextureFn& registerTexture, const std::string& file = {});

}  // namespace zorv::rhi
