/*
 * Turns a changed file path into a kind of asset and the asset's project path, then has the caches
 * and runtimes that hold the asset drop or reload it. ApplyAssetChange passes a reported path to
 * ClassifyAssetChange and switches on the kind it gets back. Classification works on the path text
 * and the kind registry and opens no file itself. A needed target that is null ends the call with
 * None, so programs without a world, renderer or scripts can use the same function.
 */
#include "app/AssetFileChanges.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "app/AIModule.h"
#include "app/EffectsModule.h"
#include "effects/VFXManager.h"
#include "app/MeshCooker.h"
#include "app/VisualScriptModule.h"
#include "asset/AssetKindRegistry.h"
#include "asset/DocumentCache.h"
#include "asset/TextureAtlas.h"
#include "core/Log.h"
#include "gameplay/SequenceRuntime.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "rhi/Renderer.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/SkeletonAsset.h"
#include "screens/WidgetLayer.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {
namespace {

// The size test comes first because the subtraction would wrap round for a text shorter than the
// suffix. For "a.dds" and ".dds" the compare starts at 5 - 4 = 1. Case counts, so "a.DDS" does not
// match.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Source images LoadTexture decodes.
constexpr const char* kImageExtensions[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr"};
// Files beside an asset that stand for it: the asset is the path without the suffix.
struct Sidecar {
    const char* suffix;
    AssetChange kind;
};
// No suffix here ends with another one, so at most one row matches and the row order has no
// effect.
constexpr Sidecar kSidecars[] = {
    {".meshsettings", AssetChange::MeshSettings}, {".zmesh", AssetChange::Model},
    {".texsettings", AssetChange::Texture},       {".dds", AssetChange::Texture},
    {".astc.ktx2", AssetChange::Texture},         {".etc2.ktx2", AssetChange::Texture},
};

AssetChange ChangeOf(asset::AssetReload reload) {
    using R = asset::AssetReload;
    switch (reload) {
    case R::None: return AssetChange::None;
    case R::Material: return AssetChange::Material;
    case R::AnimationBlueprint: return AssetChange::Blueprint;
    case R::Sequence: return AssetChange::Sequence;
    case R::VisualScript: return AssetChange::VisualScript;
    case R::AiDocument: return AssetChange::AIDocument;
    case R::Effect: return AssetChange::VFXSystem;
    case R::DataDocument: return AssetChange::DataDocument;
    case R::Widget: return AssetChange::Widget;
    case R::Skeleton: return AssetChange::Skeleton;
    case R::PhysicalMaterial: return AssetChange::PhysicalMaterial;
    }
    return AssetChange::None;
}

}  // namespace

const std::vector<std::string>& AssetWatchExtensions() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. Asset kinds registered after that call are not in the list.
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> list{".meshsettings", ".zmesh", ".texsettings", ".dds", ".ktx2"};
        for (const asset::AssetKindDescription* kind : asset::AssetKinds().Kinds()) {
            // A physical material is read again when the editor saves it; the watch has never carried them.
            if (kind->reload == asset::AssetReload::None || kind->reload == asset::AssetReload::PhysicalMaterial) continue;
            for (const std::string_view e : kind->extensions) list.emplace_back(e);
        }
        for (const char* e : kMeshCookExtensions) list.emplace_back(e);
        for (const char* e : kImageExtensions) list.emplace_back(e);
        return list;
    }();
    return extensions;
}

// Example: "proj/Meshes/rock.fbx.meshsettings" under the folder "proj" becomes
// "Meshes/rock.fbx.meshsettings", matches the first sidecar row and returns MeshSettings with
// "Meshes/rock.fbx". The tests run in the order sidecar, atlas, registered kind, then mesh and
// image extensions.
ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath, const std::string& watchedFolder) {
    std::string_view path = changedPath;
    // The slash is tested apart from the prefix so that the folder "proj" does not claim
    // "project2/a.png"; the folder is therefore expected without a slash at its end. The size test
    // keeps that index in range.
    if (!watchedFolder.empty() && path.size() > watchedFolder.size() + 1 && path.starts_with(watchedFolder) &&
        path[watchedFolder.size()] == '/')
        path.remove_prefix(watchedFolder.size() + 1);
    while (path.size() > 2 && path.compare(0, 2, "./") == 0) path.remove_prefix(2);
    ClassifiedAssetChange change;
    for (const Sidecar& sidecar : kSidecars) {
        const std::string_view suffix = sidecar.suffix;
        if (!EndsWith(path, suffix)) continue;
        // "x.meshsettings" alone names no asset.
        if (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/') return change;
        change.kind = sidecar.kind;
        // For "Textures/rock.png.dds", 21 characters, the first 17 remain: "Textures/rock.png",
        // the source image. The copy into a string matters, as `path` only views the caller's
        // text.
        change.assetPath = std::string(path.substr(0, path.size() - suffix.size()));
        return change;
    }
    change.assetPath = std::string(path);
    // A name that is only the suffix is no asset of that kind.
    constexpr std::string_view kAtlas = ".atlas.json";
    const size_t dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : path.substr(dot);
    const asset::AssetKindDescription* described = asset::FindAssetKind(extension);
    const asset::AssetReload reload = described ? described->reload : asset::AssetReload::None;
    // Tested before the registered kinds, because the last dot of "ui.atlas.json" gives just
    // ".json", which cannot tell an atlas from another JSON document.
    if (path.size() > kAtlas.size() && EndsWith(path, kAtlas)) {
        change.kind = AssetChange::TextureAtlas;
    } else if (reload == asset::AssetReload::PhysicalMaterial && path.size() == extension.size()) {
        // ".zorvphysm" alone names no physical material.
    } else if (reload != asset::AssetReload::None) {
        change.kind = ChangeOf(reload);
    } else {
        // Reached when the registry gives the extension no reload. The loops do not stop at a
        // match, so an extension in both lists would end as Texture.
        for (const char* e : kMeshCookExtensions) {
            if (EndsWith(path, e)) change.kind = AssetChange::Model;
        }
        for (const char* e : kImageExtensions) {
            if (EndsWith(path, e)) change.kind = AssetChange::Texture;
        }
    }
    // Keeps None paired with an empty path, since the path was filled in before the kind was
    // known.
    if (change.kind == AssetChange::None) change.assetPath.clear();
    return change;
}

// Only gathers and leaves the world unchanged, so that the caller adds components after the
// iteration has ended rather than during it.
std::vector<EntityID> CollectBodiesWithPhysicalMaterial(core::World& world, const std::string& path) {
    std::vector<EntityID> bodies;
    world.Each<RigidBodyComponent>([&](EntityID e, RigidBodyComponent& body) {
        // The name sits in a fixed array; strnlen stops at the array's end when the name fills it
        // and no terminator follows.
        const std::string_view named(body.physicalMaterial, strnlen(body.physicalMaterial, sizeof(body.physicalMaterial)));
        if (named == path) bodies.push_back(e);
    });
    return bodies;
}

// Returns the kind whose invalidation was called, or None when the path is no known asset or a
// needed target is null. The cases that return early also skip the log line.
AssetChange ApplyAssetChange(const std::string& changedPath, const std::string& watchedFolder,
                             const AssetChangeTargets& targets) {
    const ClassifiedAssetChange change = ClassifyAssetChange(changedPath, watchedFolder);
    switch (change.kind) {
        case AssetChange::MeshSettings:
            // The settings are read again even while no world shows the model.
            rhi::InvalidateMeshSettings(change.assetPath);
            if (!targets.world) return AssetChange::None;
            rhi::MeshAsset::Invalidate(*targets.world, change.assetPath);
            break;
        case AssetChange::Material:
            rhi::MaterialLibrary::Instance().Invalidate(change.assetPath);
            break;
        case AssetChange::Blueprint:
            if (!targets.runtime || !targets.world) return AssetChange::None;
            targets.runtime->InvalidateBlueprint(*targets.world, change.assetPath);
            break;
        case AssetChange::Sequence:
            if (!targets.sequences) return AssetChange::None;
            targets.sequences->InvalidateSequence(change.assetPath);
            break;
        case AssetChange::VisualScript:
            if (!targets.visualScripts || !targets.visualScripts->Runtime()) return AssetChange::None;
            targets.visualScripts->DocumentChanged(change.assetPath);
            break;
        case AssetChange::DataDocument:
            // Read again on its next use.
            asset::InvalidateDocumentCache(change.assetPath);
            break;
        case AssetChange::AIDocument:
            if (!targets.ai || !targets.ai->Runtime()) return AssetChange::None;
            targets.ai->DocumentChanged(change.assetPath);
            break;
        case AssetChange::VFXSystem:
            // Its instances go now; the entities playing it load the new file at the next step.
            if (!targets.effects || !targets.effects->VFX()) return AssetChange::None;
            targets.effects->VFX()->InvalidatePath(change.assetPath);
            break;
        case AssetChange::Model:
            // The skinned form and the static meshes of the model are read again.
            if (!targets.world) return AssetChange::None;
            // The skinned runtime is optional here, unlike in the blueprint case: without it the
            // static meshes are still dropped.
            if (targets.runtime) targets.runtime->InvalidateModel(*targets.world, change.assetPath);
            rhi::MeshAsset::Invalidate(*targets.world, change.assetPath);
            break;
        case AssetChange::Skeleton:
            // Empties the whole cache, whichever skeleton changed; the path is used just for the
            // log.
            rhi::ClearSkeletonAssetCache();
            break;
        case AssetChange::Texture:
            if (!targets.renderer) return AssetChange::None;
            (void)targets.renderer->ReloadTexture(change.assetPath);
            break;
        case AssetChange::Widget:
            if (!targets.widgets) return AssetChange::None;
            targets.widgets->OnAssetChanged(change.assetPath);
            break;
        case AssetChange::TextureAtlas:
            asset::UnloadTextureAtlas(change.assetPath);
            break;
        case AssetChange::PhysicalMaterial: {
            if (!targets.world) return AssetChange::None;
            // Forgotten before the bodies are tagged, so a rebuild finds no old record to reuse.
            physics::PhysicalMaterialRegistry::Instance().Forget(change.assetPath);
            // A tagged body is rebuilt by the physics step, reading the material again.
            for (const EntityID e : CollectBodiesWithPhysicalMaterial(*targets.world, change.assetPath)) {
                if (!targets.world->HasComponent<PhysicsBodyTag>(e)) targets.world->AddComponent(e, PhysicsBodyTag{});
            }
            break;
        }
        case AssetChange::None:
            return AssetChange::None;
    }
    core::Log<"App">(core::LogLevel::Info, "Hot-reload: '{}' changed; its cached asset is invalidated", change.assetPath);
    return change.kind;
}

}  // namespace zorv::app
