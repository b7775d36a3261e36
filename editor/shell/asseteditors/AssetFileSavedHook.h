#pragma once
// Every editor write of an asset file reports the path here, so the engine can
// drop or reload what it holds from that file. Main thread only.

#include <functional>
#include <string>

namespace zorv::editor {

using AssetFileSavedHook = std::function<void(const std::string& path)>;

// Replaces the process-wide hook and returns the one it held (empty clears it).
AssetFileSavedHook SetAssetFileSavedHook(AssetFileSavedHook hook);
// Runs the hook with `path`; nothing when none is set.
void NotifyAssetFileSaved(const std::string& path);

}  // namespace zorv::editor
