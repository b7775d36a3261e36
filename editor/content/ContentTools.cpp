#include "editor/content/ContentTools.h"

#include <memory>

#include "editor/content/AboutDialog.h"
#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorRegistry.h"
#include "editor/content/MaterialInstanceEditor.h"
#include "editor/content/PhysicalMaterialEditor.h"
#include "editor/content/StaticMeshEditor.h"
#include "editor/content/TextViewer.h"
#include "editor/content/TextureEditor.h"

namespace zorv::editor {

namespace {
constexpr uint8_t Kind(AssetEditorKind kind) { return static_cast<uint8_t>(kind); }
}  // namespace

void RegisterContentTools(EditorRegistry& registry) {
    registry.AddWindow(std::make_unique<AboutDialog>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::StaticMesh), std::make_unique<StaticMeshEditor>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::MaterialInstance), std::make_unique<MaterialInstanceEditor>());
    registry.RegisterAssetEditor(Kind(AssetEditorKind::PhysicalMaterial), std::make_unique<PhysicalMaterialEditor>());
    auto text = std::make_unique<TextViewer>();
    for (EditorConsoleCommand& command : text->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(Kind(AssetEditorKind::Text), std::move(text));
    auto texture = std::make_unique<TextureEditor>();
    for (EditorConsoleCommand& command : texture->ConsoleCommands()) registry.AddConsoleCommand(std::move(command));
    registry.RegisterAssetEditor(Kind(AssetEditorKind::Texture), std::move(texture));
}

}  // namespace zorv::editor
