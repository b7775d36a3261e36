// The render module's caches that a changed file on disk empties: models and
// their import settings, materials, animation blueprints, skeletons and textures.

#include <string>
#include <string_view>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/render/RenderModule.h"
#include "rhi/Renderer.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/SkeletonAsset.h"

namespace zorv::app {
namespace {

rhi::AnimatedMeshRuntime* AnimatedMeshes(Engine& engine) {
    const RenderModule* render = engine.Find<RenderModule>();
    return render ? render->GetAnimatedMeshRuntime() : nullptr;
}

bool ReloadMeshSettings(Engine& engine, const std::string& model, AssetChangeSource) {
    // The settings are read again even while no world shows the model.
    rhi::InvalidateMeshSettings(model);
    if (!engine.GetWorld()) return false;
    rhi::MeshAsset::Invalidate(*engine.GetWorld(), model);
    return true;
}

bool ReloadModel(Engine& engine, const std::string& model, AssetChangeSource) {
    // The skinned form and the static meshes of the model are read again.
    core::World* world = engine.GetWorld();
    if (!world) return false;
    if (rhi::AnimatedMeshRuntime* runtime = AnimatedMeshes(engine)) runtime->InvalidateModel(*world, model);
    rhi::MeshAsset::Invalidate(*world, model);
    return true;
}

bool ReloadMaterial(Engine&, const std::string& material, AssetChangeSource) {
    rhi::MaterialLibrary::Instance().Invalidate(material);
    return true;
}

bool ReloadAnimationBlueprint(Engine& engine, const std::string& blueprint, AssetChangeSource) {
    rhi::AnimatedMeshRuntime* runtime = AnimatedMeshes(engine);
    if (!runtime || !engine.GetWorld()) return false;
    runtime->InvalidateBlueprint(*engine.GetWorld(), blueprint);
    return true;
}

bool ReloadSkeleton(Engine&, const std::string&, AssetChangeSource) {
    rhi::ClearSkeletonAssetCache();
    return true;
}

bool ReloadTexture(Engine& engine, const std::string& image, AssetChangeSource source) {
    // The texture editor reloads the textures of the image it saved itself.
    if (source == AssetChangeSource::Save) return false;
    const RenderModule* render = engine.Find<RenderModule>();
    if (!render || !render->GetRenderer()) return false;
    (void)render->GetRenderer()->ReloadTexture(image);
    return true;
}

constexpr std::string_view kMeshSettingsSidecar[] = {".meshsettings"};
constexpr std::string_view kModelKinds[] = {"Model"};
constexpr std::string_view kModelSidecars[] = {".zmesh"};
constexpr std::string_view kMaterialKinds[] = {"Material", "Material Instance"};
constexpr std::string_view kAnimationBlueprintKinds[] = {"Animation Blueprint"};
constexpr std::string_view kSkeletonKinds[] = {"Skeleton"};
constexpr std::string_view kImageKinds[] = {"Image"};
// The settings and the cooked forms of a source image.
constexpr std::string_view kImageSidecars[] = {".texsettings", ".dds", ".astc.ktx2", ".etc2.ktx2"};

const RegisteredAssetReload kMeshSettingsReload({.name = "Mesh Settings", .sidecars = kMeshSettingsSidecar, .reload = &ReloadMeshSettings});
const RegisteredAssetReload kModelReload({.name = "Model", .kinds = kModelKinds, .sidecars = kModelSidecars, .reload = &ReloadModel});
const RegisteredAssetReload kMaterialReload({.name = "Material", .kinds = kMaterialKinds, .reload = &ReloadMaterial});
const RegisteredAssetReload kAnimationBlueprintReload(
    {.name = "Animation Blueprint", .kinds = kAnimationBlueprintKinds, .reload = &ReloadAnimationBlueprint});
const RegisteredAssetReload kSkeletonReload({.name = "Skeleton", .kinds = kSkeletonKinds, .reload = &ReloadSkeleton});
const RegisteredAssetReload kTextureReload({.name = "Texture", .kinds = kImageKinds, .sidecars = kImageSidecars, .reload = &ReloadTexture});

}  // namespace
}  // namespace zorv::app
