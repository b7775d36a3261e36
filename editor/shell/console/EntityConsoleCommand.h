#pragma once
// "editor.entity": single-entity edits from the console as undoable steps on
// the editor's history (create a bare entity, write one reflected component
// field of the selection), plus read-backs of what they changed.

#include <string>
#include <vector>

namespace zorv::core {
class World;
}

namespace zorv::editor {

class CommandHistory;
class EntitySelection;

// The reply the console prints; the usage line for anything it does not know.
std::string RunEntityConsoleCommand(core::World& world, CommandHistory& history, const EntitySelection& selection,
                                    const std::vector<std::string>& args);

}  // namespace zorv::editor
