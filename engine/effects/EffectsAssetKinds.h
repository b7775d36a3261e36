#pragma once
// The effects' file kinds: particle systems, emitters and modules.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::rhi {

std::span<const asset::AssetKindDescription> EffectsAssetKinds();

}  // namespace zorv::rhi
