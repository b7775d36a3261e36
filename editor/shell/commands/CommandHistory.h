#pragma once
// The editor's undo and redo stacks with a change counter that moves on every
// execute, record, undo and redo; the scene is "modified" when the counter
// differs from the value seen at the last load or save.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/commands/EditorCommand.h"

namespace zorv::editor {

class CommandHistory {
public:
    static constexpr size_t kMaxUndo = 128;

    // Runs the command and records it; a null command is ignored.
    void Execute(std::unique_ptr<EditorCommand> command);
    // Records a command that has already been applied.
    void Record(std::unique_ptr<EditorCommand> command);
    void Undo();
    void Redo();
    // Both stacks emptied; the counter stays where it is.
    void Clear();
    // Every command of both stacks follows its entities to their new ids.
    void RemapEntities(const EntityRemap& remap);

    // Newest applied first; next to redo first.
    std::vector<std::string> GetUndoNames() const;
    std::vector<std::string> GetRedoNames() const;
    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }
    uint64_t ChangeCounter() const { return m_changes; }
    // Names the state the applied commands reach: undoing back to a state gives its number again, so a
    // document saved there is unchanged once more. A state no undo can reach again gets a number of its own.
    uint64_t StatePosition() const { return m_undoIds.empty() ? m_floorId : m_undoIds.back(); }

private:
    void Push(std::unique_ptr<EditorCommand> command);

    std::vector<std::unique_ptr<EditorCommand>> m_undo;  // oldest first
    std::vector<std::unique_ptr<EditorCommand>> m_redo;  // next to redo last
    std::vector<uint64_t> m_undoIds, m_redoIds;          // beside the commands, the states they reach
    uint64_t m_floorId = 0;                              // the state with nothing to undo
    uint64_t m_nextId = 0;
    uint64_t m_changes = 0;
};

}  // namespace zorv::editor
