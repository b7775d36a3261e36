#pragma once
// Edited render assets under the running engine: a changed ".meshsettings"
// re-imports its model, a changed material or material instance drops the
// material library's records, a changed animation blueprint is rebound, a
// changed model drops its cached skeleton and clips, a changed skeleton
// document empties the skeleton cache, and a changed image, its ".texsettings"
// or a cooked sibling reloads the textures made from it.

#include <string>
#include <vector>

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class AnimatedMeshRuntime;
class Renderer;
}  // namespace zorv::rhi

namespace zorv::app {

enum class AssetChange { None, MeshSettings, Material, Blueprint, Model, Skeleton, Texture };

// The folder watched (the current folder, the workspace root) and the extensions.
inline constexpr const char* kAssetWatchDirectory = ".";
const std::vector<std::string>& AssetWatchExtensions();

struct ClassifiedAssetChange {
    AssetChange kind = AssetChange::None;
    // The asset's path as the engine names it: without the watch folder's "./";
    // for mesh settings and cooked meshes the model they belong to, for texture
    // settings and cooked textures the source image.
    std::string assetPath;
};

ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath);

// What a change can reach; a null member skips its part.
struct AssetChangeTargets {
    core::World* world = nullptr;
    rhi::AnimatedMeshRuntime* runtime = nullptr;
    rhi::Renderer* renderer = nullptr;
};

// Runs the invalidation for one changed file.
AssetChange ApplyAssetChange(const std::string& changedPath, const AssetChangeTargets& targets);

}  // namespace zorv::app
