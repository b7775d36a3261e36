#include "editor/world/WorldTools.h"

#include <memory>

#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EditorRegistry.h"
#include "editor/world/CollisionGeneratorWindow.h"
#include "editor/world/FoliageSceneData.h"
#include "editor/world/MergeMeshesWindow.h"
#include "editor/world/MeshModelingPanel.h"
#include "editor/world/PlaceActorsPanel.h"
#include "editor/world/WorldStreamingPanel.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr uint8_t kMeshModelingKind = static_cast<uint8_t>(AssetEditorKind::EditableMesh);

// Window > Visual Editors > Mesh Modeling: the open document, else a new untitled one.
EditorMenuEntry MeshModelingMenuEntry() {
    EditorMenuEntry entry;
    entry.menu = "Window";
    entry.label = "Visual Editors";
    entry.submenu = [](EditorContext& context, ui::Gui& gui) {
        if (!gui.MenuItem("Mesh Modeling")) return;
        auto* panel = context.Registry().FindAssetEditorAs<MeshModelingPanel>(kMeshModelingKind);
        if (!panel) return;
        if (panel->IsOpen()) context.SetUiMode(panel->UiMode());
        else (void)panel->Open(context, std::string(), false);
    };
    return entry;
}
}  // namespace

void RegisterWorldTools(EditorRegistry& registry) {
    registry.AddSceneData(std::make_unique<FoliageSceneData>());
    registry.AddWindow(std::make_unique<MergeMeshesWindow>());
    registry.AddWindow(std::make_unique<CollisionGeneratorWindow>());
    registry.RegisterPanel(std::make_unique<WorldStreamingPanel>());
    registry.RegisterPanel(std::make_unique<PlaceActorsPanel>());
    auto meshModeling = std::make_unique<MeshModelingPanel>();
    for (EditorConsoleCommand& command : meshModeling->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(kMeshModelingKind, std::move(meshModeling));
    registry.AddMenuEntry(MeshModelingMenuEntry());
}

}  // namespace zorv::editor
