#pragma once
// The render assets' file kinds: models and images as imported, materials,
// meshes, textures, shaders, fonts and lightmaps as built, and the GPU
// formats the editor lists.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv {

std::span<const asset::AssetKindDescription> RenderAssetKinds();

}  // namespace zorv
