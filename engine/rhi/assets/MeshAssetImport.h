#pragma once
// Mesh assets: a model named by a MeshAssetComponent becomes one merged,
// scaled, double-sided mesh in a runtime slot, one texture and its LODs.

#include <cstdint>
#include <string>

#include "rhi/assets/MeshAtlas.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/RenderAssetHost.h"
#include "rhi/assets/RuntimeLODGroup.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {

struct ImportedModelMesh {
    uint32_t meshID = kInvalidId;
    uint32_t textureID = 0;
    bool loaded = false;
    glm::vec3 boundsMin{0.0f, 0.0f, 0.0f};
    glm::vec3 boundsMax{0.0f, 0.0f, 0.0f};
    RuntimeLODGroup lodGroup;
};

// Cached per model path for the life of the renderer; failures are cached too.
ImportedModelMesh ImportModelMesh(RenderAssetHost& renderer, const std::string& path);

namespace MeshAsset {

// Model file to one merged mesh (no GPU work). The three outputs may be null;
// without `atlas` no atlas is attempted.
bool LoadMeshData(const std::string& path, MeshData& out, std::string* texturePath, int32_t* submeshCount,
                  MeshAtlasImage* atlas);
// Once per rendered frame, before the material step: imports the model of every
// entity whose MeshAssetComponent is not resolved yet.
void Update(core::World& world, RenderAssetHost& renderer);
// Forgets one model so that the next Update imports it again into the same mesh slot.
void Invalidate(core::World& world, const std::string& modelPath);
// The path, or a cooked sibling (".dds", ".astc.ktx2", ".etc2.ktx2"), or an image embedded in an existing model.
bool TextureFileExists(const std::string& path);

}  // namespace MeshAsset

}  // namespace zorv::rhi
