#pragma once
// Captured samples cut into whole 20 ms voice frames, oldest first. Not
// locked: the microphone guards it with its mutex.

#include <array>
#include <cstdint>
#include <deque>

#include "audio/VoiceCodec.h"

namespace zorv::audio {

using VoiceFrame = std::array<float, kVoiceFrameSamples>;

class VoiceFrameQueue {
public:
    void PushSamples(const float* samples, uint32_t count);
    bool PopFrame(VoiceFrame& out);

    std::deque<VoiceFrame> frames;
    VoiceFrame partial{};
    uint32_t partialCount = 0;
};

}  // namespace zorv::audio
