#pragma once
// One remote speaker (or the local loopback) as the voice chat engine plays
// it: its jitter buffer, its own Opus decoder and its stream sound.

#include <cstdint>

#include "audio/AudioTypes.h"
#include "audio/VoiceCodec.h"
#include "audio/VoiceJitterBuffer.h"

namespace zorv::audio {

struct VoiceTalker {
    explicit VoiceTalker(uint32_t depth) : jitter(depth) {}

    VoiceJitterBuffer jitter;
    OpusVoiceCodec codec;
    AudioStreamHandle stream = 0;
    double lastFrameTime = 0.0;
    float volume = 1.0f;
    bool spatial = false;
    double playClock = 0.0;
};

}  // namespace zorv::audio
