#include "audio/SynthSoundRenderer.h"

#include <algorithm>
#include <cmath>

#include "audio/SynthSoundGraph.h"

namespace zorv::audio {
namespace {

constexpr uint32_t kNoiseSeed = 0xCA117DEAu;
constexpr double kPi = 3.14159265358979;
constexpr double kPhaseWrap = 1000000.0;
// Each input is one recursion; a document with a chain deeper than this would
// otherwise exhaust the stack. Deeper inputs read as silence, like a cycle.
constexpr uint32_t kMaxEvaluationDepth = 1024;

}  // namespace

SynthSoundRenderContext::SynthSoundRenderContext(const SynthSoundGraph& graph, float sampleRate)
    : m_graph(graph), m_rate(sampleRate), m_random(kNoiseSeed), m_noise(-1.0f, 1.0f) {}

void SynthSoundRenderContext::BeginSample(float time) {
    m_time = time;
    m_evaluating.clear();
}

float SynthSoundRenderContext::EvaluateNode(uint32_t id) {
    if (id == 0 || m_depth >= kMaxEvaluationDepth) return 0.0f;
    if (!m_evaluating.insert(id).second) return 0.0f;
    const SynthSoundNode* node = m_graph.FindNode(id);
    if (!node) {
        m_evaluating.erase(id);
        return 0.0f;
    }
    ++m_depth;
    const float value = EvaluateKind(id, static_cast<uint32_t>(node->kind), node->a, node->b, node->susR, node->inA,
                                     node->inB);
    --m_depth;
    m_evaluating.erase(id);
    return value;
}

float SynthSoundRenderContext::EvaluateKind(uint32_t id, uint32_t kind, float a, float b, float susR, uint32_t inA,
                                            uint32_t inB) {
    switch (static_cast<SynthSoundNodeKind>(kind)) {
        case SynthSoundNodeKind::Output: return EvaluateNode(inA);
        case SynthSoundNodeKind::Sine:
        case SynthSoundNodeKind::Saw:
        case SynthSoundNodeKind::Square: {
            const float frequency = inA ? EvaluateNode(inA) : a;
            const float amplitude = inB ? EvaluateNode(inB) : b;
            double& phase = m_phases[id];
            if (kind == static_cast<uint32_t>(SynthSoundNodeKind::Sine)) {
                const float value = static_cast<float>(std::sin(phase)) * amplitude;
                phase += 2.0 * static_cast<double>(frequency) * kPi / static_cast<double>(m_rate);
                if (phase > kPhaseWrap) phase -= kPhaseWrap;
                return value;
            }
            const double s = std::fmod(phase, 1.0);
            phase += static_cast<double>(frequency) / static_cast<double>(m_rate);
            if (kind == static_cast<uint32_t>(SynthSoundNodeKind::Saw))
                return static_cast<float>(2.0 * s - 1.0) * amplitude;
            return s < 0.5 ? amplitude : -amplitude;
        }
        case SynthSoundNodeKind::Noise: return m_noise(m_random) * b;
        case SynthSoundNodeKind::ADSR: {
            const float attack = std::max(a, 0.001f);
            const float decay = std::max(b, 0.001f);
            const float sustain = std::clamp(susR, 0.0f, 1.0f);
            const float t = m_time;
            float envelope = sustain;
            if (t < attack)
                envelope = t / attack;
            else if (t < attack + decay)
                envelope = 1.0f - (t - attack) / decay * (1.0f - sustain);
            return inA ? envelope * EvaluateNode(inA) : envelope;
        }
        case SynthSoundNodeKind::LowPass: {
            const float x = EvaluateNode(inA);
            float cutoff = inB ? EvaluateNode(inB) : b;
            cutoff = std::min(std::max(cutoff, 20.0f), 0.45f * m_rate);
            const float w = cutoff * 6.2831855f / m_rate;
            const float cosW = std::cos(w);
            const float sinW = std::sin(w);
            const float alpha = sinW / 1.4142f;
            const float a0 = 1.0f + alpha;
            const float b0 = (1.0f - cosW) * 0.5f / a0;
            const float b1 = (1.0f - cosW) / a0;
            const float b2 = b0;
            const float a1 = -2.0f * cosW / a0;
            const float a2 = (1.0f - alpha) / a0;
            FilterState& state = m_filters[id];
            const float y = b0 * x + state.z1;
            state.z1 = b1 * x - a1 * y + state.z2;
            state.z2 = b2 * x - a2 * y;
            return y;
        }
        case SynthSoundNodeKind::Multiply: {
            const float left = EvaluateNode(inA);
            return left * EvaluateNode(inB);
        }
        case SynthSoundNodeKind::Add: {
            const float left = EvaluateNode(inA);
            return left + EvaluateNode(inB);
        }
        case SynthSoundNodeKind::Constant: return a;
    }
    return 0.0f;
}

std::vector<float> RenderSynthSound(const SynthSoundGraph& graph, uint32_t sampleRate, float seconds) {
    const float rate = sampleRate == 0 ? 44100.0f : static_cast<float>(sampleRate);
    const float duration = seconds > 0.0f ? seconds : 0.001f;
    const float wanted = rate * duration;
    // The count must fit in 32 bits.
    const uint32_t count = wanted >= 4294967040.0f ? 0xFFFFFF00u : static_cast<uint32_t>(wanted);
    std::vector<float> samples(count, 0.0f);
    if (graph.outputId == 0) return samples;
    SynthSoundRenderContext context(graph, rate);
    for (uint32_t i = 0; i < count; ++i) {
        context.BeginSample(static_cast<float>(i) / rate);
        samples[i] = std::clamp(context.EvaluateNode(graph.outputId), -1.0f, 1.0f);
    }
    return samples;
}

}  // namespace zorv::audio
