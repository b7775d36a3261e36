#pragma once
// What the render assets ask of the renderer: runtime mesh slots, skinned
// meshes and textures. zorv::rhi::Renderer implements it; the asset code only
// ever sees this interface, so it builds and is tested without a GPU.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "rhi/assets/MeshData.h"
#include "rhi/assets/RenderIds.h"

namespace zorv::rhi {

class RenderAssetHost {
public:
    virtual ~RenderAssetHost() = default;

    // Next free runtime slot (never reused); kInvalidId when none is left or the upload fails.
    virtual uint32_t AllocateRuntimeMesh(const MeshData& mesh, bool dynamic) = 0;
    // Uploads again into an allocated slot; false outside the allocated range.
    virtual bool UpdateRuntimeMesh(uint32_t meshId, const MeshData& mesh) = 0;
    virtual bool HasGpuSkinning() const = 0;
    // A dynamic runtime slot with a bone buffer; -1 on failure.
    virtual int32_t RegisterSkinnedMesh(const MeshData& mesh, uint32_t boneCount) = 0;
    virtual void UpdateSkinnedMeshBones(int32_t meshId, const glm::mat4* matrices, uint32_t count) = 0;
    // Texture ids: kNoTexture on failure.
    virtual uint32_t LoadTexture(const std::string& path, bool srgb) = 0;
    virtual uint32_t CreateTexture(uint32_t width, uint32_t height, const uint8_t* rgba8, uint8_t flag) = 0;
};

}  // namespace zorv::rhi
