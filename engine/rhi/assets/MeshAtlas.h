#pragma once
// Models with several albedo textures (or textured and untextured parts) are
// baked into one RGBA8 atlas and one merged mesh whose coordinates point into it.

#include <cstdint>
#include <vector>

#include "rhi/assets/MeshData.h"
#include "rhi/assets/ModelData.h"

namespace zorv::rhi {

struct MeshAtlasImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4, top row first
};

namespace MeshAsset {

// False (and `out`, `atlas` untouched) when no atlas is needed or possible.
bool BuildTextureAtlas(const ModelData& model, bool skinnedOnly, MeshData& out, MeshAtlasImage& atlas);

}  // namespace MeshAsset

}  // namespace zorv::rhi
