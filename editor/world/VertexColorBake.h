#pragma once
// Bakes a texture into vertex colours: each vertex colour is multiplied by the
// texel under its texture coordinates, so a mesh keeps its look without the texture.

#include <string>
#include <vector>

#include "rhi/assets/MeshData.h"

namespace zorv::editor {

// Coordinates wrap (negative ones too), nearest texel, rows from the image's
// first row; red, green and blue take the texel to the power 2.2, alpha as it
// is. False, with every vertex unchanged, when the image cannot be read or
// has no texels; true otherwise (also for no vertices).
bool BakeTextureIntoVertexColors(std::vector<rhi::Vertex>& vertices, const std::string& imagePath);

}  // namespace zorv::editor
