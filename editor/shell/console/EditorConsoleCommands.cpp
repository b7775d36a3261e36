// EditorConsoleCommands: the editor's entries in the console's command table.

#include "editor/shell/console/EditorConsoleCommands.h"

namespace zorv::editor {

// Drops an existing command of that name first, then keeps its own copy of the name, so the list
// does not depend on the caller's pointer.
void EditorConsoleCommands::Add(const char* name, const char* help, core::ConsoleCommandHandler handler,
                                core::ConsoleAccess access, int textAfter) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.UnregisterCommand(name);
    console.RegisterCommand(name, help, std::move(handler), access, textAfter);
    m_commands.emplace_back(name);
}

void EditorConsoleCommands::RemoveAll() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const std::string& name : m_commands) console.UnregisterCommand(name);
    // Emptied so that a second RemoveAll cannot take away a command registered elsewhere under the
    // same name later.
    m_commands.clear();
}

}  // namespace zorv::editor
