#pragma once
// Renders a synth-sound graph sample by sample into mono floats in [-1, 1].
// One render owns all synthesis state, so equal arguments give equal samples.

#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zorv::audio {

class SynthSoundGraph;

// Evaluation state of one render: oscillator phases and filter memories per
// node, the render time and the seeded noise generator.
class SynthSoundRenderContext {
public:
    SynthSoundRenderContext(const SynthSoundGraph& graph, float sampleRate);

    void BeginSample(float time);
    // 0 for id 0, a missing node, an unknown kind, a node reached again through
    // a cycle, or once the sample has used up its evaluations.
    float EvaluateNode(uint32_t id);
    // Some sample ran out of evaluations (a wide shared graph); its rest read as silence.
    bool BudgetExceeded() const { return m_budgetExceeded; }

private:
    struct FilterState {
        float z1 = 0.0f;
        float z2 = 0.0f;
    };

    float EvaluateKind(uint32_t id, uint32_t kind, float a, float b, float susR, uint32_t inA, uint32_t inB);

    const SynthSoundGraph& m_graph;
    std::unordered_map<uint32_t, size_t> m_index;  // id -> first node with it
    float m_rate;
    float m_time = 0.0f;
    uint32_t m_depth = 0;
    uint32_t m_evaluationsLeft = 0;
    bool m_budgetExceeded = false;
    std::unordered_map<uint32_t, double> m_phases;
    std::unordered_map<uint32_t, FilterState> m_filters;
    std::unordered_set<uint32_t> m_evaluating;
    std::mt19937 m_random;
    std::uniform_real_distribution<float> m_noise;
};

// The longest render, in seconds: a duration beyond it is cut to it.
inline constexpr float kMaxSynthSoundSeconds = 60.0f;

// Rate 0 means 44100; a duration of 0 or less (or NaN) means 1 ms.
uint32_t SynthSoundSampleCount(uint32_t sampleRate, float seconds);
// `cutShort`, when given, tells whether some sample ran out of evaluations.
std::vector<float> RenderSynthSound(const SynthSoundGraph& graph, uint32_t sampleRate, float seconds,
                                    bool* cutShort = nullptr);

}  // namespace zorv::audio
