#include "editor/shell/windows/ShellTools.h"

#include <functional>
#include <memory>

#include "editor/shell/windows/CameraBookmarksPanel.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/windows/LayersPanel.h"
#include "editor/shell/windows/MergeActorsPanel.h"
#include "editor/shell/windows/ModesPanel.h"
#include "editor/shell/windows/UndoHistoryPanel.h"
#include "editor/shell/windows/WidgetReflectorPanel.h"
#include "editor/shell/windows/WorldOutliner.h"
#include "editor/shell/windows/WorldSettingsPanel.h"

namespace zorv::editor {

void RegisterShellTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<WorldOutliner>(), {WindowMenuSection::General, 10, "World Outliner"});
    registry.RegisterPanel(std::make_unique<WorldSettingsPanel>(), {WindowMenuSection::General, 60, "Details"});
    registry.RegisterPanel(std::make_unique<LayersPanel>(), {WindowMenuSection::General, 70, "Details"});
    registry.RegisterPanel(std::make_unique<ModesPanel>(), {WindowMenuSection::General, 80, "World Outliner"});
    registry.RegisterPanel(std::make_unique<WidgetReflectorPanel>(), {WindowMenuSection::Debug, 60, "Details"});
    registry.RegisterPanel(std::make_unique<UndoHistoryPanel>(), {WindowMenuSection::Utility, 10, "Details"});
    registry.RegisterPanel(std::make_unique<MergeActorsPanel>(), {WindowMenuSection::Utility, 20, "Details"});
    registry.RegisterPanel(std::make_unique<CameraBookmarksPanel>(), {WindowMenuSection::Utility, 40, "Details"});
    // The shell draws the viewport itself.
    registry.ListDockWindow("Viewport", {WindowMenuSection::Viewports, 10, "Viewport"});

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
    EditorMenuEntry localization =
        entry("Tools", "Localization Dashboard", [](EditorContext& context) { (void)context.ShowPanel("Localization Dashboard", "Console"); });
    localization.tooltip = "String tables, languages and missing translations";
    registry.AddMenuEntry(std::move(localization));
    registry.AddMenuEntry(entry("Tools", "Source Control", [](EditorContext& context) { (void)context.ShowPanel("Source Control", "Console"); }));
    EditorMenuEntry palette =
        entry("Tools", "Command Palette", [](EditorContext& context) { context.RequestModal(EditorModal::CommandPalette); });
    palette.shortcut = "Ctrl+Shift+P";
    EditorMenuEntry windowPalette = palette;
    windowPalette.menu = "Window";
    windowPalette.slot = WindowMenuSectionTitle(WindowMenuSection::Utility);
    palette.separatorBefore = true;
    registry.AddMenuEntry(std::move(palette));
    registry.AddMenuEntry(std::move(windowPalette));
}

}  // namespace zorv::editor
