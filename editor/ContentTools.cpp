/*
 * Hands the registry one newly made editor for each of three asset kinds, keeping no pointer to
 * them here.
 */
#include "editor/ContentTools.h"

#include <memory>

#include "editor/AssetEditorKind.h"
#include "editor/EditorRegistry.h"
#include "editor/MaterialInstanceEditor.h"
#include "editor/PhysicalMaterialEditor.h"
#include "editor/StaticMeshEditor.h"

namespace zorv::editor {

namespace {
// The cast keeps only the low eight bits, so kinds stay distinct only while their values fit 0 to
// 255.
constexpr uint8_t Kind(AssetEditorKind kind) { return static_cast<uint8_t>(kind); }
}  // namespace

void RegisterContentTools(EditorRegistry& registry) {
    registry.RegisterAssetEditor(Kind(AssetEditorKind::StaticMesh), std::make_unique<StaticMeshEditor>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::MaterialInstance), std::make_unique<MaterialInstanceEditor>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::PhysicalMaterial), std::make_unique<PhysicalMaterialEditor>());
}

}  // namespace zorv::editor
