#pragma once
// The running audio engine the audio windows show and mix; asked on each use,
// as it starts after the editor.

namespace zorv::audio {
class AudioEngine;
}

namespace zorv::editor {

class AudioService {
public:
    virtual ~AudioService() = default;
    // Null while none runs.
    virtual audio::AudioEngine* AudioEngine() = 0;
};

}  // namespace zorv::editor
