/*
 * Renders the graph by pulling: a node asks RenderInput for its inputs' blocks, then shapes or
 * sums them into its own output. Oscillators start the chain and keep their phase between blocks,
 * as envelopes keep their level, so successive blocks join up. A node linked to two targets
 * renders once for each and advances its state each time.
 */
#include "audio/AudioNodes.h"

#include <algorithm>
#include <cmath>

namespace zorv::audio {

void AudioNode::RenderInput(AudioNode& node, float* out, uint32_t frameCount, float sampleRate) {
    if (node.m_rendering) {
        std::fill(out, out + frameCount, 0.0f);
        return;
    }
    node.m_rendering = true;
    node.Render(out, frameCount, sampleRate);
    node.m_rendering = false;
}

void OscillatorNode::Render(float* out, uint32_t frameCount, float sampleRate) {
    // Phase counts cycles, not radians: 441 Hz at 44100 Hz advances 0.01 per sample.
    const float step = frequency / sampleRate;
    for (uint32_t i = 0; i < frameCount; ++i) {
        float raw = 0.0f;
        switch (waveform) {
            case 0: raw = std::sin(phase * 6.2831f); break;
            case 1: raw = phase < 0.5f ? 1.0f : -1.0f; break;
            case 2: raw = 2.0f * phase - 1.0f; break;
            // Phase 0 gives 1, 0.5 gives -1, and the value climbs back to 1 at the wrap.
            case 3: raw = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
            default: break;
        }
        out[i] = raw * gain;
        phase += step;
        if (phase >= 1.0f) phase -= 1.0f;
    }
}

void EnvelopeNode::Render(float* out, uint32_t frameCount, float sampleRate) {
    std::vector<float> block(frameCount, 0.0f);
    for (AudioNode* input : inputs) RenderInput(*input, block.data(), frameCount, sampleRate);
    for (uint32_t i = 0; i < frameCount; ++i) {
        if (gate) {
            if (!m_decaying) {
                // With attack 0.01 at 44100 Hz the level climbs from 0 to 1 in about 441 samples.
                level += 1.0f / (sampleRate * attack);
                if (level >= 1.0f) {
                    level = 1.0f;
                    m_decaying = true;
                }
            } else if (level > sustain) {
                // The fall from 1 to sustain is spread over decay seconds; max stops it at
                // sustain.
                level = std::max(sustain, level - (1.0f - sustain) / (sampleRate * decay));
            }
        } else {
            m_decaying = false;
            // The slope is measured from sustain, so a gate closed at a higher level takes longer
            // than release seconds to reach 0.
            level = std::max(0.0f, level - sustain / (sampleRate * release));
        }
        out[i] = level * block[i] * gain;
    }
}

void MixerNode::Render(float* out, uint32_t frameCount, float sampleRate) {
    std::fill(out, out + frameCount, 0.0f);
    std::vector<float> block(frameCount, 0.0f);
    for (AudioNode* input : inputs) {
        // Each input overwrites the block, so it is added to the sum before the next one renders.
        RenderInput(*input, block.data(), frameCount, sampleRate);
        for (uint32_t i = 0; i < frameCount; ++i) out[i] += block[i];
    }
    // Dividing by the input count gives an average: two inputs at 1 mix to 1, not 2, at gain 1.
    const float scale = inputs.empty() ? gain : gain / static_cast<float>(inputs.size());
    for (uint32_t i = 0; i < frameCount; ++i) out[i] *= scale;
}

void GainNode::Render(float* out, uint32_t frameCount, float sampleRate) {
    if (inputs.empty()) {
        std::fill(out, out + frameCount, 0.0f);
        return;
    }
    // Only the first input is heard; it renders straight into out and is scaled in place.
    RenderInput(*inputs.front(), out, frameCount, sampleRate);
    for (uint32_t i = 0; i < frameCount; ++i) out[i] *= gain;
}

}  // namespace zorv::audio
