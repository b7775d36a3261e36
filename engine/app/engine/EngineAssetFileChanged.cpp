// Engine: a written asset file reaches every system that loaded from it.

#include <filesystem>
#include <string>
#include <system_error>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "asset/VirtualFileSystem.h"

namespace zorv::app {
namespace {

// The folder the level's asset paths are relative to: the open project's, else the working directory.
std::string AssetFileChangedRoot() {
    const std::string& loose = asset::VirtualFileSystem::Get().GetLooseRoot();
    std::error_code error;
    const std::filesystem::path root = loose.empty() ? std::filesystem::current_path(error) : std::filesystem::path(loose);
    if (error) return {};
    std::string folder = root.lexically_normal().generic_string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

void Engine::OnAssetFileChanged(const std::string& path) {
    // An editor names the file from the working directory, or whole after a save dialog;
    // the asset is named from the project folder, as the level and the folder's watch name it.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    (void)ApplyAssetChange(*this, error ? path : whole.lexically_normal().generic_string(), AssetFileChangedRoot(),
                           AssetChangeSource::Save);
}

}  // namespace zorv::app
