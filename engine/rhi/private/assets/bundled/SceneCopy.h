#pragma once
// An Assimp scene copied into the plain data the engine converts from, so no
// Assimp type crosses into the engine.

#include <assimp/scene.h>

#include "rhi/private/assets/ImportedScene.h"

namespace zorv::rhi {

// Fills `out` from `scene`, whose root node must be set.
void CopyScene(const aiScene& scene, ImportedScene& out);

// Copies embedded image `index` of `scene`; false when there is none.
bool CopyEmbeddedImage(const aiScene& scene, uint32_t index, ImportedImage& out);

}  // namespace zorv::rhi
