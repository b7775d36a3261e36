#pragma once
// The physics' file kind: physical materials.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::physics {

std::span<const asset::AssetKindDescription> PhysicsAssetKinds();

}  // namespace zorv::physics
