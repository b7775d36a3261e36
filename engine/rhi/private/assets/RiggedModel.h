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
    std::vector<uint32_t> freeSlots;  // reused last in, first out
    bool usable = false;
};

}  // namespace zorv::rhi
