#include "editor/ToolsTools.h"

#include <memory>

#include "editor/EditorRegistry.h"
#include "editor/MotionMatchingWindow.h"
#include "editor/EditorUtilityWidgetPanel.h"

namespace zorv::editor {

void RegisterToolsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<MotionMatchingWindow>());
    registry.RegisterPanel(std::make_unique<EditorUtilityWidgetPanel>());
}

}  // namespace zorv::editor
