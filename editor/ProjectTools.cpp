/*
 * Makes the LiveCodingPanel and moves its ownership to the registry, keeping no pointer here.
 */
#include "editor/ProjectTools.h"

#include <memory>

#include "editor/EditorRegistry.h"
#include "editor/LiveCodingPanel.h"

namespace zorv::editor {

void RegisterProjectTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<LiveCodingPanel>());
}

}  // namespace zorv::editor
