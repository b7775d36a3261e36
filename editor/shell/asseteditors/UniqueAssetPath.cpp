/*
 * Finds a name by probing the disk for one candidate after another. Nothing is created or
 * reserved, so a name is known to be free only at the moment of its check.
 */
#include "editor/shell/asseteditors/UniqueAssetPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zorv::editor {

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    std::string path = folder.empty() ? name : folder + "/" + name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A dangling link occupies its name too.
bool Occupied(const std::string& path) {
    std::error_code error;
    // symlink_status looks at the link itself instead of following it to its target.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::string MakeUniqueAssetPath(const std::string& folder, const std::string& baseName, const std::string& extension) {
    std::string trimmed = folder;
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    for (int n = 0; n <= 9999; ++n) {
        // Folder "Sounds/", name "Cue" and extension ".x" give "Sounds/Cue.x" first, then
        // "Sounds/Cue_1.x".
        const std::string candidate = Join(trimmed, baseName + (n > 0 ? "_" + std::to_string(n) : "") + extension);
        if (!Occupied(candidate)) return candidate;
    }
    return Join(trimmed, baseName + "_new" + extension);
}

}  // namespace zorv::editor
