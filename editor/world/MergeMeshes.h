#pragma once
// Merge Meshes: the models and built-in shapes of the selected entities become
// one glTF model, and one entity showing it takes their place as a single
// undoable step. Runs on the main thread inside the menu or console handler.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "rhi/assets/MeshData.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class BuildProgress;
class EditorContext;

// One gathered entity, in selection order.
struct MergeMeshSource {
    EntityID entity;
    rhi::MeshData mesh;    // in the entity's model space
    std::string texture;   // the model's base-colour texture; empty when untextured or built-in
    glm::mat4 world{1.0f};
    bool hadBody = false;
};

// What one merge may hold: models come from disk, and the merged indices are 32-bit.
inline constexpr std::size_t kMaxMergedVertices = std::size_t{1} << 22;
inline constexpr std::size_t kMaxMergedIndices = std::size_t{3} << 23;

// The usable entities of `selection`, with a detail line on `progress` for each one left out.
std::vector<MergeMeshSource> GatherMergeMeshSources(core::World& world, const std::vector<EntityID>& selection,
                                                    BuildProgress& progress);
// x and z: the mean of the world translations; y: the lowest world-space vertex.
glm::vec3 MergePivot(const std::vector<MergeMeshSource>& sources);
// Every source moved into the pivot's space; mirrored sources get their winding swapped.
rhi::MeshData MergeMeshSources(const std::vector<MergeMeshSource>& sources, const glm::vec3& pivot);

// The content browser's current folder when it lies under the project's
// Assets folder (no trailing '/'), else that Assets folder.
std::string CurrentAssetFolder(const EditorContext& editor);

// Merges the selection into `outputPath` (empty: a new "MergedMesh" file under
// the current asset folder's "Merged"). `outEntity` is the new entity, or the
// null id when nothing was merged; the reasons go to `progress`.
void MergeMeshes(EditorContext& editor, BuildProgress& progress, EntityID& outEntity, core::World& world,
                 const std::string& outputPath);

}  // namespace zorv::editor
