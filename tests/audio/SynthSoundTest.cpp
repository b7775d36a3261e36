// Synth-sound graphs: editing, the document, the renderer's samples and
// playing a document through the engine.

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "audio/SynthSoundGraph.h"
#include "audio/SynthSoundRenderer.h"
#include "tests/audio/AudioTestSupport.h"

namespace zorv::audio {
namespace {

// The meaning of a and b depends on the kind: frequency and amplitude for Sine and Square, value
// in a for Constant, amplitude in b for Noise, cutoff in b for LowPass, attack and decay seconds
// for ADSR. An input id of 0 means nothing is connected.
SynthSoundNode Node(SynthSoundNodeKind kind, float a = 440.0f, float b = 1.0f, uint32_t inA = 0, uint32_t inB = 0) {
    SynthSoundNode node;
    node.kind = kind;
    node.a = a;
    node.b = b;
    node.inA = inA;
    node.inB = inB;
    return node;
}

// An Output reading one node added by the caller.
struct OutputGraph {
    // Has to stay above output, whose initialiser adds a node to it.
    SynthSoundGraph graph;
    uint32_t output = graph.AddNode(Node(SynthSoundNodeKind::Output));
    // Adds the node and points the output at it; a second call replaces the first feed. The node
    // is looked up after the add, so no pointer into the graph is held across a change to it.
    uint32_t Feed(SynthSoundNode node) {
        const uint32_t id = graph.AddNode(node);
        graph.FindNode(output)->inA = id;
        return id;
    }
};

TEST(SynthSoundGraph, DefaultGraphRendersAHalfAmplitude440HzSine) {
    const SynthSoundGraph graph = MakeDefaultSynthSound();
    ASSERT_EQ(graph.nodes.size(), 2u);
    EXPECT_EQ(graph.outputId, 1u);
    EXPECT_EQ(graph.nextId, 3u);
    EXPECT_EQ(graph.FindNode(1)->inA, 2u);
    EXPECT_EQ(graph.FindNode(2)->kind, SynthSoundNodeKind::Sine);
    const std::vector<float> samples = RenderSynthSound(graph, 44100, 1.0f);
    ASSERT_EQ(samples.size(), 44100u);
    // The phase starts at zero, so a sine begins without a jump.
    EXPECT_EQ(samples[0], 0.0f);
    float peak = 0.0f;
    // One cycle lasts about 100 samples; a stride of 37 checks varied points of the wave without
    // comparing all 44100.
    for (size_t i = 0; i < samples.size(); i += 37) {
        EXPECT_NEAR(samples[i], 0.5f * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0), 1e-4) << i;
        peak = std::max(peak, std::fabs(samples[i]));
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST(SynthSoundGraph, SampleCountsAndClamping) {
    struct Case {
        uint32_t rate;
        float seconds;
        size_t count;
    };
    // Rate 0 falls back to 44100. Zero and negative lengths are raised to 1 ms, 44.1 samples cut
    // to 44. 8000 x 0.5 gives 4000.
    for (const Case& c : {Case{0, 1.0f, 44100}, Case{44100, 0.0f, 44}, Case{44100, -1.0f, 44}, Case{8000, 0.5f, 4000}}) {
        EXPECT_EQ(RenderSynthSound(MakeDefaultSynthSound(), c.rate, c.seconds).size(), c.count) << c.rate;
    }
    SynthSoundGraph silent = MakeDefaultSynthSound();
    // Without an output the render still returns the full number of samples, each of them zero.
    silent.outputId = 0;
    for (float v : RenderSynthSound(silent, 1000, 1.0f)) ASSERT_EQ(v, 0.0f);

    // Values beyond full scale are cut to -1 or 1 in the finished samples.
    for (float constant : {3.0f, -3.0f}) {
        OutputGraph g;
        g.Feed(Node(SynthSoundNodeKind::Constant, constant));
        for (float v : RenderSynthSound(g.graph, 100, 1.0f)) ASSERT_EQ(v, constant > 0 ? 1.0f : -1.0f);
    }
}

TEST(SynthSoundGraph, EnvelopeSquareAndFilterLimits) {
    OutputGraph env;
    SynthSoundNode adsr = Node(SynthSoundNodeKind::ADSR, 0.5f, 0.2f);
    adsr.susR = 0.4f;
    // The envelope has no input connected, so its own level is what gets rendered.
    const uint32_t adsrId = env.Feed(adsr);
    std::vector<float> samples = RenderSynthSound(env.graph, 100, 1.0f);
    // Sample 25 is 0.25 s, halfway up the 0.5 s attack. Sample 60 is 0.6 s, halfway through the
    // 0.2 s decay from 1 to 0.4, so 0.7. From 0.7 s on the level holds at 0.4.
    EXPECT_NEAR(samples[25], 0.5f, 1e-5f);
    EXPECT_NEAR(samples[60], 0.7f, 1e-5f);
    for (size_t i = 70; i < samples.size(); ++i) ASSERT_NEAR(samples[i], 0.4f, 1e-5f) << i;
    env.graph.FindNode(adsrId)->susR = 1.5f;
    // A sustain level above 1 comes out as 1.
    EXPECT_NEAR(RenderSynthSound(env.graph, 100, 1.0f)[90], 1.0f, 1e-6f);

    OutputGraph square;
    square.Feed(Node(SynthSoundNodeKind::Square, 1.0f, 0.25f));
    // At 4 samples a second a 1 Hz wave has four samples per cycle, two high and two low, swinging
    // between plus and minus b. Two seconds make two cycles.
    samples = RenderSynthSound(square.graph, 4, 2.0f);
    const std::vector<float> expected{0.25f, 0.25f, -0.25f, -0.25f, 0.25f, 0.25f, -0.25f, -0.25f};
    EXPECT_EQ(samples, expected);

    // Cutoffs below 20 Hz and above 0.45 of the rate are limited.
    auto lowpass = [](float cutoff) {
        OutputGraph g;
        // Noise holds content at many frequencies, so a change of cutoff shows in the samples.
        const uint32_t noise = g.graph.AddNode(Node(SynthSoundNodeKind::Noise, 0.0f, 0.9f));
        g.Feed(Node(SynthSoundNodeKind::LowPass, 0.0f, cutoff, noise));
        return RenderSynthSound(g.graph, 44100, 0.05f);
    };
    EXPECT_EQ(lowpass(5.0f), lowpass(20.0f));
    // 0.45 x 44100 = 19845. Whole renders can be compared exactly because the noise repeats from
    // one render to the next.
    EXPECT_EQ(lowpass(30000.0f), lowpass(19845.0f));
    // Guards the two checks above, which a filter ignoring its cutoff would pass as well.
    EXPECT_NE(lowpass(1000.0f), lowpass(19845.0f));
}

TEST(SynthSoundGraph, NoiseRepeatsSharedNodesAdvanceTwiceAndCyclesAreCut) {
    OutputGraph noisy;
    noisy.Feed(Node(SynthSoundNodeKind::Noise, 0.0f, 0.5f));
    const std::vector<float> first = RenderSynthSound(noisy.graph, 8000, 0.1f);
    // Noise starts from the same state in each render, so the same graph gives bit-identical
    // samples.
    EXPECT_EQ(first, RenderSynthSound(noisy.graph, 8000, 0.1f));
    float peak = 0.0f;
    for (float v : first) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.5f);

    // A sine read by both inputs of a Multiply steps twice per sample.
    OutputGraph product;
    const uint32_t sine = product.graph.AddNode(Node(SynthSoundNodeKind::Sine, 100.0f, 1.0f));
    product.Feed(Node(SynthSoundNodeKind::Multiply, 0.0f, 0.0f, sine, sine));
    const std::vector<float> samples = RenderSynthSound(product.graph, 1000, 0.1f);
    const double step = 2.0 * 100.0 * M_PI / 1000.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Sample i reads the sine at steps 2i and 2i + 1, first through inA and then through inB.
        // The product is therefore of two neighbouring phases, not the square of one value.
        const double p = 2.0 * step * static_cast<double>(i);
        ASSERT_NEAR(samples[i], std::sin(p) * std::sin(p + step), 1e-4) << i;
    }

    // Add feeding itself: the inner visit reads 0, so the sum is the constant.
    OutputGraph loop;
    const uint32_t constant = loop.graph.AddNode(Node(SynthSoundNodeKind::Constant, 0.25f));
    const uint32_t add = loop.Feed(Node(SynthSoundNodeKind::Add, 0.0f, 0.0f, constant));
    // The node's id is known once it has been added, so the link to itself is made afterwards.
    loop.graph.FindNode(add)->inB = add;
    for (float v : RenderSynthSound(loop.graph, 100, 0.1f)) ASSERT_EQ(v, 0.25f);

    // A chain far deeper than any graph an editor builds renders without exhausting the stack.
    OutputGraph chain;
    uint32_t last = chain.graph.AddNode(Node(SynthSoundNodeKind::Constant, 0.5f));
    for (int i = 0; i < 200000; ++i) last = chain.graph.AddNode(Node(SynthSoundNodeKind::Add, 0.0f, 0.0f, last));
    // Feed would add one more node; here the existing end of the chain is connected instead.
    chain.graph.FindNode(chain.output)->inA = last;
    // 10 samples a second for 0.1 s is one sample, enough to walk the 200000 nodes once. The test
    // checks that the render returns, not the value.
    EXPECT_EQ(RenderSynthSound(chain.graph, 10, 0.1f).size(), 1u);
}

TEST(SynthSoundGraph, RemovingNodesAndTheDocumentRoundTrip) {
    SynthSoundGraph graph = MakeDefaultSynthSound();
    graph.RemoveNode(2);
    // Removing a node clears the inputs that named it, so no link is left to a missing node.
    EXPECT_EQ(graph.FindNode(1)->inA, 0u);
    for (float v : RenderSynthSound(graph, 100, 0.1f)) ASSERT_EQ(v, 0.0f);
    graph.RemoveNode(1);
    EXPECT_EQ(graph.outputId, 0u);
    EXPECT_TRUE(graph.nodes.empty());

    OutputGraph g;
    // 0.1 and 0.3 have no exact binary form, so the equality below also needs the document to keep
    // enough digits.
    SynthSoundNode adsr = Node(SynthSoundNodeKind::ADSR, 0.1f, 0.3f);
    adsr.x = 12.5f;
    adsr.y = -4.0f;
    adsr.susR = 0.25f;
    adsr.relS = 0.75f;
    const uint32_t sine = g.graph.AddNode(Node(SynthSoundNodeKind::Sine, 220.0f, 0.5f));
    adsr.inA = sine;
    g.Feed(adsr);
    const nlohmann::json document = g.graph.ToJson();
    EXPECT_EQ(document["type"], "synthSounds");
    const std::optional<SynthSoundGraph> back = SynthSoundGraph::FromJson(nlohmann::json::parse(document.dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->outputId, g.graph.outputId);
    EXPECT_EQ(back->nextId, g.graph.nextId);
    EXPECT_EQ(back->ToJson(), document);
    // Equal samples show that the fields which affect the sound came back, apart from the
    // comparison of the documents.
    EXPECT_EQ(RenderSynthSound(*back, 8000, 0.2f), RenderSynthSound(g.graph, 8000, 0.2f));

    // Missing keys take the node's defaults and the unknown key is ignored.
    const std::optional<SynthSoundGraph> defaults =
        SynthSoundGraph::FromJson(nlohmann::json::parse(R"({"nodes":[{"id":4}],"extra":1})"));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->nextId, 1u);
    EXPECT_EQ(defaults->nodes[0].a, 440.0f);
    EXPECT_EQ(defaults->nodes[0].susR, 0.7f);
    // A nodes value that is not an array reads as no nodes, while a wrong entry inside the array
    // refuses the document.
    EXPECT_TRUE(SynthSoundGraph::FromJson(nlohmann::json::parse(R"({"nodes":7})"))->nodes.empty());
    // Refused are a string as output id, a number as node, a string as level, a negative input id,
    // and a top level that is not an object.
    for (const char* bad : {R"({"outputID":"1"})", R"({"nodes":[5]})", R"({"nodes":[{"a":"loud"}]})",
                            R"({"nodes":[{"inA":-2}]})", R"([1])"}) {
        EXPECT_FALSE(SynthSoundGraph::FromJson(nlohmann::json::parse(bad))) << bad;
    }
}

TEST(SynthSoundGraph, SampleCountsOfHostileDurationsAreClampedBeforeConversion) {
    struct Case {
        uint32_t rate;
        float seconds;
        uint32_t count;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The longest render is 60 s, 2646000 samples at 44100. 4294967040 is 2^32 - 256, the largest
    // float below 2^32. The limits have to apply before the conversion, since turning NaN or an
    // out-of-range float into an integer is undefined in C++.
    const Case cases[] = {
        {44100, nan, 44},         // NaN counts as no duration: the 1 ms floor
        {44100, -inf, 44},
        {44100, inf, 44100 * 60},  // beyond the longest render: cut to it
        {44100, 1e30f, 44100 * 60},
        {0xFFFFFFFFu, 60.0f, 4294967040u},  // never past what 32 bits hold
        {44100, 1.0f, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.seconds << " s");
        EXPECT_EQ(SynthSoundSampleCount(c.rate, c.seconds), c.count);
    }
    // The same limit holds in the renderer: 100 x 60 s = 6000 samples for an endless duration.
    EXPECT_EQ(RenderSynthSound(MakeDefaultSynthSound(), 100, inf).size(), 6000u);
}

TEST(SynthSoundGraph, LoopsAreFoundAndWideSharedGraphsEndWithinTheirBudget) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> inputs;  // inA, inB of nodes 2.. in order (node 1 is the output, reading 2)
        uint32_t loop;
    };
    const Case cases[] = {
        {"a chain", {{3, 0}, {0, 0}}, 0},
        {"a node reading itself", {{2, 0}}, 2},
        {"a loop through the second input", {{0, 3}, {0, 2}}, 2},
        {"a shared input is no loop", {{3, 3}, {0, 0}}, 0},
        {"a loop away from the output", {{0, 0}, {4, 0}, {3, 0}}, 3},
        {"inputs naming no node", {{99, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SynthSoundGraph graph;
        // The output names node 2 before that node exists; inputs are plain ids and are looked up
        // later.
        const uint32_t output = graph.AddNode(Node(SynthSoundNodeKind::Output, 0.0f, 0.0f, 2));
        for (const auto& [inA, inB] : c.inputs) graph.AddNode(Node(SynthSoundNodeKind::Add, 0.0f, 0.0f, inA, inB));
        ASSERT_EQ(output, 1u);
        EXPECT_EQ(FindSynthSoundCycle(graph), c.loop);
        // Starts out true so that the check below proves the renderer writes the flag rather than
        // leaving it alone.
        bool cutShort = true;
        EXPECT_EQ(RenderSynthSound(graph, 100, 0.1f, &cutShort).size(), 10u);
        // Cutting a loop is normal handling and does not count as running out of budget.
        EXPECT_FALSE(cutShort);
    }

    // Each Add reads the one before on both inputs: 2^depth evaluations a sample
    // without a budget. It ends, says so, and keeps the samples it could make.
    OutputGraph wide;
    uint32_t last = wide.graph.AddNode(Node(SynthSoundNodeKind::Constant, 0.001f));
    // Both inputs read the previous node and results are not shared between reads, so 60 layers
    // mean 2^60 visits of the constant for a single sample.
    for (int i = 0; i < 60; ++i) last = wide.graph.AddNode(Node(SynthSoundNodeKind::Add, 0.0f, 0.0f, last, last));
    wide.graph.FindNode(wide.output)->inA = last;
    EXPECT_EQ(FindSynthSoundCycle(wide.graph), 0u);
    bool cutShort = false;
    // The length stays what was asked for even when the budget runs out; the flag is how the
    // caller learns of it.
    EXPECT_EQ(RenderSynthSound(wide.graph, 44100, 1.0f, &cutShort).size(), 44100u);
    EXPECT_TRUE(cutShort);
}

TEST(SynthSoundGraph, DocumentsPlayThroughTheEngineRenderedOncePerPath) {
    test::CapturedLog log;
    test::TempFolder folder{"audio_synth"};
    AudioEngine engine;
    ASSERT_TRUE(engine.Initialize(test::OfflineConfig()));
    const std::string path = folder / "Tone.zorvmeta";
    test::WriteTextFile(path, MakeDefaultSynthSound().ToJson().dump());
    ASSERT_EQ(engine.PlaySound(path, test::FlatParams(AudioBus::SFX), {}).size(), 1u);
    EXPECT_NEAR(test::RenderPeak(engine, 4410), 0.5f, 0.02f);
    // The 4410 frames already rendered are 0.1 s, exactly 44 cycles of 440 Hz. The second sound
    // therefore starts in phase with the first, and 0.5 + 0.5 gives 1.
    ASSERT_EQ(engine.PlaySound(path, test::FlatParams(AudioBus::SFX), {}).size(), 1u);
    EXPECT_NEAR(test::RenderPeak(engine, 4410), 1.0f, 0.05f);  // two in phase

    const std::string broken = folder / "Broken.zorvmeta";
    test::WriteTextFile(broken, "{\"nodes\":[3]}");
    // Each attempt starts nothing, but the three together leave one line in the log.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(engine.PlaySound(broken, test::FlatParams(AudioBus::SFX), {}).empty());
    EXPECT_EQ(log.Count("not a synth sound file"), 1u);
    EXPECT_TRUE(engine.PlaySound(folder / "Missing.zorvmeta", test::FlatParams(AudioBus::SFX), {}).empty());
    // A missing file gets its own message, apart from one that is present but malformed.
    EXPECT_EQ(log.Count("Synth sound " + (folder / "Missing.zorvmeta") + ": not found"), 1u);

    // A mod's graph reading itself plays (the loop silent) and is reported once, by node.
    SynthSoundGraph looped = MakeDefaultSynthSound();
    looped.FindNode(2)->inB = 1;  // the sine's amplitude reads the output, which reads the sine
    const std::string loop = folder / "Loop.zorvmeta";
    test::WriteTextFile(loop, looped.ToJson().dump());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.PlaySound(loop, test::FlatParams(AudioBus::SFX), {}).size(), 1u);
    // The walk starts at the output, goes to the sine and comes back to the output, so the loop
    // closes at node 1 and that id is reported.
    EXPECT_EQ(log.Count("Synth sound " + loop + ": node 1 reads itself through its inputs; that input is silent"), 1u) << log.Dump();
}

}  // namespace
}  // namespace zorv::audio
