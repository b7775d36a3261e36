#pragma once
// A console command that acts on the edited world: it answers "no editor"
// while the editor has none, and hands its body the world otherwise.

#include <functional>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

using WorldCommandBody = std::function<std::string(core::World& world, const std::vector<std::string>& args)>;
EditorConsoleCommand WorldConsoleCommand(std::string name, std::string help, WorldCommandBody body);

}  // namespace zorv::editor
