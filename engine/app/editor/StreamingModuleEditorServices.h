#pragma once
// World and texture streaming as the editor's streaming windows reach them.

#include <memory>

namespace zorv::editor {
class StreamingService;
struct WorldStreamingStatus;
}

namespace zorv::app {

class Engine;

// A copy of the world streaming's state: off with 100 m cells without a
// streaming subsystem; the focus position and the play flag always.
editor::WorldStreamingStatus EngineWorldStreamingStatus(const Engine& engine);
// Looks the streaming module up on each use, as it starts after the editor.
std::shared_ptr<editor::StreamingService> MakeStreamingEditorService(Engine& engine);

}  // namespace zorv::app
