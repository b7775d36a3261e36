#pragma once
// The scene's landscape as the editor's landscape tool publishes to it.

#include <memory>

namespace zorv::editor {
class LandscapeService;
}

namespace zorv::app {

class Engine;

// The engine's landscape, which lives as long as the engine.
std::shared_ptr<editor::LandscapeService> MakeLandscapeEditorService(Engine& engine);

}  // namespace zorv::app
