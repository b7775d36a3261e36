#pragma once
// The content layer's own file kinds: data tables, curves, string tables and
// plain documents, the import settings beside a source file, cooked data and
// media clips.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::asset {

std::span<const asset::AssetKindDescription> ContentAssetKinds();

}  // namespace zorv::asset
