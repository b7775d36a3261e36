/*
 * Binds the shell's own asset kinds and adds its dock panels and menu entries to the
 * EditorRegistry. RegisterShellTools binds the kinds table, hands each panel over by unique_ptr,
 * lists the viewport as a window without a panel object, and then adds the entries for the Build,
 * Tools and Window menus. The menu actions capture nothing and work on the context they are given
 * when they run. Positions are given by title or label, so renaming a window or an entry means
 * changing the strings here that name it.
 */
#include "editor/shell/windows/ShellTools.h"

#include <functional>
#include <memory>

#include "editor/shell/windows/CameraBookmarksPanel.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "world/Prefab.h"
#include "world/Transform.h"
#include "world/World.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/windows/LayersPanel.h"
#include "editor/shell/windows/MergeActorsPanel.h"
#include "editor/shell/windows/ModesPanel.h"
#include "editor/shell/windows/UndoHistoryPanel.h"
#include "editor/shell/windows/WidgetReflectorPanel.h"
#include "editor/shell/windows/WorldOutliner.h"
#include "editor/shell/windows/WorldSettingsPanel.h"

namespace zorv::editor {

namespace {

// A prefab dropped on the viewport: instantiated at the drop point.
EntityID PlacePrefab(const AssetDropSite& site, std::string& why) {
    const EntityID root = core::InstantiatePrefab(site.world, site.relative);
    // A missing or dead root counts as a failed load: the reason goes out through the why text and
    // the empty id tells the caller that nothing was placed.
    if (!root.IsValid() || !site.world.IsAlive(root)) {
        why = "the prefab did not load (see the log)";
        return {};
    }
    // Set after loading, so the drop point replaces the position the prefab brought along. A root
    // without a Transform is left as it is.
    if (site.world.HasComponent<Transform>(root)) site.world.GetComponent<Transform>(root).position = site.at;
    // The position was written straight into the component, so the root has to be marked for what
    // is derived from its transform to follow.
    site.world.MarkTransformDirty(root);
    return root;
}

// A new scene: no entities yet.
std::string NewScene(std::string_view) { return "{\n  \"version\": 2,\n  \"entities\": []\n}\n"; }

// The level's own files: scenes open as the level; a prefab shows as text.
constexpr AssetKindBinding kShellKinds[] = {
    {.kind = "Scene", .editor = AssetEditorKind::Scene, .group = BrowserGroup::Scenes,
     .newAsset = {.displayName = "Scene", .after = "Lua Script", .defaultName = "NewScene", .category = "Basic",
                  .initialContent = NewScene, .openAfterCreate = false}},
    // Opened as a scene when it holds one, decided by its content.
    {.kind = "Scene File", .group = BrowserGroup::Scenes},
    // A plain ".json" opens as a scene or as text, decided by its content; the browser calls it a scene.
    {.kind = "JSON Document", .browserType = asset::AssetType::Scene},
    {.kind = "Scene Actor File", .editor = AssetEditorKind::Scene, .group = BrowserGroup::Scenes},
    {.kind = "Prefab", .editor = AssetEditorKind::Text, .drop = {.place = PlacePrefab}},
};

}  // namespace

void RegisterShellTools(EditorRegistry& registry) {
    (void)BindAssetKinds(kShellKinds);
    // The strings beside each panel are window titles: ModesPanel, for one, names "Layers", which
    // is the Name() of the panel registered just before it.
    registry.RegisterPanel(std::make_unique<WorldOutliner>(), {"Viewport", {WindowMenuSection::General, {}, "World Outliner"}});
    registry.RegisterPanel(std::make_unique<WorldSettingsPanel>(), {"Place Actors", {WindowMenuSection::General, "Place Actors", "Details"}});
    registry.RegisterPanel(std::make_unique<LayersPanel>(), {"World Settings", {WindowMenuSection::General, "World Settings", "Details"}});
    registry.RegisterPanel(std::make_unique<ModesPanel>(), {"Layers", {WindowMenuSection::General, "Layers", "World Outliner"}});
    registry.RegisterPanel(std::make_unique<WidgetReflectorPanel>(), {"Visual Logger", {WindowMenuSection::Debug, "Visual Logger", "Details"}});
    registry.RegisterPanel(std::make_unique<UndoHistoryPanel>(), {"Network Profiler", {WindowMenuSection::Utility, {}, "Details"}});
    registry.RegisterPanel(std::make_unique<MergeActorsPanel>(), {"Bookmarks", {WindowMenuSection::Utility, "Undo History", "Details"}});
    registry.RegisterPanel(std::make_unique<CameraBookmarksPanel>(), {"Find in Blueprints", {WindowMenuSection::Utility, "Take Recorder", "Details"}});
    // The shell draws the viewport itself.
    registry.ListDockWindow("Viewport", {{}, {WindowMenuSection::Viewports, {}, "Viewport"}});

    // Fills in only what each entry has in common. Callers that need a tooltip, a position or a
    // shortcut keep the result in a variable and set those before adding it.
    const auto entry = [](const char* menu, const char* label, std::function<void(EditorContext&)> action) {
        EditorMenuEntry item;
        item.menu = menu;
        item.label = label;
        item.action = std::move(action);
        return item;
    };
    // The build tools add Build and Run, Cancel Build, Clean Build Output... and Build Settings... after these.
    registry.AddMenuEntry(entry("Build", "Build Navigation Mesh", [](EditorContext& context) { context.BuildNavigationWithProgress(); }));
    registry.AddMenuEntry(
        entry("Build", "Build Reflection Captures", [](EditorContext& context) { context.BuildReflectionCapturesWithProgress(); }));
    registry.AddMenuEntry(entry("Build", "Build All", [](EditorContext& context) { context.BuildAll(); }));
    // Held by name because its tooltip, position and separator must be set before it is moved into
    // the registry.
    EditorMenuEntry localization =
        entry("Tools", "Localization Dashboard", [](EditorContext& context) { (void)context.ShowPanel("Localization Dashboard", "Console"); });
    localization.tooltip = "String tables, languages and missing translations";
    // After the tools the content and world folders add.
    localization.after = "Collision Generator";
    localization.separatorBefore = true;
    registry.AddMenuEntry(std::move(localization));
    EditorMenuEntry sourceControl = entry("Tools", "Source Control", [](EditorContext& context) { (void)context.ShowPanel("Source Control", "Console"); });
    // The positions form a chain in the Tools menu: Collision Generator, Localization Dashboard,
    // Source Control, Command Palette. Each entry names the label before it, so removing one means
    // relinking the next.
    sourceControl.after = "Localization Dashboard";
    registry.AddMenuEntry(std::move(sourceControl));
    EditorMenuEntry palette =
        entry("Tools", "Command Palette", [](EditorContext& context) { context.RequestModal(EditorModal::CommandPalette); });
    palette.shortcut = "Ctrl+Shift+P";
    // Copied at this point so that it takes over the label, the action and the shortcut, but not
    // the separator and position set below, which belong to the Tools menu. The copy gets a slot
    // in the Window menu's Utility section instead.
    EditorMenuEntry windowPalette = palette;
    windowPalette.menu = "Window";
    windowPalette.slot = WindowMenuSectionTitle(WindowMenuSection::Utility);
    palette.separatorBefore = true;
    palette.after = "Source Control";
    registry.AddMenuEntry(std::move(palette));
    registry.AddMenuEntry(std::move(windowPalette));
}

}  // namespace zorv::editor
