#pragma once
// The animated-mesh runtime's form of a skinned model, built once per path.

#include <string>
#include <vector>

#include "rhi/assets/MeshAtlas.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/ModelData.h"

namespace zorv::rhi {

struct RiggedModel {
    Skeleton skeleton;
    std::vector<AnimationClip> clips;
    MeshData mesh;  // skinned meshes merged, bind pose
    std::string texturePath;
    MeshAtlasImage atlas;
    uint32_t textureId = 0;
    // Released slots, reused last in, first out; a GPU-skinned slot is registered
    // with the skinning pass, so each kind is reused only by its own kind.
    std::vector<uint32_t> freeGpuSlots;
    std::vector<uint32_t> freeCpuSlots;
    bool usable = false;
};

}  // namespace zorv::rhi
