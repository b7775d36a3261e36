/*
 * Measures each frame's RMS level after the gain, in both modes, then decides on transmission;
 * hangoverLeft carries the open-mic state between frames.
 */
#include "audio/VoiceGate.h"

#include <algorithm>
#include <cmath>

namespace zorv::audio {

float AmplitudeToDb(float amplitude) { return amplitude > 0.00001f ? 20.0f * std::log10(amplitude) : -96.0f; }

bool VoiceGate::Process(VoiceFrame& frame) {
    if (inputGain != 1.0f) {
        for (float& sample : frame) sample = std::clamp(sample * inputGain, -1.0f, 1.0f);
    }
    double sum = 0.0;
    for (float sample : frame) sum += static_cast<double>(sample) * sample;
    levelDb = AmplitudeToDb(static_cast<float>(std::sqrt(sum / static_cast<double>(frame.size()))));
    if (!openMic) {
        hangoverLeft = 0;
        transmitting = pushToTalk;
        return transmitting;
    }
    if (levelDb >= thresholdDb) {
        // Each loud frame refills the hangover: at the default 20, the gate stays open for 20
        // quiet frames (400 ms) and closes on the 21st.
        hangoverLeft = static_cast<int32_t>(hangoverFrames);
        transmitting = true;
    } else if (hangoverLeft > 0) {
        --hangoverLeft;
        transmitting = true;
    } else {
        transmitting = false;
    }
    return transmitting;
}

void VoiceGate::Reset() {
    transmitting = false;
    hangoverLeft = 0;
    levelDb = -96.0f;
}

}  // namespace zorv::audio
