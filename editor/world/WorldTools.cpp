/*
 * Plugs the world-editing tools into the editor: RegisterWorldTools binds the mesh asset kind,
 * then hands the registry its windows, panels, scene data, the mesh-modelling editor and a menu
 * entry that opens it. Landscape, foliage and procedural placement each keep their state in one
 * shared object, held by both a panel and the scene data registered beside it. The foliage pair
 * also holds the landscape, so that object has to exist first.
 */
#include "editor/world/WorldTools.h"

#include <memory>

#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/world/CollisionGeneratorWindow.h"
#include "editor/world/EditorFoliage.h"
#include "editor/world/EditorLandscape.h"
#include "editor/world/FoliageSceneData.h"
#include "editor/world/FoliageTool.h"
#include "editor/world/LandscapeSceneData.h"
#include "editor/world/LandscapeTool.h"
#include "editor/world/MergeMeshesWindow.h"
#include "editor/world/MeshModelingPanel.h"
#include "editor/world/PcgGraphPanel.h"
#include "editor/world/PcgSceneData.h"
#include "editor/world/PlaceActorsPanel.h"
#include "editor/world/ProceduralPlacement.h"
#include "editor/world/TakeRecorder.h"
#include "editor/world/WorldStreamingPanel.h"

namespace zorv::editor {

namespace {

// A ".zorvmesh" opens in the mesh-modelling tool.
constexpr AssetKindBinding kWorldKinds[] = {
    {.kind = "Static Mesh", .editor = AssetEditorKind::EditableMesh, .group = BrowserGroup::Meshes,
     .newAsset = {.displayName = "Editable Mesh", .after = "UI Widget", .defaultName = "NewMesh", .category = "Modeling"}},
};

}  // namespace

namespace {
// One constant serves both the registration and the menu lookup; with two different numbers the
// menu action would not find the panel registered below.
constexpr uint8_t kMeshModelingKind = static_cast<uint8_t>(AssetEditorKind::EditableMesh);

// Window > Visual Editors > Mesh Modeling: the open document, else a new untitled one.
EditorMenuEntry MeshModelingMenuEntry() {
    EditorMenuEntry entry;
    entry.menu = "Window";
    entry.slot = "Visual Editors";
    entry.after = "VFX System";
    entry.label = "Mesh Modeling";
    entry.action = [](EditorContext& context) {
        auto* panel = context.Registry().FindAssetEditorAs<MeshModelingPanel>(kMeshModelingKind);
        if (!panel) return;
        // An open document is only shown again by switching the UI mode, so choosing the menu
        // entry twice does not replace it; the empty path is passed only when nothing is open.
        if (panel->IsOpen()) context.AssetEditors().uiMode = panel->UiMode();
        else (void)panel->Open(context, std::string(), false);
    };
    return entry;
}
}  // namespace

void RegisterWorldTools(EditorRegistry& registry) {
    (void)BindAssetKinds(kWorldKinds);
    registry.AddWindow(std::make_unique<MergeMeshesWindow>());
    registry.AddWindow(std::make_unique<CollisionGeneratorWindow>());
    registry.RegisterPanel(std::make_unique<WorldStreamingPanel>(), {"Particle Debugger", {WindowMenuSection::LevelTools, "PCG", "Details"}});
    registry.RegisterPanel(std::make_unique<PlaceActorsPanel>(), {"Profiler", {WindowMenuSection::General, "Console", "World Outliner"}});
    registry.RegisterPanel(std::make_unique<TakeRecorder>(), {"Merge Actors", {WindowMenuSection::Utility, "Merge Actors", "Console"}});
    // Scene data and panel each get a copy of this pointer, so they work on the same placement,
    // which lives until the last holder lets go.
    auto placement = std::make_shared<ProceduralPlacement>();
    registry.AddSceneData(std::make_unique<PcgSceneData>(placement));
    registry.RegisterPanel(std::make_unique<PcgGraphPanel>(placement), {"Verse", {WindowMenuSection::LevelTools, "Foliage", "Details"}});
    auto landscape = std::make_shared<EditorLandscape>();
    registry.AddSceneData(std::make_unique<LandscapeSceneData>(landscape));
    registry.RegisterPanel(std::make_unique<LandscapeTool>(landscape), {"Foliage", {WindowMenuSection::LevelTools, {}, "Details"}});
    auto foliage = std::make_shared<EditorFoliage>();
    // Takes the same landscape as the two registrations above; a second EditorLandscape here would
    // cut foliage off from the one the landscape tool holds.
    registry.AddSceneData(std::make_unique<FoliageSceneData>(foliage, landscape));
    registry.RegisterPanel(std::make_unique<FoliageTool>(foliage, landscape), {"Modes", {WindowMenuSection::LevelTools, "Landscape", "Details"}});
    registry.RegisterAssetEditor(kMeshModelingKind, std::make_unique<MeshModelingPanel>());
    registry.AddMenuEntry(MeshModelingMenuEntry());
}

}  // namespace zorv::editor
