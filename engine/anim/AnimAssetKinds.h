#pragma once
// The animation's file kinds: animation blueprints, skeletons and clips.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::anim {

std::span<const asset::AssetKindDescription> AnimAssetKinds();

}  // namespace zorv::anim
