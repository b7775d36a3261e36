/*
 * Creates the six log and console panels and moves each into the registry, which owns it from then
 * on.
 */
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

// Construction already has effects: OutputLogPanel adds its logger listener in its constructor and
// collects lines from this call on, while ConsoleLogPanel receives logger lines only after its
// Start.
void RegisterConsolePanels(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<MessageLogPanel>(), {"Undo History", {WindowMenuSection::Debug, "Widget Reflector", "Console"}});
    registry.RegisterPanel(std::make_unique<OutputLogPanel>(), {"Message Log", {WindowMenuSection::Debug, "Message Log", "Console"}});
    // This panel's model is published by address in Start, so the panel has to stay where
    // make_unique put it.
    registry.RegisterPanel(std::make_unique<ConsoleLogPanel>(), {"Details", {WindowMenuSection::General, "Content Browser", "Console"}});
    registry.RegisterPanel(std::make_unique<ScriptConsolePanel>(), {"Live Coding", {WindowMenuSection::Scripting, {}, "Console"}});
    registry.RegisterPanel(std::make_unique<PythonConsolePanel>(), {"DLC Manifest", {WindowMenuSection::Scripting, "Script Console", "Console"}});
    registry.RegisterPanel(std::make_unique<VerseEditorPanel>(), {"Python", {WindowMenuSection::Scripting, "Python", "Console"}});
}

}  // namespace zorv::editor
