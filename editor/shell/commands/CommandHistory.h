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

private:
    void Push(std::unique_ptr<EditorCommand> command);

    std::vector<std::unique_ptr<EditorCommand>> m_undo;  // oldest first
    std::vector<std::unique_ptr<EditorCommand>> m_redo;  // next to redo last
    uint64_t m_changes = 0;
};

}  // namespace zorv::editor
