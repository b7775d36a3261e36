#include "editor/panels/PanelsTools.h"

#include <memory>

#include "editor/shell/EditorRegistry.h"
#include "editor/panels/ConsoleLogPanel.h"
#include "editor/panels/DetailsPanel.h"
#include "editor/panels/PythonConsolePanel.h"
#include "editor/panels/MessageLogPanel.h"
#include "editor/panels/OutputLogPanel.h"
#include "editor/panels/ScriptConsolePanel.h"

namespace zorv::editor {

void RegisterPanelsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<DetailsPanel>());
    registry.RegisterPanel(std::make_unique<MessageLogPanel>());
    registry.RegisterPanel(std::make_unique<OutputLogPanel>());
    registry.RegisterPanel(std::make_unique<ConsoleLogPanel>());
    registry.RegisterPanel(std::make_unique<ScriptConsolePanel>());
    registry.RegisterPanel(std::make_unique<PythonConsolePanel>());
}

}  // namespace zorv::editor
