#pragma once
// The voice gate: decides per captured frame whether the local player is
// talking, by push-to-talk or by level with a hangover (open mic). A plain
// record: the voice settings write its settings and read its readings.

#include <cstdint>

#include "audio/VoiceFrameQueue.h"

namespace zorv::audio {

// dBFS of an amplitude; -96 at or below 0.00001.
float AmplitudeToDb(float amplitude);

struct VoiceGate {
    bool openMic = false;
    bool pushToTalk = false;
    float thresholdDb = -45.0f;
    uint32_t hangoverFrames = 20;
    int32_t hangoverLeft = 0;
    float inputGain = 1.0f;
    bool transmitting = false;
    float levelDb = -96.0f;

    // Applies the gain to the frame in place; whether to transmit it.
    bool Process(VoiceFrame& frame);
    // Readings back to silence; the settings stay.
    void Reset();
};

}  // namespace zorv::audio
