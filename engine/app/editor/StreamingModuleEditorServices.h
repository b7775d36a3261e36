#pragma once
// World and texture streaming as the editor's streaming windows reach them.

#include <memory>

namespace zorv::editor {
class StreamingService;
}

namespace zorv::app {

class Engine;

// Looks the streaming module up on each use, as it starts after the editor.
std::shared_ptr<editor::StreamingService> MakeStreamingEditorService(Engine& engine);

}  // namespace zorv::app
