#pragma once
// Edited render assets under the running engine: a changed ".meshsettings"
// re-imports its model, a changed material or material instance drops the
// material library's records, a changed animation blueprint is rebound, a
// changed level sequence is read again on its next playback, a changed
// visual-script blueprint is read again by the visual-script runtime, a
// changed behaviour tree or blackboard rebuilds the agents made from it.

#include <string>
#include <vector>

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class AnimatedMeshRuntime;
}
namespace zorv::gameplay {
class SequenceRuntime;
}

namespace zorv::app {
class AIModule;
class VisualScriptModule;
}

namespace zorv::app {

enum class AssetChange { None, MeshSettings, Material, Blueprint, Sequence, VisualScript, AIDocument };

// The extensions of the watch on the open project's folder.
inline const std::vector<std::string> kAssetWatchExtensions = {".meshsettings", ".zorvmat", ".matinst", ".zorvanimbp", ".zorvseq",
                                                                ".zorvbp", ".zorvbt", ".zorvbb"};

struct ClassifiedAssetChange {
    AssetChange kind = AssetChange::None;
    // The asset's path as the project names it: relative to the watched
    // folder, and for mesh settings the model the sidecar belongs to.
    std::string assetPath;
};

// `changedPath` as the watch delivers it: the watched folder, "/", the name.
ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath, const std::string& watchedFolder);

// Runs the invalidation for one changed file; a null world or runtime skips its part.
AssetChange ApplyAssetChange(const std::string& changedPath, const std::string& watchedFolder, core::World* world,
                             rhi::AnimatedMeshRuntime* runtime, gameplay::SequenceRuntime* sequences = nullptr,
                             VisualScriptModule* visualScripts = nullptr, AIModule* ai = nullptr);

}  // namespace zorv::app
