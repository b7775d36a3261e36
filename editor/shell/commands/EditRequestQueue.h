#pragma once
// Edits that windows hand to the editor during a frame: commands they have
// already applied (recorded into the history) and edit actions on the
// selection (run by the editor). The editor drains it at the start of the
// next frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/shell/commands/EditorCommand.h"

namespace zorv::editor {

enum class EditAction : uint8_t { Cut = 0, Copy = 1, Paste = 2, Duplicate = 3, Delete = 4 };

class EditRequestQueue {
public:
    // An applied command; the scene counts as modified.
    void PushCommand(std::unique_ptr<EditorCommand> command);
    void PushAction(EditAction action) { m_actions.push_back(action); }
    // A change outside the history (the layer table) that the scene saves.
    void MarkModified() { m_modified = true; }

    // Empties the commands; `modified` says whether anything changed the scene.
    std::vector<std::unique_ptr<EditorCommand>> TakeCommands(bool& modified);
    std::vector<EditAction> TakeActions();
    bool Empty() const { return m_commands.empty() && m_actions.empty() && !m_modified; }

private:
    std::vector<std::unique_ptr<EditorCommand>> m_commands;
    std::vector<EditAction> m_actions;
    bool m_modified = false;
};

}  // namespace zorv::editor
