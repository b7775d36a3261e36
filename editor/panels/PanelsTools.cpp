#include "editor/panels/PanelsTools.h"

#include <memory>

#include "editor/shell/EditorRegistry.h"
#include "editor/panels/DetailsPanel.h"

namespace zorv::editor {

void RegisterPanelsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<DetailsPanel>());
}

}  // namespace zorv::editor
