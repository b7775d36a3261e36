/*
 * Computes a synth sound by pulling each sample from the output node, which recursively pulls its
 * inputs. RenderSynthSound creates one context per render and, for each sample in time order,
 * calls BeginSample and then EvaluateNode on the output. EvaluateNode guards the recursion against
 * loops, depth and excess work, and EvaluateKind does the arithmetic and calls back for the
 * inputs. Phases, filter memories and the noise generator carry over from one sample to the next,
 * so samples cannot be computed out of order or skipped.
 */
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
// A node read by both inputs of the next, repeated, doubles the work at each
// step; past this many node evaluations a sample's remaining inputs are silent.
constexpr uint32_t kMaxEvaluationsPerSample = 256;

}  // namespace

// Keeps a reference to the graph and indexes its nodes by position, so the graph must outlive the
// context and its node list must not change meanwhile.
SynthSoundRenderContext::SynthSoundRenderContext(const SynthSoundGraph& graph, float sampleRate)
    : m_graph(graph), m_rate(sampleRate), m_random(kNoiseSeed), m_noise(-1.0f, 1.0f) {
    m_index.reserve(graph.nodes.size());
    for (size_t i = 0; i < graph.nodes.size(); ++i) m_index.emplace(graph.nodes[i].id, i);
}

// Must run before the first EvaluateNode, because the evaluation budget starts at 0. The flag for
// an exceeded budget is not cleared, so it covers the whole render.
void SynthSoundRenderContext::BeginSample(float time) {
    m_time = time;
    m_evaluating.clear();
    m_evaluationsLeft = kMaxEvaluationsPerSample;
}

// Results are not cached: a node read through two inputs is evaluated twice and costs two
// evaluations. If both inputs of each node read the next one, eight levels cost 1 + 2 + ... + 128
// = 255 and fit the budget of 256, while a ninth does not.
float SynthSoundRenderContext::EvaluateNode(uint32_t id) {
    if (id == 0 || m_depth >= kMaxEvaluationDepth) return 0.0f;
    if (m_evaluationsLeft == 0) {
        m_budgetExceeded = true;
        return 0.0f;
    }
    const auto found = m_index.find(id);
    if (found == m_index.end()) return 0.0f;
    // The set holds the nodes whose evaluation is still in progress, so a failed insert means the
    // node depends on itself. The id is erased afterwards so that a second, separate read of a
    // shared node is not taken for a loop.
    if (!m_evaluating.insert(id).second) return 0.0f;
    --m_evaluationsLeft;
    const SynthSoundNode* node = &m_graph.nodes[found->second];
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
            // A connected input replaces the node's own setting; it is not added to it.
            const float frequency = inA ? EvaluateNode(inA) : a;
            const float amplitude = inB ? EvaluateNode(inB) : b;
            double& phase = m_phases[id];
            if (kind == static_cast<uint32_t>(SynthSoundNodeKind::Sine)) {
                const float value = static_cast<float>(std::sin(phase)) * amplitude;
                // The sine's phase is in radians, while saw and square count in cycles. At 440 Hz
                // and a rate of 44100 a sample adds about 0.0627. The value is taken before the
                // step, so a sine starts at 0.
                phase += 2.0 * static_cast<double>(frequency) * kPi / static_cast<double>(m_rate);
                if (phase > kPhaseWrap) phase -= kPhaseWrap;
                return value;
            }
            // The fraction of the current cycle. At a quarter of the sample rate it runs 0, 0.25,
            // 0.5, 0.75, giving saw values of -1, -0.5, 0 and 0.5 times the amplitude.
            const double s = std::fmod(phase, 1.0);
            phase += static_cast<double>(frequency) / static_cast<double>(m_rate);
            if (kind == static_cast<uint32_t>(SynthSoundNodeKind::Saw))
                return static_cast<float>(2.0 * s - 1.0) * amplitude;
            return s < 0.5 ? amplitude : -amplitude;
        }
        // Noise nodes share one generator, so adding another one shifts the values the others
        // draw.
        case SynthSoundNodeKind::Noise: return m_noise(m_random) * b;
        case SynthSoundNodeKind::ADSR: {
            // At least 1 ms, which keeps the divisions below away from zero. With a = 0.1, b = 0.2
            // and susR = 0.5 the envelope is 0.5 at 0.05 s, 0.75 at 0.2 s, and stays at 0.5 from
            // 0.3 s on. Without an input the envelope itself is the output, usable as a control
            // signal.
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
            // The upper bound is applied last and wins when the two conflict. It keeps the cutoff
            // below half the sample rate; at 44100 it is 19845 Hz.
            cutoff = std::min(std::max(cutoff, 20.0f), 0.45f * m_rate);
            // Coefficients of a second-order low-pass with a gain of 1 at 0 Hz, divided by a0.
            // They are computed anew per evaluation because inB may move the cutoff.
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
            // Needs z2 from the previous evaluation, so it has to come before z2 is overwritten.
            state.z1 = b1 * x - a1 * y + state.z2;
            state.z2 = b2 * x - a2 * y;
            return y;
        }
        case SynthSoundNodeKind::Multiply: {
            // Held in a local to fix the order: C++ does not specify which operand of an operator
            // runs first, and evaluating a node draws noise and spends budget.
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

// The fraction is cut off: a rate of 0 and a duration of 0 give 44100 * 0.001 = 44.1, so 44
// samples.
uint32_t SynthSoundSampleCount(uint32_t sampleRate, float seconds) {
    const double rate = sampleRate == 0 ? 44100.0 : static_cast<double>(sampleRate);
    // Clamped before the conversion: NaN, infinities and huge values have no integer.
    const double duration = seconds > 0.0f ? std::min(static_cast<double>(seconds), static_cast<double>(kMaxSynthSoundSeconds)) : 0.001;
    // Kept below 2^32, since converting a larger double to uint32_t is undefined.
    const double wanted = std::min(rate * duration, 4294967040.0);
    return static_cast<uint32_t>(wanted);
}

std::vector<float> RenderSynthSound(const SynthSoundGraph& graph, uint32_t sampleRate, float seconds, bool* cutShort) {
    if (cutShort) *cutShort = false;
    const float rate = sampleRate == 0 ? 44100.0f : static_cast<float>(sampleRate);
    const uint32_t count = SynthSoundSampleCount(sampleRate, seconds);
    std::vector<float> samples(count, 0.0f);
    // Without an output the result is silence of the full length, not an empty vector.
    if (graph.outputId == 0) return samples;
    SynthSoundRenderContext context(graph, rate);
    for (uint32_t i = 0; i < count; ++i) {
        context.BeginSample(static_cast<float>(i) / rate);
        samples[i] = std::clamp(context.EvaluateNode(graph.outputId), -1.0f, 1.0f);
    }
    if (cutShort) *cutShort = context.BudgetExceeded();
    return samples;
}

}  // namespace zorv::audio
