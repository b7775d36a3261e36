#pragma once
// Edited render assets under the running engine: a changed ".meshsettings"
// re-imports its model, a changed material or material instance drops the
// material library's records, a changed animation blueprint is rebound.

#include <string>

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class AnimatedMeshRuntime;
}

namespace zorv::app {

enum class AssetChange { None, MeshSettings, Material, Blueprint };

// The folder watched (the current folder, the workspace root) and the extensions.
inline constexpr const char* kAssetWatchDirectory = ".";

struct ClassifiedAssetChange {
    AssetChange kind = AssetChange::None;
    // The asset's path as the engine names it: without the watch folder's "./",
    // and for mesh settings the model the sidecar belongs to.
    std::string assetPath;
};

ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath);

// Data-table and curve documents, which the document cache holds.
bool IsDataDocumentPath(const std::string& path);

// Runs the invalidation for one changed file; a null world or runtime skips its part.
AssetChange ApplyAssetChange(const std::string& changedPath, core::World* world, rhi::AnimatedMeshRuntime* runtime);

}  // namespace zorv::app
