#include "editor/content/ContentKindBindings.h"

#include <memory>

#include "asset/VirtualFileSystem.h"
#include "editor/shell/asseteditors/DroppedPath.h"
#include "rhi/assets/ModelLoadReads.h"
#include "world/FixedText.h"
#include "editor/shell/viewport/ActorPlacement.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// A model dropped on the viewport: an entity drawing it, when it loads. The
// read is the load's, which the renderer's import of the model then shares.
bool FillMesh(const AssetDropSite& site, EntityID e, std::string& why) {
    MeshAssetComponent mesh;
    if (!CopyDroppedPath(site, mesh.path, why)) return false;
    // The level reads its models from the project only: a model outside it would draw nothing.
    if (std::string refused; !asset::VirtualFileSystem::Get().IsScenePathAllowed(site.relative, &refused)) {
        why = "the level does not read it (" + refused + ")";
        return false;
    }
    const std::shared_ptr<const rhi::ModelData> model = rhi::ReadModelOfLoad(site.relative);
    if (!model->loaded || model->meshes.empty()) {
        why = "the model did not load (" + (model->failure.empty() ? std::string("it holds no meshes") : model->failure) + ")";
        return false;
    }
    site.world.AddComponent(e, mesh);
    site.world.AddComponent(e, MeshComponent{0, 1, true, true});
    site.world.AddComponent(e, PlainMaterial());
    return true;
}

// A script dropped on the viewport: an entity running it.
bool FillScript(const AssetDropSite& site, EntityID e, std::string& why) {
    ScriptComponent script;
    if (!CopyDroppedPath(site, script.path, why)) return false;
    script.enabled = true;
    site.world.AddComponent(e, script);
    return true;
}

// A material on the entity under the drop point: the model's own looks give way to it.
void ApplyMaterial(core::World& world, EntityID target, const std::string& stored) {
    MaterialComponent material;
    if (world.HasComponent<MaterialComponent>(target)) material = world.GetComponent<MaterialComponent>(target);
    core::CopyText(material.path, stored);
    material.applied = false;
    material.fromModel = false;
    world.SetComponent(target, material);
}

// A Blueprint on an entity: the entity's Blueprint component runs it in play, as the Details panel's field sets it.
void ApplyBlueprint(core::World& world, EntityID target, const std::string& stored) {
    BlueprintComponent blueprint;
    if (world.HasComponent<BlueprintComponent>(target)) blueprint = world.GetComponent<BlueprintComponent>(target);
    core::CopyText(blueprint.path, stored);
    blueprint.instanceHandle = kNoHandle64;
    world.SetComponent(target, blueprint);
}

std::string NoMeshForMaterial(const std::string&) { return "Drop the material on a mesh (or select one first)"; }
std::string NoEntityForBlueprint(const std::string& dropped) {
    return "Nothing placed for '" + dropped + "': drop a Blueprint on an entity (or select one first)";
}

// A new script: a commented skeleton of the calls the engine makes.
std::string NewLuaScript(std::string_view stem) {
    return "-- " + std::string(stem) +
           "\n-- Attach to an entity with a ScriptComponent. docs/lua-api.md lists the zorv.* API.\nreturn {\n"
           "    OnCreate = function(e)\n    end,\n\n    OnUpdate = function(e, dt)\n    end,\n}\n";
}

constexpr OntoEntityDrop kMaterialDrop{"Material", sizeof(MaterialComponent::path), NoMeshForMaterial, ApplyMaterial};
constexpr OntoEntityDrop kBlueprintDrop{"Blueprint", sizeof(BlueprintComponent::path), NoEntityForBlueprint, ApplyBlueprint};
constexpr AssetDropHandler kOntoEntity{.onto = &kMaterialDrop};

constexpr AssetKindBinding kContentKinds[] = {
    {.kind = "Lua Script", .editor = AssetEditorKind::Text, .group = BrowserGroup::Scripts,
     .newAsset = {.displayName = "Lua Script", .defaultName = "NewScript", .category = "Basic", .initialContent = NewLuaScript},
     .drop = {.fill = FillScript}},
    {.kind = "Model", .editor = AssetEditorKind::StaticMesh, .group = BrowserGroup::Meshes, .browserType = asset::AssetType::StaticMesh,
     .drop = {.fill = FillMesh}},
    // Opened with the model they belong to.
    {.kind = "Mesh Settings", .editor = AssetEditorKind::StaticMesh, .group = BrowserGroup::Meshes},
    {.kind = "Image", .editor = AssetEditorKind::Texture, .group = BrowserGroup::Textures, .browserType = asset::AssetType::Texture},
    // Opened with the image they belong to.
    {.kind = "Texture Settings", .editor = AssetEditorKind::Texture, .group = BrowserGroup::Textures},
    {.kind = "GPU Texture", .group = BrowserGroup::Textures},
    {.kind = "Cooked Texture", .group = BrowserGroup::Textures},
    {.kind = "Shader Binary", .group = BrowserGroup::Shaders},
    {.kind = "Material", .editor = AssetEditorKind::Material, .group = BrowserGroup::Materials,
     .newAsset = {.displayName = "Material", .after = "Blueprint", .defaultName = "NewMaterial", .category = "Materials"},
     .drop = kOntoEntity},
    {.kind = "Material Instance", .editor = AssetEditorKind::MaterialInstance, .group = BrowserGroup::Materials,
     .newAsset = {.displayName = "Material Instance", .after = "Material",
                  .defaultName = "NewMaterialInstance", .category = "Materials"},
     .drop = kOntoEntity},
    {.kind = "Material Function", .editor = AssetEditorKind::MaterialFunction, .group = BrowserGroup::Materials,
     .newAsset = {.displayName = "Material Function", .after = "Material Instance",
                  .defaultName = "NewMaterialFunction", .category = "Materials"}},
    {.kind = "Physical Material", .editor = AssetEditorKind::PhysicalMaterial, .group = BrowserGroup::Materials,
     .newAsset = {.displayName = "Physical Material", .after = "Material Function",
                  .defaultName = "NewPhysicalMaterial", .category = "Materials"}},
    {.kind = "Old Material", .noEditor = "Old .mat files are not read; make a .zorvmat in the Material Editor",
     .browserType = asset::AssetType::Material},
    {.kind = "Data Table", .editor = AssetEditorKind::DataTable,
     .newAsset = {.displayName = "Data Table", .after = "Scene", .defaultName = "NewDataTable", .category = "Basic"}},
    {.kind = "Blueprint", .editor = AssetEditorKind::Blueprint,
     .newAsset = {.displayName = "Blueprint", .after = "Curve", .defaultName = "NewBlueprint", .category = "Basic"},
     .drop = {.onto = &kBlueprintDrop}},
    {.kind = "AI Blackboard", .editor = AssetEditorKind::Blackboard,
     .newAsset = {.displayName = "Blackboard", .after = "Behavior Tree", .defaultName = "NewBlackboard", .category = "AI"}},
    // Blackboards saved under the old name still open.
    {.kind = "Old Blackboard", .editor = AssetEditorKind::Blackboard},
    // The kinds only the editor opens (TextFileKinds), all in the text viewer.
    {.kind = "Script", .editor = AssetEditorKind::Text, .group = BrowserGroup::Scripts, .browserType = asset::AssetType::LuaScript},
    {.kind = "Text", .editor = AssetEditorKind::Text},
    {.kind = "Shader Source", .editor = AssetEditorKind::Text, .group = BrowserGroup::Shaders, .browserType = asset::AssetType::Shader},
    {.kind = "Material Library", .editor = AssetEditorKind::Text, .group = BrowserGroup::Materials},
};

}  // namespace

std::span<const AssetKindBinding> ContentKindBindings() { return kContentKinds; }

}  // namespace zorv::editor
