#include "editor/shell/commands/EditRequestQueue.h"

#include <utility>

namespace zorv::editor {

void EditRequestQueue::PushCommand(std::unique_ptr<EditorCommand> command) {
    if (!command) return;
    // The command reaches the history, which tells the document it changed: undoing it back is no edit.
    m_commands.push_back(std::move(command));
}

std::vector<std::unique_ptr<EditorCommand>> EditRequestQueue::TakeCommands(bool& modified) {
    modified = m_modified;
    m_modified = false;
    return std::exchange(m_commands, {});
}

std::vector<EditAction> EditRequestQueue::TakeActions() { return std::exchange(m_actions, {}); }

}  // namespace zorv::editor
