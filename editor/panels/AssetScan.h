#pragma once
// The project-wide walks of the Assets menu: every regular file under the
// project's scan root, for the empty-file check and the size audit. Folder
// links are not followed and unreadable folders are passed over.

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/project/ProjectManager.h"  // GetProjectScanRoot

namespace zorv::editor {

struct AssetValidation {
    std::size_t files = 0;
    std::size_t issues = 0;  // empty files, each logged
    bool cut = false;        // the walk stopped at kMaxScannedFiles
    std::string status;      // the status-bar text
    std::string toast;
    int toastKind = 1;
};

struct AssetSizeAudit {
    std::size_t files = 0;
    std::uint64_t totalBytes = 0;
    std::string largestPath;
    std::uint64_t largestBytes = 0;
    bool cut = false;
    std::string status;  // also logged
};

// A walk visits at most this many files (a larger tree is cut, and says so).
inline constexpr std::size_t kMaxScannedFiles = 500000;

AssetValidation ValidateAssets(const std::string& root);
AssetSizeAudit AuditAssetSize(const std::string& root);

}  // namespace zorv::editor
