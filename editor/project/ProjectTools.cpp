#include "editor/project/ProjectTools.h"

#include <memory>

#include "editor/shell/EditorRegistry.h"
#include "editor/project/LiveCodingPanel.h"

namespace zorv::editor {

void RegisterProjectTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<LiveCodingPanel>());
}

}  // namespace zorv::editor
