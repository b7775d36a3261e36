#pragma once
// The project-wide walks of the Assets menu: every regular file under the
// project's scan root, for the empty-file check, the size audit and Reimport All. Folder
// links are not followed and unreadable folders are passed over.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "project/ProjectManager.h"  // GetProjectScanRoot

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

// Calls `visit` with each regular file under `root` and its size (0 when it
// cannot be read), links not followed; true when the walk was cut.
bool WalkAssetFiles(const std::string& root, const std::function<void(const std::string& path, std::uint64_t size)>& visit);

AssetValidation ValidateAssets(const std::string& root);
AssetSizeAudit AuditAssetSize(const std::string& root);

}  // namespace zorv::editor
