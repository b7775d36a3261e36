#pragma once
// The files that belong to an asset and go where it goes in a move, rename,
// delete, duplicate or migrate: its ".meshsettings" or ".texsettings", and for
// a model the files it names beside itself (what import would bring along)
// with their own settings.

#include <string>
#include <vector>

#include "editor/shell/registry/BelongingFile.h"

namespace zorv::editor {

// Regular files that exist now, the asset's own sidecars first, each once; the
// asset itself is never listed. A folder, a link or a missing path has none.
std::vector<BelongingFile> ListBelongingFiles(const std::string& assetPath);

// Where `file` goes when its asset goes from `assetPath` to `newAssetPath`.
std::string BelongingTarget(const BelongingFile& file, const std::string& assetPath, const std::string& newAssetPath);

}  // namespace zorv::editor
