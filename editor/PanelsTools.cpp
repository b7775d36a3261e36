/*
 * Makes the DetailsPanel and gives the registry sole ownership through a unique_ptr.
 */
#include "editor/PanelsTools.h"

#include <memory>

#include "editor/EditorRegistry.h"
#include "editor/DetailsPanel.h"

namespace zorv::editor {

void RegisterPanelsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<DetailsPanel>());
}

}  // namespace zorv::editor
