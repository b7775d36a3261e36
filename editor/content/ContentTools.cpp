#include "editor/content/ContentTools.h"

#include <memory>

#include "editor/content/AboutDialog.h"
#include "editor/content/DataTableEditor.h"
#include "editor/content/GenerateLods.h"
#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorRegistry.h"
#include "editor/content/MaterialInstanceEditor.h"
#include "editor/content/PhysicalMaterialEditor.h"
#include "editor/content/StaticMeshEditor.h"

namespace zorv::editor {

namespace {
constexpr uint8_t Kind(AssetEditorKind kind) { return static_cast<uint8_t>(kind); }
}  // namespace

void RegisterContentTools(EditorRegistry& registry) {
    registry.AddWindow(std::make_unique<AboutDialog>());
    registry.AddWindow(std::make_unique<GenerateLodsWindow>());
    auto meshes = std::make_unique<StaticMeshEditor>();
    for (EditorConsoleCommand& command : meshes->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(Kind(AssetEditorKind::StaticMesh), std::move(meshes));
    registry.RegisterAssetEditor(Kind(AssetEditorKind::MaterialInstance), std::make_unique<MaterialInstanceEditor>());
    auto physicalMaterials = std::make_unique<PhysicalMaterialEditor>();
    for (EditorConsoleCommand& command : physicalMaterials->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(Kind(AssetEditorKind::PhysicalMaterial), std::move(physicalMaterials));
    auto dataTables = std::make_unique<DataTableEditor>();
    for (EditorConsoleCommand& command : dataTables->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(Kind(AssetEditorKind::DataTable), std::move(dataTables));
}

}  // namespace zorv::editor
