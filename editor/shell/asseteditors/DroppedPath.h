#pragma once
// A dropped file's project path into a component's fixed text field, for the
// kinds' drop handlers: a path that does not fit is not cut short but left out,
// with one warning naming the file and what it would have been.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/shell/asseteditors/AssetKindBinding.h"
#include "world/FixedText.h"

namespace zorv::editor {

// True when `site.relative` was copied into `field`; otherwise logs "<what> path '<dropped>' is too long to store<consequence>".
template <std::size_t N>
bool CopyDroppedPath(const AssetDropSite& site, char (&field)[N], std::string_view what, std::string_view consequence) {
    if (site.relative.size() < N) {
        core::CopyText(field, site.relative);
        return true;
    }
    core::Log<"Editor">(core::LogLevel::Warning, "Viewport drop: {} path '{}' is too long to store{}", what,
                        core::LoggedName(site.dropped), consequence);
    return false;
}

}  // namespace zorv::editor
