#pragma once
// Where the texture streamer's read jobs deliver their results (from any
// thread, under the mutex) and the engine's table of streamed textures, with
// the GPU texture each one has now. The engine owns one (through a shared
// pointer the registered callbacks hold) and drains it once per frame.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "rhi/RHITypes.h"
#include "rhi/assets/MipRequestQueue.h"
#include "rhi/assets/StreamableTexture.h"
#include "rhi/assets/TextureStreamer.h"

namespace zorv::rhi {

struct StreamedTextureEntry {
    StreamableTexture texture;  // header and mip table, no pixels
    uint32_t gpuTexture = 0;    // 0: none yet
    uint32_t residentMip = kNoResidentMip;
};

class TextureStreamUploadQueue {
public:
    // Safe from any thread.
    void PushCompleted(StreamedMip result);
    // Everything delivered so far, in arrival order; the lock is held only for the swap.
    std::vector<StreamedMip> TakeCompleted();
    size_t CompletedCount() const;

    // Main thread only.
    std::unordered_map<uint32_t, StreamedTextureEntry> textures;

private:
    mutable std::mutex m_mutex;
    std::vector<StreamedMip> m_completed;
};

// What the upload step needs of the GPU: the renderer provides it in the engine.
class IStreamedTextureGpu {
public:
    virtual ~IStreamedTextureGpu() = default;
    // A sampled texture of one level in the texture's own format (tightly packed
    // 4-byte texels); 0 on failure.
    virtual uint32_t CreateStreamedTexture(uint32_t width, uint32_t height, Format format,
                                           const std::vector<uint8_t>& pixels) = 0;
    virtual void ReleaseStreamedTexture(uint32_t gpuTexture) = 0;
};

// Reads the file's header and mip table and registers the texture with the table and
// the streamer, its callback delivering into the queue. A texture registered again
// under the same id first gives back what it had on the GPU. False (one warning line
// "Streamable texture register failed (bad header): <path>") for a file that is not a
// valid ZTEX texture; nothing is registered then.
bool RegisterStreamedTexture(const std::shared_ptr<TextureStreamUploadQueue>& queue, TextureStreamer& streamer,
                             IStreamedTextureGpu* gpu, uint32_t textureId, const std::string& path);

// The per-frame upload step: every delivered level that is sound, finer than what the
// texture has and of the size its format gives becomes the texture's GPU texture; the
// one it replaces is released, the level is recorded as resident, and whatever the
// residency budget evicts is released too. Returns the number of uploads.
uint32_t UploadStreamedTextures(TextureStreamUploadQueue& queue, TextureStreamer& streamer, IStreamedTextureGpu& gpu);

// Gives back a texture's GPU texture and forgets its residency (the registration stays).
void ReleaseStreamedTextureEntry(TextureStreamUploadQueue& queue, TextureStreamer& streamer, IStreamedTextureGpu& gpu,
                            uint32_t textureId);

// Every GPU texture of the table, at shutdown.
void ReleaseAllStreamedTextures(TextureStreamUploadQueue& queue, TextureStreamer& streamer, IStreamedTextureGpu& gpu);

}  // namespace zorv::rhi
