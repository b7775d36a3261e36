#pragma once
// The blueprint runtime as the editor's blueprint editor and debugger reach it.

#include <memory>

namespace zorv::editor {
class ScriptRuntimeService;
}

namespace zorv::app {

class Engine;

// Asks the visual script module on each use, as it starts after the editor.
std::shared_ptr<editor::ScriptRuntimeService> MakeScriptRuntimeEditorService(Engine& engine);

}  // namespace zorv::app
