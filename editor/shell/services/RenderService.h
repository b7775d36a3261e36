#pragma once
// The renderer as the editor's windows see it: its pass timings and pixel probe,
// the textures and pictures the UI shows, what it knows of its meshes and the
// models it imports for a preview. Present only while a renderer runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "rhi/GpuPassTiming.h"
#include "rhi/assets/MeshAssetImport.h"

namespace zorv::rhi {
struct PixelProbe;
struct VFXSystemAsset;
struct ModelData;
}  // namespace zorv::rhi

namespace zorv::editor {

// A model imported for a preview as the engine imports it for a placement:
// merged, scaled by its saved settings, with its LOD meshes; drawn with the
// base colour of the material the settings name.
struct PreviewImport {
    rhi::ImportedModelMesh model;
    glm::vec4 tint{1.0f};
};

class RenderService {
public:
    virtual ~RenderService() = default;

    virtual std::vector<rhi::GpuPassTiming> GpuPassTimings() = 0;
    virtual rhi::PixelProbe* PixelProbe() = 0;
    // 0 on failure.
    virtual uint32_t LoadTexture(const std::string& path, bool srgb) = 0;
    // Every texture loaded from the path.
    virtual uint32_t ReloadTexture(const std::string& path) = 0;
    // 0 for an unknown id.
    virtual uint64_t TextureHandle(uint32_t id) = 0;
    // An RGBA8 picture made into a texture the UI draws; 0 when it fails or the size does not match.
    virtual uint64_t CreateUiTexture(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) = 0;
    // A mesh's box in its own space; false: unknown.
    virtual bool MeshLocalBounds(uint32_t meshID, glm::vec3& minimum, glm::vec3& maximum) = 0;
    // The index count of a mesh in the renderer's mesh table; 0 when unknown.
    virtual uint32_t MeshIndexCount(uint32_t meshID) = 0;
    // None when the model does not import. `read`, when given, is the model
    // already read from `path`, not read again.
    virtual std::optional<PreviewImport> ImportPreviewModel(const std::string& path, const rhi::ModelData* read) = 0;
    // The GPU particle simulation takes over a system at a world position.
    virtual void ApplyGpuParticleSystem(const rhi::VFXSystemAsset& system, const glm::vec3& position) = 0;
};

}  // namespace zorv::editor
