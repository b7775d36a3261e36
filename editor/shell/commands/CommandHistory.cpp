/*
 * Moves commands between an undo and a redo stack, with a parallel stack of state ids kept in step
 * with each. New commands enter through Push, while Undo and Redo carry a command and its id
 * across together. Because the id travels along, StatePosition gives the same number whenever a
 * state is reached again, whereas the change counter only grows.
 */
#include "editor/shell/commands/CommandHistory.h"

#include "core/Log.h"

namespace zorv::editor {

using core::LogLevel;

void CommandHistory::Push(std::unique_ptr<EditorCommand> command) {
    m_undo.push_back(std::move(command));
    m_undoIds.push_back(++m_nextId);
    // A new command abandons the redo branch. With ids 1 and 2 pushed and one undone, the next
    // push gets 3, so the abandoned state 2 is not mistaken for the new one.
    m_redo.clear();
    m_redoIds.clear();
    ++m_changes;
    if (m_undo.size() > kMaxUndo) {
        // The dropped command's id becomes the floor: the 129th push on a fresh history leaves ids
        // 2 to 129 and floor 1, the state reached by undoing the remaining 128.
        m_undo.erase(m_undo.begin());
        m_floorId = m_undoIds.front();
        m_undoIds.erase(m_undoIds.begin());
    }
}

void CommandHistory::Execute(std::unique_ptr<EditorCommand> command) {
    if (!command) return;
    command->Execute();
    Push(std::move(command));
    core::Log<"Editor">(LogLevel::Debug, "Command executed: {}", m_undo.back()->GetName());
}

void CommandHistory::Record(std::unique_ptr<EditorCommand> command) {
    if (!command) return;
    Push(std::move(command));
    core::Log<"Editor">(LogLevel::Debug, "Recorded: {}", m_undo.back()->GetName());
}

void CommandHistory::Undo() {
    if (m_undo.empty()) return;
    std::unique_ptr<EditorCommand> command = std::move(m_undo.back());
    m_undo.pop_back();
    m_redoIds.push_back(m_undoIds.back());
    m_undoIds.pop_back();
    command->Undo();
    ++m_changes;
    core::Log<"Editor">(LogLevel::Debug, "Undo: {}", command->GetName());
    m_redo.push_back(std::move(command));
}

void CommandHistory::Redo() {
    if (m_redo.empty()) return;
    std::unique_ptr<EditorCommand> command = std::move(m_redo.back());
    m_redo.pop_back();
    m_undoIds.push_back(m_redoIds.back());
    m_redoIds.pop_back();
    command->Execute();
    ++m_changes;
    core::Log<"Editor">(LogLevel::Debug, "Redo: {}", command->GetName());
    m_undo.push_back(std::move(command));
}

void CommandHistory::RemapEntities(const EntityRemap& remap) {
    for (const std::unique_ptr<EditorCommand>& command : m_undo) command->RemapEntities(remap);
    for (const std::unique_ptr<EditorCommand>& command : m_redo) command->RemapEntities(remap);
}

void CommandHistory::Clear() {
    m_undo.clear();
    m_redo.clear();
    m_undoIds.clear();
    m_redoIds.clear();
    // A fresh number keeps the emptied history from matching a position noted earlier.
    m_floorId = ++m_nextId;
}

std::vector<std::string> CommandHistory::GetUndoNames() const {
    std::vector<std::string> names;
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) names.push_back((*it)->GetName());
    return names;
}

std::vector<std::string> CommandHistory::GetRedoNames() const {
    std::vector<std::string> names;
    for (auto it = m_redo.rbegin(); it != m_redo.rend(); ++it) names.push_back((*it)->GetName());
    return names;
}

}  // namespace zorv::editor
