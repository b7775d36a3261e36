#pragma once
// The renderer as the render assets see it: runtime mesh slots and textures
// through the RenderAssetHost interface. The renderer itself stays a plain
// object; the application hands this adapter to the asset code.

#include "rhi/assets/RenderAssetHost.h"

namespace zorv::rhi {

class Renderer;
class RendererCore;

class RendererAssetHost final : public RenderAssetHost {
public:
    explicit RendererAssetHost(Renderer& renderer);
    // The renderer's own library and its tests, on the private core.
    explicit RendererAssetHost(RendererCore& core) : m_renderer(core) {}

    uint32_t AllocateRuntimeMesh(const MeshData& mesh, bool dynamic) override;
    bool UpdateRuntimeMesh(uint32_t meshId, const MeshData& mesh) override;
    // True once the renderer's skinning pipeline exists.
    bool HasGpuSkinning() const override;
    int32_t RegisterSkinnedMesh(const MeshData& mesh, uint32_t boneCount) override;
    void UpdateSkinnedMeshBones(int32_t meshId, const glm::mat4* matrices, uint32_t count) override;
    // A source image decoded to RGBA8 and uploaded with a mip chain; 0 on failure.
    uint32_t LoadTexture(const std::string& path, bool srgb) override;
    uint32_t CreateTexture(uint32_t width, uint32_t height, const uint8_t* rgba8, uint8_t flag) override;

private:
    RendererCore& m_renderer;
};

}  // namespace zorv::rhi
