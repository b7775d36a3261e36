#pragma once
// Turns one play of a sound cue into the sounds it starts. Each play draws
// fresh random choices; a cyclic graph ends after a bounded number of visits.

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
