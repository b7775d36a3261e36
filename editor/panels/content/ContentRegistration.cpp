/*
 * Creates the content windows and hands each one, with its menu placement, to the editor's
 * registry.
 */
#include "editor/panels/content/ContentRegistration.h"

#include <memory>

#include "editor/shell/registry/EditorRegistry.h"
#include "editor/panels/content/CollectionsPanel.h"
#include "editor/panels/content/ContentBrowser.h"
#include "editor/panels/content/DlcManifestPanel.h"
#include "editor/panels/content/LocalizationDashboard.h"
#include "editor/panels/content/SaveGamesPanel.h"

namespace zorv::editor {

// Each call makes new panels, so a second call would hand over a second set. The registry receives
// ownership through the unique_ptr. The names beside each panel are plain strings, so a misspelt
// one still compiles.
void RegisterContentPanels(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<SaveGamesPanel>(), {"Online", {WindowMenuSection::GameServices, "Online", "Details"}});
    registry.RegisterPanel(std::make_unique<LocalizationDashboard>(), {"Blueprint Debugger", {WindowMenuSection::GameServices, "Telemetry", "Console"}});
    registry.RegisterPanel(std::make_unique<ContentBrowser>(), {"Console", {WindowMenuSection::General, "Details", "Content Browser"}});
    registry.RegisterPanel(std::make_unique<CollectionsPanel>(), {"PCG", {WindowMenuSection::General, "Modes", "Content Browser"}});
    registry.RegisterPanel(std::make_unique<DlcManifestPanel>(), {"Mobile Preview", {WindowMenuSection::GameServices, "Localization Dashboard", "Details"}});
}

}  // namespace zorv::editor
