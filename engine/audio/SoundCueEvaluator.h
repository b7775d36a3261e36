#pragma once
// Turns one play of a sound cue into the sounds it starts. Each play draws
// fresh random choices; a loop is not followed where it closes, and depth,
// visits and sounds started per play are bounded.

#include <vector>

#include "audio/AudioTypes.h"
#include "audio/SoundCueParams.h"

namespace zorv::audio {

class AudioEngine;
class SoundCueGraph;

class SoundCueEvaluator {
public:
    static std::vector<AudioSoundHandle> Evaluate(AudioEngine& engine, const SoundCueGraph& graph,
                                                  const AudioPlayParams& request, const SoundCueParams& params);
};

}  // namespace zorv::audio
