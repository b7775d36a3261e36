#pragma once
// A dropped file's project path into a component's fixed text field, for the
// kinds' drop handlers: a path that does not fit is not cut short, and the drop
// places nothing, saying why.

#include <cstddef>
#include <string>

#include "editor/shell/asseteditors/AssetKindBinding.h"
#include "world/FixedText.h"

namespace zorv::editor {

// True when `site.relative` was copied into `field`; otherwise false and `why` says how long it may be.
template <std::size_t N>
bool CopyDroppedPath(const AssetDropSite& site, char (&field)[N], std::string& why) {
    if (site.relative.size() < N) {
        core::CopyText(field, site.relative);
        return true;
    }
    why = "its path is longer than the " + std::to_string(N - 1) + " bytes the level stores";
    return false;
}

}  // namespace zorv::editor
