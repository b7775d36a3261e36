#pragma once
// The file kinds every program knows from its start: each domain's own,
// registered in one list. A new kind is declared in its domain and added here
// with one line.

#include "asset/AssetKindRegistry.h"

namespace zorv::app {

// Once, before anything reads the kinds; false when a kind was refused (logged).
bool RegisterBuiltInAssetKinds(asset::AssetKindRegistry& registry);

}  // namespace zorv::app
