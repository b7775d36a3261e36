#pragma once
// The procedural graph's node classes: oscillator, ADSR envelope, mixer and gain.

#include "audio/AudioNode.h"

namespace zorv::audio {

class OscillatorNode final : public AudioNode {
public:
    void Render(float* out, uint32_t frameCount, float sampleRate) override;
    uint8_t Kind() const override { return 0; }
    std::string Name() const override { return "Oscillator"; }

    uint8_t waveform = 0;  // 0 sine, 1 square, 2 saw, 3 triangle
    float frequency = 440.0f;
    float phase = 0.0f;
};

class EnvelopeNode final : public AudioNode {
public:
    void Render(float* out, uint32_t frameCount, float sampleRate) override;
    uint8_t Kind() const override { return 2; }
    std::string Name() const override { return "Envelope"; }

    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.3f;
    bool gate = false;
    float level = 0.0f;

private:
    // Set once the attack reached 1 with the gate open; cleared when the gate closes.
    bool m_decaying = false;
};

class MixerNode final : public AudioNode {
public:
    void Render(float* out, uint32_t frameCount, float sampleRate) override;
    uint8_t Kind() const override { return 4; }
    std::string Name() const override { return "Mixer"; }
};

class GainNode final : public AudioNode {
public:
    void Render(float* out, uint32_t frameCount, float sampleRate) override;
    uint8_t Kind() const override { return 5; }
    std::string Name() const override { return "Gain"; }
};

}  // namespace zorv::audio
