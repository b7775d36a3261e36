#pragma once
// What an Assimp scene, read without post-processing, holds that decides whether
// the level can draw it: its triangles, its attributes' values, its shape keys.

#include <assimp/scene.h>

#include "rhi/private/assets/ModelImportEntryPoints.h"

namespace zorv::rhi {

// Fills `facts` from `scene`; the first attribute that is not finite is named.
void GatherSceneFacts(const aiScene& scene, ModelSourceFacts& facts);
// Why the scene holds more vertices or triangles than a model may, for the
// user; empty when it does not. Checked before the scene is copied or converted.
std::string SceneOverBounds(const aiScene& scene);

}  // namespace zorv::rhi
