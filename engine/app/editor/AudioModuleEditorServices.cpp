// The audio module's side of the editor's audio service.

#include "app/editor/AudioModuleEditorServices.h"

#include "app/engine/Engine.h"
#include "editor/shell/services/AudioService.h"
#include "audio/AudioEngine.h"

namespace zorv::app {

namespace {
// Holds the engine rather than an audio engine: each call asks for what is published at that
// moment, so the answer may be null and may differ from the one before.
class AudioEditorService final : public editor::AudioService {
public:
    explicit AudioEditorService(Engine& engine) : m_engine(engine) {}
    audio::AudioEngine* AudioEngine() override { return m_engine.Published<audio::AudioEngine>(); }

private:
    Engine& m_engine;
};
}  // namespace

std::shared_ptr<editor::AudioService> MakeAudioEditorService(Engine& engine) {
    return std::make_shared<AudioEditorService>(engine);
}

}  // namespace zorv::app
