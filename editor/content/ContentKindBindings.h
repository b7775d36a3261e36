#pragma once
// What the editor makes of the kinds the content tools' editors open: models,
// images, materials, data tables, blueprints, blackboards, physical materials,
// scripts and the plain text files. The content tools bind them at start-up.

#include <span>

#include "editor/shell/asseteditors/AssetKindBinding.h"

namespace zorv::editor {

std::span<const AssetKindBinding> ContentKindBindings();

}  // namespace zorv::editor
