#include "editor/panels/console/ConsoleRegistration.h"

#include <memory>

#include "editor/shell/registry/EditorRegistry.h"
#include "editor/panels/console/ConsoleLogPanel.h"
#include "editor/panels/console/MessageLogPanel.h"
#include "editor/panels/console/OutputLogPanel.h"
#include "editor/panels/console/PythonConsolePanel.h"
#include "editor/panels/console/ScriptConsolePanel.h"
#include "editor/panels/console/VerseEditorPanel.h"

namespace zorv::editor {

void RegisterConsolePanels(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<MessageLogPanel>(), {WindowMenuSection::Debug, 70, "Console"});
    registry.RegisterPanel(std::make_unique<OutputLogPanel>(), {WindowMenuSection::Debug, 80, "Console"});
    registry.RegisterPanel(std::make_unique<ConsoleLogPanel>(), {WindowMenuSection::General, 40, "Console"});
    registry.RegisterPanel(std::make_unique<ScriptConsolePanel>(), {WindowMenuSection::Scripting, 10, "Console"});
    registry.RegisterPanel(std::make_unique<PythonConsolePanel>(), {WindowMenuSection::Scripting, 20, "Console"});
    registry.RegisterPanel(std::make_unique<VerseEditorPanel>(), {WindowMenuSection::Scripting, 30, "Console"});
}

}  // namespace zorv::editor
