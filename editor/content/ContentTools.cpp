#include "editor/content/ContentTools.h"

#include <memory>

#include "editor/content/AboutDialog.h"
#include "editor/content/AssetInspectorPanel.h"
#include "editor/content/ImportAssetsDialog.h"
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
    registry.AddWindow(std::make_unique<ImportAssetsDialog>());
    registry.RegisterPanel(std::make_unique<AssetInspectorPanel>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::StaticMesh), std::make_unique<StaticMeshEditor>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::MaterialInstance), std::make_unique<MaterialInstanceEditor>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::PhysicalMaterial), std::make_unique<PhysicalMaterialEditor>());
}

}  // namespace zorv::editor
