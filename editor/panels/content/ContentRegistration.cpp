#include "editor/panels/content/ContentRegistration.h"

#include <memory>

#include "editor/shell/registry/EditorRegistry.h"
#include "editor/panels/content/CollectionsPanel.h"
#include "editor/panels/content/ContentBrowser.h"
#include "editor/panels/content/DlcManifestPanel.h"
#include "editor/panels/content/LocalizationDashboard.h"
#include "editor/panels/content/SaveGamesPanel.h"

namespace zorv::editor {

void RegisterContentPanels(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<SaveGamesPanel>(), {WindowMenuSection::GameServices, 20, "Details"});
    registry.RegisterPanel(std::make_unique<LocalizationDashboard>(), {WindowMenuSection::GameServices, 40, "Console"});
    registry.RegisterPanel(std::make_unique<ContentBrowser>(), {WindowMenuSection::General, 30, "Content Browser"});
    registry.RegisterPanel(std::make_unique<CollectionsPanel>(), {WindowMenuSection::General, 90, "Content Browser"});
    registry.RegisterPanel(std::make_unique<DlcManifestPanel>(), {WindowMenuSection::GameServices, 50, "Details"});
}

}  // namespace zorv::editor
