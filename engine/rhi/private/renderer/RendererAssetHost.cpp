/*
 * Passes mesh, skinning and texture calls on to the renderer's core, which the constructor takes
 * from Renderer::Core(). Most calls go through unchanged; the rest bridge differing number types.
 * Skinned mesh ids are signed on this side, with -1 for failure, and image sizes must fit the
 * core's int32_t.
 */
#include "rhi/RendererAssetHost.h"

#include <limits>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/assets/ImageLoader.h"

namespace zorv::rhi {

RendererAssetHost::RendererAssetHost(Renderer& renderer) : m_renderer(renderer.Core()) {}

uint32_t RendererAssetHost::AllocateRuntimeMesh(const MeshData& mesh, bool dynamic) {
    return m_renderer.AllocateRuntimeMesh(mesh, dynamic);
}

bool RendererAssetHost::UpdateRuntimeMesh(uint32_t meshId, const MeshData& mesh) {
    return m_renderer.UpdateRuntimeMesh(meshId, mesh);
}

bool RendererAssetHost::HasGpuSkinning() const { return m_renderer.HasGpuSkinning(); }

int32_t RendererAssetHost::RegisterSkinnedMesh(const MeshData& mesh, uint32_t boneCount) {
    const uint32_t id = m_renderer.RegisterSkinnedMesh(mesh, boneCount);
    return id == kInvalidId ? -1 : static_cast<int32_t>(id);
}

// Skips negative ids, so the -1 of a failed RegisterSkinnedMesh may be passed in; cast to unsigned
// it would become 4294967295.
void RendererAssetHost::UpdateSkinnedMeshBones(int32_t meshId, const glm::mat4* matrices, uint32_t count) {
    if (meshId >= 0) m_renderer.UpdateSkinnedMeshBones(static_cast<uint32_t>(meshId), matrices, count);
}

uint32_t RendererAssetHost::LoadTexture(const std::string& path, bool srgb) { return m_renderer.LoadTexture(path, srgb); }

uint32_t RendererAssetHost::CreateTexture(uint32_t width, uint32_t height, const uint8_t* rgba8, uint8_t flag) {
    const uint32_t limit = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    // Refuses sizes the casts below would turn negative, such as 3000000000.
    if (width > limit || height > limit) return kNoTexture;
    return m_renderer.CreateTexture(static_cast<int32_t>(width), static_cast<int32_t>(height), rgba8, flag);
}

}  // namespace zorv::rhi
