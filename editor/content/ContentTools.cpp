/*
 * Plugs the content tools into an EditorRegistry: asset kinds, windows, panels, menu entries,
 * asset actions and the asset editors. RegisterContentTools is the entry point; the helpers above
 * it build menu entries or shorten a registration. The tools are created here and handed to the
 * registry, which owns them from then on, while the import action and the Blueprint menu entry
 * keep raw pointers to theirs. Asset editors are filed under their AssetEditorKind as a byte, and
 * the Material menu entries use that same byte to find their editor again when clicked.
 */
#include "editor/content/ContentTools.h"

#include <memory>

#include "editor/content/AboutDialog.h"
#include "editor/content/AssetInspectorPanel.h"
#include "editor/content/FindInGraphsPanel.h"
#include "editor/content/AssetMover.h"
#include "editor/content/BlackboardEditor.h"
#include "editor/content/BlueprintEditor.h"
#include "editor/content/DataTableEditor.h"
#include "editor/content/GenerateLods.h"
#include "editor/content/TextureAtlasGenerator.h"
#include "editor/content/ImportAssetsDialog.h"
#include "editor/content/AssetFiles.h"
#include "editor/content/MigrateAssetsDialog.h"
#include "editor/panels/content/ContentBrowser.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/asseteditors/WindowScreenEntry.h"
#include "editor/content/MaterialEditor.h"
#include "editor/content/MaterialFunctionEditor.h"
#include "editor/content/MaterialInstanceEditor.h"
#include "editor/content/PhysicalMaterialEditor.h"
#include "editor/content/StaticMeshEditor.h"
#include "editor/content/TextViewer.h"
#include "editor/content/TextureEditor.h"
#include "editor/content/TextFileKinds.h"
#include "editor/content/ContentKindBindings.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "asset/AssetKindRegistry.h"

namespace zorv::editor {

namespace {
// Registration and lookup both convert the enum through this one function, so the byte an editor
// is filed under is the byte it is later searched by.
constexpr uint8_t Kind(AssetEditorKind kind) { return static_cast<uint8_t>(kind); }

// An asset editor, its console commands with it.
template <class Editor>
void AddAssetEditor(EditorRegistry& registry, AssetEditorKind kind) {
    // The editor is default constructed and its ownership passes straight to the registry. Nothing
    // ties the class to the kind, so a wrong pair still compiles; keep it in step with lookups
    // such as FindAssetEditorAs<MaterialEditor>. Code that needs the object afterwards has to take
    // its pointer before handing it over, which is why the Blueprint editor is not registered
    // through here.
    registry.RegisterAssetEditor(Kind(kind), std::make_unique<Editor>());
}

// Assets > Material Editor: a new, unnamed material in its window.
EditorMenuEntry MaterialEditorMenuEntry() {
    EditorMenuEntry entry;
    entry.menu = "Assets";
    entry.label = "Material Editor";
    entry.separatorBefore = true;
    // The editor is looked up at the click instead of being captured, so this entry can be added
    // before the Material editor is registered, as RegisterContentTools does. When the lookup
    // finds nothing, the click does nothing.
    entry.action = [](EditorContext& context) {
        if (auto* editor = context.Registry().FindAssetEditorAs<MaterialEditor>(Kind(AssetEditorKind::Material))) editor->OpenNew(context);
    };
    return entry;
}

// Window > Visual Editors > Material Editor: the same fresh material.
EditorMenuEntry MaterialEditorWindowEntry() {
    // Starting from the Assets entry keeps the label and the action the same in both menus; a
    // change made there arrives here too. Only the placement fields below are overwritten.
    EditorMenuEntry entry = MaterialEditorMenuEntry();
    entry.menu = "Window";
    entry.slot = "Visual Editors";
    // The copied entry has this set to true for its place in the Assets menu, so it must be
    // cleared here.
    entry.separatorBefore = false;
    return entry;
}

// The content domain's asset editors in the Window menu, each on a new, untitled document.
void AddWindowScreenEntries(EditorRegistry& registry) {
    using S = WindowMenuSection;
    registry.AddMenuEntry(MaterialEditorWindowEntry());
    // In these calls the third argument is the screen's own name and the last is the editor kind
    // behind it, while the second names another screen. This one names the Material Editor entry
    // added just above, so that label and this string have to stay equal.
    registry.AddMenuEntry(WindowScreenEntry(S::VisualEditors, "Material Editor", "Blueprint Editor", AssetEditorKind::Blueprint));
    registry.AddMenuEntry(WindowScreenEntry(S::VisualEditors, "Blueprint Editor", "Static Mesh Editor", AssetEditorKind::StaticMesh));
    registry.AddMenuEntry(WindowScreenEntry(S::VisualEditors, "Curve Editor", "Texture Editor", AssetEditorKind::Texture));
    registry.AddMenuEntry(WindowScreenEntry(S::VisualEditors, "Texture Editor", "Material Instance Editor", AssetEditorKind::MaterialInstance));
    registry.AddMenuEntry(WindowScreenEntry(S::VisualEditors, "Skeleton Editor", "Data Table Editor", AssetEditorKind::DataTable));
    registry.AddMenuEntry(WindowScreenEntry(S::VisualEditors, "Sequencer (Level Sequence)", "Material Function", AssetEditorKind::MaterialFunction));
    registry.AddMenuEntry(WindowScreenEntry(S::VisualEditors, "Mesh Modeling", "Physical Material", AssetEditorKind::PhysicalMaterial));
    registry.AddMenuEntry(WindowScreenEntry(S::Systems, "Audio Mixer", "AI Blackboard", AssetEditorKind::Blackboard));
}
}  // namespace

// Called with the registry to fill. The text file kinds are registered before the bindings,
// because the binding table also names kinds that come from TextFileKinds. The results of both
// calls are dropped on purpose: finding the kinds already there is a normal outcome, not an error.
void RegisterContentTools(EditorRegistry& registry) {
    // Kinds only the editor opens; a second editor in the process finds them there.
    (void)asset::AssetKinds().Register(TextFileKinds());
    (void)BindAssetKinds(ContentKindBindings());
    registry.AddWindow(std::make_unique<AboutDialog>());
    registry.AddWindow(std::make_unique<GenerateLodsWindow>());
    registry.AddWindow(std::make_unique<TextureAtlasWindow>());
    // The Assets menu after Create: import, the checks, the two editors, Migrate....
    auto importer = std::make_unique<ImportAssetsDialog>();
    // Taken before the move below, which leaves importer null. Moving a unique_ptr does not move
    // the dialog itself, so the address stays valid for as long as the registry keeps the window.
    ImportAssetsDialog* dialog = importer.get();  // owned by the registry that keeps the action
    registry.AddWindow(std::move(importer));
    // The entries are added in the order the list gives them and moved out of it, so the list is
    // not to be read again afterwards.
    for (EditorMenuEntry& entry : ContentBrowser::AssetCheckMenuEntries()) registry.AddMenuEntry(std::move(entry));
    registry.AddMenuEntry(MaterialEditorMenuEntry());
    // Both asset actions pass on what the dialog or the reimport returns, so the caller of the
    // action sees the outcome. This one captures the dialog pointer by value, since the local
    // variable is gone when the action runs.
    registry.SetAssetAction("import", [dialog](EditorContext& context, const std::string& folder) {
        return dialog->ShowImportAssetDialog(context, folder);
    });
    registry.SetAssetAction("reimport", [](EditorContext& context, const std::string& path) { return ReimportAndReport(context, path); });
    registry.RegisterPanel(std::make_unique<AssetInspectorPanel>(), {"Collections", {WindowMenuSection::General, "Collections", "Content Browser"}});
    registry.RegisterPanel(std::make_unique<FindInGraphsPanel>(), {"Class Viewer", {WindowMenuSection::General, "Class Viewer", "Console"}});
    registry.AddConsoleCommand(MoveAssetConsoleCommand());
    registry.SetAssetMoveHandler(AssetMoveHandler());
    registry.SetAssetFilesLister([](const std::string& path) { return ListBelongingFiles(path); });
    AddAssetEditor<StaticMeshEditor>(registry, AssetEditorKind::StaticMesh);
    AddAssetEditor<MaterialEditor>(registry, AssetEditorKind::Material);
    AddAssetEditor<MaterialInstanceEditor>(registry, AssetEditorKind::MaterialInstance);
    AddAssetEditor<MaterialFunctionEditor>(registry, AssetEditorKind::MaterialFunction);
    AddAssetEditor<PhysicalMaterialEditor>(registry, AssetEditorKind::PhysicalMaterial);
    AddAssetEditor<DataTableEditor>(registry, AssetEditorKind::DataTable);
    auto blueprint = std::make_unique<BlueprintEditor>();
    // The menu action needs this very object, so its address is kept before ownership moves to the
    // registry on the next line. Reading blueprint after that move would give null.
    BlueprintEditor* blueprints = blueprint.get();  // owned by the registry that keeps the menu entry
    registry.RegisterAssetEditor(Kind(AssetEditorKind::Blueprint), std::move(blueprint));
    EditorMenuEntry openBlueprints;
    openBlueprints.menu = "Assets";
    openBlueprints.label = "Blueprint Editor";
    // Unlike the Material entry, this one holds the editor directly and does no lookup, so it must
    // not outlive the registered editor. The result of Open is ignored.
    openBlueprints.action = [blueprints](EditorContext& context) { (void)blueprints->Open(context, std::string(), false); };
    registry.AddMenuEntry(std::move(openBlueprints));
    registry.AddWindow(std::make_unique<MigrateAssetsDialog>());
    AddAssetEditor<BlackboardEditor>(registry, AssetEditorKind::Blackboard);
    AddAssetEditor<TextViewer>(registry, AssetEditorKind::Text);
    AddAssetEditor<TextureEditor>(registry, AssetEditorKind::Texture);
    // The entries added here refer to editors by kind, and by this point each of those kinds has
    // its editor registered above.
    AddWindowScreenEntries(registry);
}

}  // namespace zorv::editor
