/*
 * Ties the UI asset kind to its editor and adds the utility widget panel and the widget designer
 * to the registry, each placed relative to windows referred to by title.
 */
#include "editor/tools/ui/UiRegistration.h"

#include <memory>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/tools/OpenableEditor.h"
#include "editor/tools/ui/EditorUtilityWidgetPanel.h"
#include "editor/tools/ui/WidgetDesignerScreen.h"

namespace zorv::editor {

namespace {

constexpr AssetKindBinding kUiKinds[] = {
    {.kind = "UI Widget", .editor = AssetEditorKind::Widget,
     .newAsset = {.displayName = "UI Widget", .after = "SynthSounds", .defaultName = "NewWidget", .category = "UI"}},
};

}  // namespace

void RegisterUiEditors(EditorRegistry& registry) {
    (void)BindAssetKinds(kUiKinds);
    registry.RegisterPanel(std::make_unique<EditorUtilityWidgetPanel>(), {"Localization Dashboard", {WindowMenuSection::Debug, "Mobile Preview", "Details"}});
    // Uses the same AssetEditorKind as the kUiKinds entry; the two must agree for the asset to
    // reach this editor.
    AddVisualEditor<WidgetDesignerScreen>(registry, AssetEditorKind::Widget, "Data Table Editor", "UI Widget Designer");
}

}  // namespace zorv::editor
