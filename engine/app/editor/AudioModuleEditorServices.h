#pragma once
// The audio engine as the editor's audio windows reach it.

#include <memory>

namespace zorv::editor {
class AudioService;
}

namespace zorv::app {

class Engine;

// Asks the audio module on each use, as it starts after the editor.
std::shared_ptr<editor::AudioService> MakeAudioEditorService(Engine& engine);

}  // namespace zorv::app
