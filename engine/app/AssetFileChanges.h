#pragma once
// Edited assets under the running engine: a changed ".meshsettings" re-imports
// its model, a changed material or material instance drops the material
// library's records, a changed animation blueprint is rebound, a changed level
// sequence is read again on its next playback, a changed visual-script
// blueprint is read again by the visual-script runtime, a changed data-table
// or curve document is read again on its next use, a changed model drops
// its cached skeleton and clips, a changed skeleton document empties the
// skeleton cache, and a changed image, its ".texsettings" or a cooked sibling
// reloads the textures made from it; a changed behaviour tree or blackboard
// rebuilds the agents made from it; a changed widget file that is shown is read again;
// a changed texture atlas document is read again on its next use; a changed
// physical material is read again and the bodies that use it are rebuilt.

#include <string>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class AnimatedMeshRuntime;
class Renderer;
}  // namespace zorv::rhi
namespace zorv::gameplay {
class SequenceRuntime;
}
namespace zorv::ui {
class WidgetLayer;
}

namespace zorv::app {

class AIModule;
class EffectsModule;
class VisualScriptModule;

enum class AssetChange { None, MeshSettings, Material, Blueprint, Sequence, VisualScript, DataDocument, AIDocument,
                         Model, Skeleton, Texture, Widget, VFXSystem, TextureAtlas, PhysicalMaterial };

// The extensions of the watch on the open project's folder.
const std::vector<std::string>& AssetWatchExtensions();

struct ClassifiedAssetChange {
    AssetChange kind = AssetChange::None;
    // The asset's path as the project names it: relative to the watched folder;
    // for mesh settings and cooked meshes the model they belong to, for texture
    // settings and cooked textures the source image.
    std::string assetPath;
};

// `changedPath` as the watch delivers it: the watched folder, "/", the name.
ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath, const std::string& watchedFolder);

// What a change can reach; a null member skips its part.
struct AssetChangeTargets {
    core::World* world = nullptr;
    rhi::AnimatedMeshRuntime* runtime = nullptr;
    rhi::Renderer* renderer = nullptr;
    gameplay::SequenceRuntime* sequences = nullptr;
    VisualScriptModule* visualScripts = nullptr;
    AIModule* ai = nullptr;
    ui::WidgetLayer* widgets = nullptr;
    EffectsModule* effects = nullptr;
};

// The live entities whose rigid body names `path` as its physical material, in archetype order.
std::vector<EntityID> CollectBodiesWithPhysicalMaterial(core::World& world, const std::string& path);

// Runs the invalidation for one changed file.
AssetChange ApplyAssetChange(const std::string& changedPath, const std::string& watchedFolder,
                             const AssetChangeTargets& targets);

}  // namespace zorv::app
