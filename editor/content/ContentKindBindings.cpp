#include "editor/content/ContentKindBindings.h"

#include "editor/shell/asseteditors/DroppedPath.h"
#include "editor/shell/viewport/ActorPlacement.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// A model dropped on the viewport: an entity drawing it.
void FillMesh(const AssetDropSite& site, EntityID e) {
    MeshAssetComponent mesh;
    if (CopyDroppedPath(site, mesh.path, "mesh", "; the entity has no mesh asset")) site.world.AddComponent(e, mesh);
    site.world.AddComponent(e, MeshComponent{0, 1, true, true});
    site.world.AddComponent(e, PlainMaterial());
}

// A script dropped on the viewport: an entity running it.
void FillScript(const AssetDropSite& site, EntityID e) {
    ScriptComponent script;
    if (!CopyDroppedPath(site, script.path, "script", "; no script attached")) return;
    script.enabled = true;
    site.world.AddComponent(e, script);
}

// A new script: a commented skeleton of the calls the engine makes.
std::string NewLuaScript(std::string_view stem) {
    return "-- " + std::string(stem) +
           "\n-- Attach to an entity with a ScriptComponent. docs/lua-api.md lists the zorv.* API.\nreturn {\n"
           "    OnCreate = function(e)\n    end,\n\n    OnUpdate = function(e, dt)\n    end,\n}\n";
}

constexpr AssetDropHandler kOntoEntity{.ontoEntity = true};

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
     .newAsset = {.displayName = "Blueprint", .after = "Curve", .defaultName = "NewBlueprint", .category = "Basic"}},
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
