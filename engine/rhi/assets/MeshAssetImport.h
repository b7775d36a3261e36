#pragma once
// Mesh assets: a model named by a MeshAssetComponent becomes one merged,
// scaled, double-sided mesh in a runtime slot, one texture and its LODs.

#include <cstdint>
#include <string>
#include <vector>

#include "rhi/assets/MeshAtlas.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/MeshSections.h"
#include "rhi/assets/ModelData.h"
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
    // count 0: the merged mesh draws with `textureID` alone.
    MeshSections sections;
};

// One texture's meshes of a model drawn in sections; an empty path holds the untextured ones.
struct MeshSectionData {
    std::string texturePath;
    MeshData mesh;
};

// Cached per model path for the life of the renderer; failures are cached too.
// `read`, when given, is the model already read from `path`: it is not read again.
ImportedModelMesh ImportModelMesh(RenderAssetHost& renderer, const std::string& path, const ModelData* read = nullptr);

namespace MeshAsset {

// Model file to one merged mesh (no GPU work). The outputs may be null;
// without `atlas` no atlas is attempted. `sections` receives the meshes grouped
// by texture (scaled like `out`) when no atlas was built and they name more than
// one texture, or a texture and untextured meshes; it stays empty otherwise.
bool LoadMeshData(const std::string& path, MeshData& out, std::string* texturePath, int32_t* submeshCount,
                  MeshAtlasImage* atlas, std::vector<MeshSectionData>* sections = nullptr, const ModelData* read = nullptr);
// Once per rendered frame, before the material step: imports the model of every
// entity whose MeshAssetComponent is not resolved yet.
void Update(core::World& world, RenderAssetHost& renderer);
// Forgets one model so that the next Update imports it again into the same mesh slot.
void Invalidate(core::World& world, const std::string& modelPath);
// The clips of a rigged model LoadMeshData read (none for a model without a
// skeleton), so a panel learns them without reading the file again; false
// when it has not read `path`.
bool ReadModelClips(const std::string& path, std::vector<std::string>& clips);
// The path, or a cooked sibling (".dds", ".astc.ktx2", ".etc2.ktx2"), or an image embedded in an existing model.
bool TextureFileExists(const std::string& path);

}  // namespace MeshAsset

}  // namespace zorv::rhi
