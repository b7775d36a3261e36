/*
 * Works out which files travel with an asset and where each one lands. ListBelongingFiles reads
 * the disk and marks each entry as named after the asset or as referenced by it; BelongingTarget
 * then works on strings alone and picks its rule by that mark. Both need the same asset path,
 * since the second strips that file name again.
 */
#include "editor/content/AssetFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "editor/content/AssetImport.h"
#include "editor/content/AssetMover.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/TextureSettings.h"

namespace zorv::editor {

namespace fs = std::filesystem;

namespace {

// The status is taken without following links, so a link to a regular file gives false.
bool AssetFilesIsPlainFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec)) && !ec;
}

// The first entry for a relative name wins and keeps its flags, so the order of the calls matters.
void AssetFilesAdd(std::vector<BelongingFile>& files, BelongingFile file) {
    const bool known = std::any_of(files.begin(), files.end(), [&](const BelongingFile& f) { return f.relative == file.relative; });
    if (!known && AssetFilesIsPlainFile(file.path)) files.push_back(std::move(file));
}

}  // namespace

std::vector<BelongingFile> ListBelongingFiles(const std::string& assetPath) {
    std::vector<BelongingFile> files;
    if (assetPath.empty() || !AssetFilesIsPlainFile(assetPath)) return files;
    const fs::path asset = fs::path(assetPath);
    const fs::path folder = asset.parent_path();
    const std::string name = asset.filename().string();
    // Given bare names, not full paths, so the results stay relative to the asset's folder.
    const auto sidecars = [](const std::string& path) {
        return std::array<std::string, 2>{rhi::GetMeshSettingsPath(path), rhi::GetTextureSettingsPath(path)};
    };
    for (const std::string& sidecar : sidecars(name))
        AssetFilesAdd(files, {(folder / sidecar).generic_string(), sidecar, true, false});
    // The model's own name is never one of its side files, whatever it names.
    for (const std::string& reference : ScanReferencedFiles(assetPath).files) {
        if (reference == name) continue;
        const bool shared = IsCompanionSharedByOtherModel(folder, asset, reference);
        AssetFilesAdd(files, {(folder / reference).generic_string(), reference, false, shared});
        for (const std::string& sidecar : sidecars(reference))
            AssetFilesAdd(files, {(folder / sidecar).generic_string(), sidecar, false, shared});
    }
    return files;
}

std::string BelongingTarget(const BelongingFile& file, const std::string& assetPath, const std::string& newAssetPath) {
    const std::string name = fs::path(assetPath).filename().string();
    // For "rock.glb.meshsettings" beside "rock.glb", 8 characters are cut and "b/stone.glb"
    // becomes "b/stone.glb.meshsettings". The min keeps substr in range for a shorter name.
    if (file.followsName) return newAssetPath + file.relative.substr(std::min(name.size(), file.relative.size()));
    // A referenced file keeps its relative place, so the name inside the model still leads to it.
    return (fs::path(newAssetPath).parent_path() / file.relative).generic_string();
}

}  // namespace zorv::editor
