#pragma once
// Streamed texture levels as textures of the renderer's table: created in the
// level's own format with a generated chain below it, and given back once the
// frames that may still sample them have finished. The engine hands this to
// the streamed-texture upload step.

#include <cstdint>
#include <vector>

#include "rhi/TextureStreamUploadQueue.h"

namespace zorv::rhi {

class Renderer;
class RendererCore;

class RendererStreamedTextures final : public IStreamedTextureGpu {
public:
    explicit RendererStreamedTextures(Renderer& renderer);
    // The renderer's own library and its tests, on the private core.
    explicit RendererStreamedTextures(RendererCore& core) : m_renderer(core) {}
    ~RendererStreamedTextures() override;
    RendererStreamedTextures(const RendererStreamedTextures&) = delete;
    RendererStreamedTextures& operator=(const RendererStreamedTextures&) = delete;

    uint32_t CreateStreamedTexture(uint32_t width, uint32_t height, Format format,
                                   const std::vector<uint8_t>& pixels) override;
    // Deferred: the texture goes after the frames in flight have passed.
    void ReleaseStreamedTexture(uint32_t gpuTexture) override;
    // Once per frame: gives back what has waited long enough.
    void AdvanceFrame();
    // Waits for the device and gives back everything still waiting (shutdown).
    void Flush();
    size_t PendingReleases() const { return m_deferred.size(); }

private:
    void FreeRow(uint32_t gpuTexture);

    struct Deferred {
        uint32_t gpuTexture;
        uint32_t framesLeft;
    };
    RendererCore& m_renderer;
    std::vector<Deferred> m_deferred;
};

}  // namespace zorv::rhi
