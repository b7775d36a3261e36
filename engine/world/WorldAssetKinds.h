#pragma once
// The world's file kinds: scenes, the actor files of a scene kept one per
// file, and prefabs.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::core {

std::span<const asset::AssetKindDescription> WorldAssetKinds();

}  // namespace zorv::core
