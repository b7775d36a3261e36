#pragma once
// What other modules ask of the engine's audio beyond the audio engine itself:
// whether it mixes without a sound device ("--nosound", headless, the editor).
// Published by the audio module.

namespace zorv::app {

class AudioMixing {
public:
    virtual ~AudioMixing() = default;

    virtual bool IsSilent() const = 0;
};

}  // namespace zorv::app
