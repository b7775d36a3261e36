/*
 * Runs the sub-commands front to back and undoes them back to front, so each one is undone before
 * those it may build on.
 */
#include "editor/shell/commands/CompositeCommand.h"

namespace zorv::editor {

void CompositeCommand::Execute() {
    for (auto& command : m_commands) command->Execute();
}

void CompositeCommand::Undo() {
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) (*it)->Undo();
}

std::unique_ptr<CompositeCommand> MakeCompositeCommand(const char* name) {
    // A null name becomes empty text, since std::string must not be built from a null pointer.
    return std::make_unique<CompositeCommand>(name ? name : "");
}

}  // namespace zorv::editor
