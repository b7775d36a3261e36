#pragma once
// The gameplay's file kind: level sequences.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::gameplay {

std::span<const asset::AssetKindDescription> GameplayAssetKinds();

}  // namespace zorv::gameplay
