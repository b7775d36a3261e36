#pragma once
// The visual scripts' file kind: blueprints.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::editor {

std::span<const asset::AssetKindDescription> VisualScriptAssetKinds();

}  // namespace zorv::editor
