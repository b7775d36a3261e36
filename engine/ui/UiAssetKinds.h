#pragma once
// The UI's file kind: widgets.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::ui {

std::span<const asset::AssetKindDescription> UiAssetKinds();

}  // namespace zorv::ui
