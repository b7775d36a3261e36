#pragma once
// A model whose meshes name textures one atlas cannot hold (they tile) is drawn
// in sections, one per texture; stored as a component on the entity (runtime only).

#include <cstdint>

#include "rhi/assets/RenderIds.h"

namespace zorv::rhi {

inline constexpr uint32_t kMaxMeshSections = 16;

struct MeshSection {
    uint32_t textureID = kNoTexture;  // kNoTexture: the untextured meshes, in their base colours
    // The section's mesh for each level of the model's LOD group; kInvalidId past the group's levels.
    uint32_t meshIDs[4] = {kInvalidId, kInvalidId, kInvalidId, kInvalidId};
};

struct MeshSections {
    // The merged mesh the sections stand for: an entity showing another mesh draws that one.
    uint32_t wholeMeshID = kInvalidId;
    uint32_t count = 0;
    MeshSection sections[kMaxMeshSections] = {};
};

}  // namespace zorv::rhi
