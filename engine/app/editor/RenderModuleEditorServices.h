#pragma once
// What the renderer offers the editor's windows: its queries, the textures the UI
// shows and the models a preview imports.

#include <memory>

namespace zorv::editor {
class RenderService;
}

namespace zorv::app {

class Engine;

// Null without a renderer; the renderer outlives the editor (it stops after the UI module).
std::shared_ptr<editor::RenderService> MakeRenderEditorService(Engine& engine);

}  // namespace zorv::app
