/*
 * Tells an installed engine folder from others by looking for an install marker or uninstaller
 * first, and listing the folder for a pak only when one is found.
 */
#include "platform/InstalledCopy.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace zorv::platform {
namespace {

namespace fs = std::filesystem;

bool InstalledCopyEntryExists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as an entry.
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

}  // namespace

bool IsInstalledProgramFolder(std::string_view folder) {
    const fs::path dir{std::string(folder)};
    if (!InstalledCopyEntryExists(dir / kInstallMarkerFile) && !InstalledCopyEntryExists(dir / "unins000.exe")) return false;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // One pak settles the answer, so the listing stops there.
        if (it->path().extension().string() == ".pak") return false;
    }
    return true;
}

}  // namespace zorv::platform
