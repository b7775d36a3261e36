#pragma once
// What the project module does for the editor's project windows.

#include <memory>

namespace zorv::editor {
class ProjectService;
}

namespace zorv::app {

class Engine;

// Applies the open project's settings to the running engine; knows the program's game modules.
std::shared_ptr<editor::ProjectService> MakeProjectEditorService(Engine& engine);

}  // namespace zorv::app
