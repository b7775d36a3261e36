#pragma once
// The effects manager as the editor's windows reach it.

#include <memory>

namespace zorv::editor {
class EffectsService;
}

namespace zorv::app {

class Engine;

// Asks on each use: the manager lives from the effects module's start to its release.
std::shared_ptr<editor::EffectsService> MakeEffectsEditorService(Engine& engine);

}  // namespace zorv::app
