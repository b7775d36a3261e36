#pragma once
// The AI's file kinds: behaviour trees and blackboards.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::ai {

std::span<const asset::AssetKindDescription> AiAssetKinds();

}  // namespace zorv::ai
