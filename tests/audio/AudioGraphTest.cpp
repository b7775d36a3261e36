/*
 * Renders small node graphs and compares the samples with values worked out by hand. A graph
 * produces the output of the node that outputIndex selects, which pulls its linked inputs in turn.
 * Very low sample rates make one frame a large part of a cycle or envelope stage, so a handful of
 * samples covers the whole shape. A constant source supplies known input and counts how often it
 * is pulled.
 */
#include "audio/AudioGraph.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioNodes.h"

namespace zorv::audio {
namespace {

// Outputs a constant, for mixer and envelope checks.
class ConstantNode final : public AudioNode {
public:
    explicit ConstantNode(float v) : value(v) {}
    void Render(float* out, uint32_t frameCount, float) override {
        for (uint32_t i = 0; i < frameCount; ++i) out[i] = value;
        // Counts calls, not frames, so a test can tell whether a node pulled this input once or
        // more.
        ++renders;
    }
    uint8_t Kind() const override { return 9; }
    std::string Name() const override { return "Constant"; }
    float value;
    int renders = 0;
};

std::vector<float> RenderGraph(AudioGraph& graph, uint32_t frames, float rate) {
    // The buffer is prefilled with a value no test expects, so a graph that left it untouched
    // could not pass for silence.
    std::vector<float> out(frames, 123.0f);
    graph.Render(out.data(), frames, rate);
    return out;
}

TEST(AudioGraph, EmptyOrUnlinkedOutputIsSilence) {
    AudioGraph graph;
    EXPECT_EQ(RenderGraph(graph, 4, 48000.0f), std::vector<float>(4, 0.0f));
    graph.AddNode(std::make_unique<GainNode>());
    // One past the only node, which has index 0; an output index out of range renders silence
    // instead of failing.
    graph.outputIndex = 1;
    EXPECT_EQ(RenderGraph(graph, 4, 48000.0f), std::vector<float>(4, 0.0f));
    graph.Link(0, 1);  // out of range: nothing
    EXPECT_TRUE(graph.GetNode(0)->inputs.empty());
    EXPECT_EQ(graph.GetNode(1), nullptr);
}

TEST(AudioGraph, OscillatorWaveformsAtOneHertzAndRateFour) {
    struct Case {
        uint8_t waveform;
        std::vector<float> expected;
    };
    // At 1 Hz and four frames a second the phases are 0, 0.25, 0.5, 0.75 and then 0 again, so the
    // fifth sample proves the wrap. With gain 0.5, waveform 1 is a square, 2 rises from the
    // bottom, 3 falls from the top and comes back, and the unknown 7 is silent.
    const Case cases[] = {
        {1, {0.5f, 0.5f, -0.5f, -0.5f, 0.5f}},
        {2, {-0.5f, -0.25f, 0.0f, 0.25f, -0.5f}},
        {3, {0.5f, 0.0f, -0.5f, 0.0f, 0.5f}},
        {7, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.waveform));
        AudioGraph graph;
        auto osc = std::make_unique<OscillatorNode>();
        osc->waveform = c.waveform;
        osc->frequency = 1.0f;
        osc->gain = 0.5f;
        graph.outputIndex = static_cast<int32_t>(graph.AddNode(std::move(osc)));
        EXPECT_EQ(RenderGraph(graph, 5, 4.0f), c.expected);
    }
    OscillatorNode sine;
    sine.frequency = 1.0f;
    std::vector<float> out(2);
    sine.Render(out.data(), 2, 4.0f);
    // The second frame is a quarter of the way through the cycle, where a sine reaches its crest.
    EXPECT_NEAR(out[1], 1.0f, 1e-4f);
}

TEST(AudioGraph, MixerAveragesGainPassesTheFirstEnvelopeShapesTheLast) {
    AudioGraph graph;
    const uint32_t one = graph.AddNode(std::make_unique<ConstantNode>(1.0f));
    const uint32_t three = graph.AddNode(std::make_unique<ConstantNode>(3.0f));
    const uint32_t mixer = graph.AddNode(std::make_unique<MixerNode>());
    graph.GetNode(mixer)->gain = 0.5f;
    graph.Link(one, mixer);
    graph.Link(three, mixer);
    graph.outputIndex = static_cast<int32_t>(mixer);
    EXPECT_EQ(RenderGraph(graph, 3, 4.0f), std::vector<float>(3, 1.0f));  // (1 + 3) / 2 x 0.5

    const uint32_t gain = graph.AddNode(std::make_unique<GainNode>());
    graph.GetNode(gain)->gain = 2.0f;
    graph.Link(three, gain);
    graph.Link(one, gain);
    graph.outputIndex = static_cast<int32_t>(gain);
    // Only the first linked input counts: 3 x 2 = 6. Using the second would give 2, and summing
    // both would give 8.
    EXPECT_EQ(RenderGraph(graph, 3, 4.0f), std::vector<float>(3, 6.0f));

    auto envelope = std::make_unique<EnvelopeNode>();
    envelope->attack = 0.25f;  // one frame at rate 4
    envelope->gate = true;
    const uint32_t env = graph.AddNode(std::move(envelope));
    graph.Link(three, env);
    graph.Link(one, env);
    graph.outputIndex = static_cast<int32_t>(env);
    // The earlier renders already pulled this source, so the check below compares against the
    // count so far.
    const int before = static_cast<ConstantNode*>(graph.GetNode(three))->renders;
    EXPECT_EQ(RenderGraph(graph, 1, 4.0f)[0], 1.0f);  // level 1 x the second input's 1
    // The first input does not reach the output, yet it is still rendered exactly once.
    EXPECT_EQ(static_cast<ConstantNode*>(graph.GetNode(three))->renders, before + 1);
}

TEST(AudioGraph, EnvelopeAttackDecaySustainRelease) {
    EnvelopeNode envelope;
    envelope.attack = 0.5f;
    envelope.decay = 0.2f;
    envelope.sustain = 0.4f;
    envelope.release = 1.0f;
    ConstantNode source(1.0f);
    envelope.inputs.push_back(&source);
    const float rate = 1000.0f;
    std::vector<float> block(1);
    // Renders one frame per call, which also shows that the envelope keeps its level between
    // blocks.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) envelope.Render(block.data(), 1, rate);
        return envelope.level;
    };
    EXPECT_EQ(run(10), 0.0f);  // gate closed: silent
    envelope.gate = true;
    // The attack takes 500 frames at this rate, so the level climbs 0.002 a frame and 499 frames
    // give 0.998.
    EXPECT_NEAR(run(499), 0.998f, 1e-3f);
    EXPECT_EQ(run(2), 1.0f);  // float steps land a frame late at most
    // The decay drops from 1 to 0.4 in 200 frames, or 0.003 a frame.
    EXPECT_NEAR(run(199), 0.4f, 3e-3f);
    EXPECT_EQ(run(2), 0.4f);
    EXPECT_NEAR(run(500), 0.4f, 1e-6f);  // holds the sustain, does not rise again
    envelope.gate = false;
    // The release is spread over the fall from the sustain level: 0.4 in 1000 frames, so 500
    // frames leave 0.2. The last run goes past the end to show that the level stops at 0.
    EXPECT_NEAR(run(500), 0.2f, 1e-3f);
    EXPECT_EQ(run(600), 0.0f);
}

TEST(AudioGraph, LinkedCycleRendersAndEnds) {
    AudioGraph graph;
    const uint32_t a = graph.AddNode(std::make_unique<MixerNode>());
    const uint32_t b = graph.AddNode(std::make_unique<GainNode>());
    const uint32_t c = graph.AddNode(std::make_unique<ConstantNode>(0.5f));
    // The mixer pulls the gain node, which pulls the mixer again. The test passes only if that
    // recursion is cut off; the samples need only be finite, as their exact values are not fixed
    // here.
    graph.Link(b, a);
    graph.Link(a, b);
    graph.Link(c, a);
    graph.outputIndex = static_cast<int32_t>(a);
    const std::vector<float> out = RenderGraph(graph, 8, 48000.0f);
    for (float v : out) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace zorv::audio
