/*
 * Builds sound cue graphs node by node and checks them as data (ids, links, JSON, loop search) and
 * as sound, by evaluating them against an offline engine and measuring rendered peaks. The
 * fixture's clips are sines of amplitude 0.5, so a lone sound should peak at 0.5 times the product
 * of the levels on its path from the output. Started sounds go on playing in the shared engine, so
 * cases that measure levels in a loop stop theirs before the next round.
 */
#include "audio/SoundCueGraph.h"

#include <limits>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "audio/SoundCueEvaluator.h"

namespace zorv::audio {
namespace {

using test::FlatParams;
using test::OfflineConfig;
using test::RenderPeak;

SoundCueNode Node(SoundCueNodeKind kind) {
    SoundCueNode node;
    node.kind = kind;
    return node;
}

SoundCueNode Player(const std::string& clip, float volume = 1.0f) {
    SoundCueNode node = Node(SoundCueNodeKind::WavPlayer);
    node.clip = clip;
    node.volume = volume;
    return node;
}

TEST(SoundCueGraph, DefaultCueAndEditing) {
    SoundCueGraph graph = MakeDefaultSoundCue();
    ASSERT_EQ(graph.nodes.size(), 2u);
    EXPECT_EQ(graph.outputId, 1u);
    // The id the next AddNode hands out; the two default nodes hold 1 and 2.
    EXPECT_EQ(graph.nextId, 3u);
    EXPECT_EQ(graph.nodes[1].clip, "Assets/Audio/Placeholder.wav");
    ASSERT_EQ(graph.nodes[0].children.size(), 1u);
    EXPECT_EQ(graph.nodes[0].children[0].id, 2u);

    EXPECT_FALSE(graph.Connect(2, 1, 1.0f));  // a WavPlayer has no children
    EXPECT_FALSE(graph.Connect(1, 1, 1.0f));
    EXPECT_FALSE(graph.Connect(1, 2, 1.0f));  // already linked
    // No node has id 9, and a link to a missing node is refused.
    EXPECT_FALSE(graph.Connect(1, 9, 1.0f));
    const uint32_t mixer = graph.AddNode(Node(SoundCueNodeKind::Mixer));
    // Node 2 already hangs under the output; a second parent is allowed, so graphs may share
    // children.
    EXPECT_TRUE(graph.Connect(mixer, 2, 0.5f));
    graph.RemoveNode(mixer);
    // The removed mixer had id 3. Ids are not reused, so a link that still held 3 could not come
    // to mean a different node.
    EXPECT_EQ(graph.AddNode(Node(SoundCueNodeKind::Mixer)), 4u);  // fresh id after removing the highest
    graph.RemoveNode(1);
    // 0 stands for no output; the next Output node added takes the role by itself.
    EXPECT_EQ(graph.outputId, 0u);
    EXPECT_EQ(graph.AddNode(Node(SoundCueNodeKind::Output)), 5u);
    EXPECT_EQ(graph.outputId, 5u);
    graph.Connect(5, 2, 1.0f);
    graph.Disconnect(5, 2);
    EXPECT_TRUE(graph.FindNode(5)->children.empty());
    // A kind outside the enum, as a loaded document may carry, still gets a printable name.
    EXPECT_STREQ(SoundCueNodeKindName(static_cast<SoundCueNodeKind>(9)), "?");
    EXPECT_STREQ(SoundCueNodeKindName(SoundCueNodeKind::DistanceCrossfade), "DistanceCrossfade");
}

TEST(SoundCueGraph, DocumentRoundTripKeepsKindFieldsAndUnknownKinds) {
    SoundCueGraph graph;
    const uint32_t out = graph.AddNode(Node(SoundCueNodeKind::Output));
    SoundCueNode sw = Node(SoundCueNodeKind::Switch);
    sw.param = "surface";
    sw.x = 12.5f;
    const uint32_t s = graph.AddNode(sw);
    SoundCueNode att = Node(SoundCueNodeKind::Attenuation);
    att.att = 0.25f;
    const uint32_t a = graph.AddNode(att);
    SoundCueNode player = Player("a.wav", 0.5f);
    player.pitch = 1.5f;
    player.spatial = true;
    player.loop = true;
    const uint32_t p = graph.AddNode(player);
    // Kind 9 has no enumerator; the number has to survive saving and loading unchanged.
    const uint32_t odd = graph.AddNode(Node(static_cast<SoundCueNodeKind>(9)));
    graph.Connect(out, s, 1.0f);
    graph.Connect(s, a, 2.5f);
    graph.Connect(a, p, 1.0f);
    graph.Connect(odd, p, 1.0f);

    const nlohmann::json doc = graph.ToJson();
    EXPECT_EQ(doc["type"], "soundCue");
    EXPECT_FALSE(doc["nodes"][1].contains("clip"));  // only the keys of its kind
    // Going through text and back puts number formatting and parsing under test, not just the
    // in-memory tree.
    std::optional<SoundCueGraph> back = SoundCueGraph::FromJson(nlohmann::json::parse(doc.dump()));
    ASSERT_TRUE(back);
    // Comparing whole documents covers each key written, so the checks below serve mainly to show
    // which field went wrong.
    EXPECT_EQ(back->ToJson(), doc);
    EXPECT_EQ(back->outputId, out);
    EXPECT_EQ(back->nextId, 6u);
    EXPECT_EQ(back->FindNode(p)->clip, "a.wav");
    EXPECT_TRUE(back->FindNode(p)->loop);
    EXPECT_EQ(back->FindNode(s)->children[0].weight, 2.5f);
    EXPECT_EQ(static_cast<int>(back->FindNode(odd)->kind), 9);

    // Keys of other kinds are ignored; wrong types refuse the document.
    auto partial = SoundCueGraph::FromJson(nlohmann::json::parse(R"({"nodes":[{"id":3,"type":0,"clip":"x"}]})"));
    ASSERT_TRUE(partial);
    // The document gives no next id, so the field keeps its default of 1.
    EXPECT_EQ(partial->nextId, 1u);
    EXPECT_TRUE(partial->nodes[0].clip.empty());
    // Each text breaks one type rule: a string as output id, a negative id, a number in place of a
    // node, a string as volume, and a child that is not an object.
    for (const char* bad : {R"({"outputID":"1"})", R"({"nodes":[{"id":-1}]})", R"({"nodes":[5]})",
                            R"({"nodes":[{"type":1,"volume":"loud"}]})", R"({"nodes":[{"children":[1]}]})"}) {
        EXPECT_FALSE(SoundCueGraph::FromJson(nlohmann::json::parse(bad))) << bad;
    }
    // A cue built in memory with a non-finite level is refused; a level beyond the float range clamps.
    nlohmann::json nan = nlohmann::json::parse(R"({"nodes":[{"id":1,"type":1}]})");
    // JSON text has no way to write NaN, so the value is set on the parsed tree.
    nan["nodes"][0]["volume"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(SoundCueGraph::FromJson(nan));
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so it has to be
    // limited before narrowing.
    auto loud = SoundCueGraph::FromJson(nlohmann::json::parse(R"({"nodes":[{"id":1,"type":1,"volume":1e300}]})"));
    ASSERT_TRUE(loud);
    EXPECT_EQ(loud->nodes[0].volume, std::numeric_limits<float>::max());
}

// Evaluation through the engine: each started sound is read back by its volume.
class SoundCueEvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // engine that did not start.
        ASSERT_TRUE(engine.Initialize(OfflineConfig()));
        test::WriteSineWav(clipA, 0.5f, 441.0f, test::kTestRate);
        test::WriteSineWav(clipB, 0.5f, 441.0f, test::kTestRate);
    }

    // The clip path and volume of every sound the evaluation started.
    std::vector<AudioSoundHandle> Run(const SoundCueGraph& graph, const SoundCueParams& params = {},
                                      AudioPlayParams request = FlatParams(AudioBus::SFX)) {
        // Returns handles in the order the players were reached, which the crossfade test relies
        // on to tell its two children apart. The sounds keep playing after the call.
        return SoundCueEvaluator::Evaluate(engine, graph, request, params);
    }

    // Measures one sound of several by pausing the others for the duration. The first 512 frames
    // are rendered and dropped so that what the others still put out around the pause stays out of
    // the reading. Rendering moves the engine's time on, so the measured sound must be long enough
    // for both renders.
    float PeakOf(const std::vector<AudioSoundHandle>& keep, AudioSoundHandle sound) {
        for (AudioSoundHandle other : keep)
            if (other != sound) engine.PauseSound(other);
        (void)RenderPeak(engine, 512);
        const float peak = RenderPeak(engine, 4410);
        for (AudioSoundHandle other : keep)
            if (other != sound) engine.ResumeSound(other);
        return peak;
    }

    test::CapturedLog log;
    // Declared before the clip paths because their initialisers read it. Members are destroyed in
    // reverse order, so the engine goes first and the folder outlives it.
    test::TempFolder folder{"audio_cue"};
    std::string clipA = folder / "a.wav";
    std::string clipB = folder / "b.wav";
    AudioEngine engine;
};

TEST_F(SoundCueEvalTest, AttenuationsMultiplyAndTheMixHasTheRightLevel) {
    SoundCueGraph graph;
    const uint32_t out = graph.AddNode(Node(SoundCueNodeKind::Output));
    SoundCueNode att = Node(SoundCueNodeKind::Attenuation);
    att.att = 0.5f;
    const uint32_t a1 = graph.AddNode(att);
    const uint32_t a2 = graph.AddNode(att);
    const uint32_t p = graph.AddNode(Player(clipA, 0.8f));
    graph.Connect(out, a1, 1.0f);
    graph.Connect(a1, a2, 1.0f);
    graph.Connect(a2, p, 1.0f);
    const auto sounds = Run(graph);
    ASSERT_EQ(sounds.size(), 1u);
    // 0.5 x 0.5 from the attenuations, times 0.8 from the player, is 0.2; the clip's own 0.5
    // brings the peak to 0.1.
    EXPECT_NEAR(PeakOf(sounds, sounds[0]), 0.5f * 0.2f, 0.002f);
}

TEST_F(SoundCueEvalTest, CrossfadeSwitchAndSharedChildren) {
    SoundCueGraph graph;
    const uint32_t out = graph.AddNode(Node(SoundCueNodeKind::Output));
    SoundCueNode fade = Node(SoundCueNodeKind::DistanceCrossfade);
    fade.param = "distance";
    const uint32_t f = graph.AddNode(fade);
    const uint32_t pa = graph.AddNode(Player(clipA));
    const uint32_t pb = graph.AddNode(Player(clipB));
    const uint32_t third = graph.AddNode(Player(clipB));
    graph.Connect(out, f, 1.0f);
    graph.Connect(f, pa, 1.0f);
    graph.Connect(f, pb, 1.0f);
    graph.Connect(f, third, 1.0f);

    struct Case {
        float p;
        float a, b;
    };
    // The parameter is limited to 0..1 and fades linearly: 0.25 gives 1 - 0.25 = 0.75 and 0.25, 7
    // acts as 1, and -2 acts as 0.
    for (const Case& c : {Case{0.25f, 0.75f, 0.25f}, Case{7.0f, 0.0f, 1.0f}, Case{-2.0f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.p);
        SoundCueParams params;
        params.floats["distance"] = c.p;
        const auto sounds = Run(graph, params);
        ASSERT_EQ(sounds.size(), 2u);  // the third child never plays; a zero-volume child still starts
        EXPECT_NEAR(PeakOf(sounds, sounds[0]), 0.5f * c.a, 0.003f);
        EXPECT_NEAR(PeakOf(sounds, sounds[1]), 0.5f * c.b, 0.003f);
        // Sounds left running would add to the peaks of the next case, since PeakOf pauses just
        // the ones it is given.
        for (AudioSoundHandle s : sounds) engine.StopSound(s);
    }

    SoundCueGraph sw;
    const uint32_t o = sw.AddNode(Node(SoundCueNodeKind::Output));
    SoundCueNode swNode = Node(SoundCueNodeKind::Switch);
    swNode.param = "surface";
    const uint32_t s = sw.AddNode(swNode);
    const uint32_t quiet = sw.AddNode(Player(clipA, 0.2f));
    const uint32_t loud = sw.AddNode(Player(clipA, 0.6f));
    sw.Connect(o, s, 1.0f);
    sw.Connect(s, quiet, 1.0f);
    sw.Connect(s, loud, 1.0f);
    // Index 1 picks the second child. -1 and 2 lie outside the two children and fall back to the
    // first, the same as 0.
    for (const auto& [index, level] : std::map<int, float>{{1, 0.6f}, {-1, 0.2f}, {2, 0.2f}, {0, 0.2f}}) {
        SCOPED_TRACE(index);
        SoundCueParams params;
        params.ints["surface"] = index;
        const auto sounds = Run(sw, params);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_NEAR(PeakOf(sounds, sounds[0]), 0.5f * level, 0.003f);
        engine.StopSound(sounds[0]);
    }
    // Two parents of one player start it twice, with one clip for the path.
    const uint32_t mixer = sw.AddNode(Node(SoundCueNodeKind::Mixer));
    sw.Connect(o, mixer, 1.0f);
    sw.Connect(mixer, quiet, 1.0f);
    // With no parameters given the switch still starts one player, and the mixer reaches quiet a
    // second time.
    EXPECT_EQ(Run(sw).size(), 2u);
    // The crossfade part loaded both files into this engine; the switch part reuses the clip of
    // the first.
    EXPECT_EQ(engine.GetClipCount(), 2u);
}

TEST_F(SoundCueEvalTest, RandomFollowsWeightsAndFlagsComeFromTheNode) {
    SoundCueGraph graph;
    const uint32_t out = graph.AddNode(Node(SoundCueNodeKind::Output));
    const uint32_t r = graph.AddNode(Node(SoundCueNodeKind::Random));
    const uint32_t quiet = graph.AddNode(Player(clipA, 0.2f));
    const uint32_t loud = graph.AddNode(Player(clipA, 0.6f));
    graph.Connect(out, r, 1.0f);
    graph.Connect(r, quiet, 1.0f);
    graph.Connect(r, loud, 3.0f);
    int loudPlays = 0;
    const int plays = 400;
    for (int i = 0; i < plays; ++i) {
        const auto sounds = Run(graph);
        ASSERT_EQ(sounds.size(), 1u);
        // The threshold lies between the two possible peaks, 0.3 and 0.1, so one short render
        // tells which child was picked.
        if (RenderPeak(engine, 256) > 0.2f) ++loudPlays;  // 0.5 x 0.6 against 0.5 x 0.2
        // Without this the plays would pile up, and soon even quiet ones would pass the threshold.
        engine.StopSound(sounds[0]);
    }
    // Weights 1 and 3 give loud 3/4 of the plays, 300 of 400. The standard deviation is sqrt(400 x
    // 0.75 x 0.25), about 8.7, so a margin of 50 practically never fails by chance.
    EXPECT_GT(loudPlays, plays * 3 / 4 - 50);
    EXPECT_LT(loudPlays, plays * 3 / 4 + 50);
    EXPECT_EQ(engine.GetClipCount(), 1u);  // 400 plays, one clip

    // All weights at or below 0: the last child.
    graph.FindNode(r)->children[0].weight = 0.0f;
    graph.FindNode(r)->children[1].weight = -1.0f;
    for (int i = 0; i < 20; ++i) {
        const auto sounds = Run(graph);
        ASSERT_EQ(sounds.size(), 1u);
        // The last child is the loud one, so each of the 20 plays has to peak near 0.3.
        EXPECT_GT(RenderPeak(engine, 256), 0.2f);
        engine.StopSound(sounds[0]);
    }

    // The node's loop decides, the request's spatial flag adds to the node's.
    AudioPlayParams request = FlatParams(AudioBus::SFX);
    // The request asks for looping but the quiet node does not. The sound must therefore end by
    // itself, which the empty count at the end shows.
    request.looping = true;
    // Takes the random node out of the path, so the output leads straight to the one player.
    graph.FindNode(out)->children.clear();
    graph.Connect(out, quiet, 1.0f);
    const auto once = Run(graph, {}, request);
    ASSERT_EQ(once.size(), 1u);
    (void)RenderPeak(engine, 2 * test::kTestRate);
    // Time has already passed through the rendered frames, so the update needs no time step.
    engine.Update(0.0f);
    EXPECT_EQ(engine.GetActiveSoundCount(), 0u);
}

TEST_F(SoundCueEvalTest, CycleEndsAndCueFilesPlayByPath) {
    SoundCueGraph graph;
    const uint32_t out = graph.AddNode(Node(SoundCueNodeKind::Output));
    const uint32_t m1 = graph.AddNode(Node(SoundCueNodeKind::Mixer));
    const uint32_t m2 = graph.AddNode(Node(SoundCueNodeKind::Random));
    graph.Connect(out, m1, 1.0f);
    graph.Connect(m1, m2, 1.0f);
    graph.Connect(m2, m1, 1.0f);
    // The output leads into two nodes that name each other and no player. The evaluation has to
    // return, with nothing started.
    EXPECT_TRUE(Run(graph).empty());

    SoundCueGraph cue;
    const uint32_t o = cue.AddNode(Node(SoundCueNodeKind::Output));
    SoundCueNode player = Player(clipA, 0.5f);
    const uint32_t p = cue.AddNode(player);
    cue.Connect(o, p, 1.0f);
    const std::string path = folder / "Hit.zorvcue";
    // The cue is stored as a file and then handed to PlaySound by path, so loading and evaluation
    // both happen inside the engine.
    test::WriteTextFile(path, cue.ToJson().dump());
    for (int i = 0; i < 10; ++i) ASSERT_EQ(engine.PlaySound(path, FlatParams(AudioBus::SFX), {}).size(), 1u);
    EXPECT_EQ(engine.GetClipCount(), 1u);  // one clip for ten plays
    // No frames are rendered between the plays, so the ten sounds run in phase and add up: 10 x
    // 0.5 x 0.5 = 2.5. The peak exceeds 1, so this also shows that the rendered mix is not limited
    // to full scale.
    EXPECT_NEAR(RenderPeak(engine, 4410), 10 * 0.25f, 0.05f);
}

TEST(SoundCueGraph, LoopsAreFoundFromTheOutputAndAnywhereElse) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> children;  // of nodes 1.. in order; node 1 is the output
        // The id FindSoundCueCycle has to return, with 0 for no loop. It is the node where the
        // walk closes the loop: 1 to 2 to 3 and back to 2 gives 2, not 3.
        uint32_t loop;
    };
    const Case cases[] = {
        {"a tree", {{2, 3}, {}, {}}, 0},
        {"a node as its own child", {{2}, {2}}, 2},
        {"a loop through two nodes", {{2}, {3}, {2}}, 2},
        {"a shared child is no loop", {{2, 3}, {4}, {4}, {}}, 0},
        {"a loop the output does not reach", {{}, {3}, {2}}, 2},
        {"children naming no node", {{7, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundCueGraph graph;
        // Ids follow the order of adding, starting at 1, so the numbers in the table match the
        // nodes. The nodes come first and the links after.
        for (size_t i = 0; i < c.children.size(); ++i) graph.AddNode(Node(i == 0 ? SoundCueNodeKind::Output : SoundCueNodeKind::Mixer));
        // Links are written straight into the nodes because Connect refuses some of the shapes
        // wanted here, such as a child that does not exist.
        for (size_t i = 0; i < c.children.size(); ++i)
            for (uint32_t child : c.children[i]) graph.nodes[i].children.push_back({child, 1.0f});
        EXPECT_EQ(FindSoundCueCycle(graph), c.loop);
    }
}

TEST_F(SoundCueEvalTest, LoopsAreCutWhereTheyCloseAndWideTreesStartABoundedNumber) {
    // A mixer that is its own child, beside a player: the player starts once, not once per lap.
    SoundCueGraph self;
    const uint32_t out = self.AddNode(Node(SoundCueNodeKind::Output));
    const uint32_t mixer = self.AddNode(Node(SoundCueNodeKind::Mixer));
    const uint32_t player = self.AddNode(Player(clipA, 0.5f));
    self.nodes[0].children = {{mixer, 1.0f}};
    // The mixer names itself before and after the player. Each of those links is dropped where it
    // is met, and the siblings still run.
    self.nodes[1].children = {{mixer, 1.0f}, {player, 1.0f}, {mixer, 1.0f}};
    EXPECT_EQ(Run(self).size(), 1u);

    // A switch passing back to its own parent: the loop closes at the parent.
    SoundCueGraph back;
    const uint32_t o = back.AddNode(Node(SoundCueNodeKind::Output));
    const uint32_t m = back.AddNode(Node(SoundCueNodeKind::Mixer));
    const uint32_t s = back.AddNode(Node(SoundCueNodeKind::Switch));
    const uint32_t p = back.AddNode(Player(clipA, 0.5f));
    back.nodes[0].children = {{m, 1.0f}};
    back.nodes[1].children = {{s, 1.0f}, {p, 1.0f}};
    back.nodes[2].children = {{m, 1.0f}};
    // The switch has one child, the mixer already being visited, so that branch gives nothing; the
    // mixer then goes on to its player.
    EXPECT_EQ(Run(back).size(), 1u);

    // Twelve levels of mixers naming the next one twice reach 4096 players.
    SoundCueGraph wide;
    uint32_t parent = wide.AddNode(Node(SoundCueNodeKind::Output));
    for (int level = 0; level < 12; ++level) {
        const uint32_t next = wide.AddNode(Node(SoundCueNodeKind::Mixer));
        // Both links lead to the same next node, so the number of paths doubles at each level:
        // 2^12 = 4096 ways to the one leaf.
        wide.FindNode(parent)->children = {{next, 1.0f}, {next, 1.0f}};
        parent = next;
    }
    const uint32_t leaf = wide.AddNode(Player(clipA, 0.01f));
    wide.FindNode(parent)->children = {{leaf, 1.0f}};
    // Reaching a node by several paths is sharing, not a loop.
    EXPECT_EQ(FindSoundCueCycle(wide), 0u);
    // The evaluation stops at 256 started sounds, although the graph would ask for 4096.
    EXPECT_EQ(Run(wide).size(), 256u);

    // A looping cue file from a mod plays and is reported once, naming the node.
    const std::string path = folder / "Loop.zorvcue";
    // In this graph the output has id 1 and the mixer id 2, hence node 2 in the expected message.
    test::WriteTextFile(path, self.ToJson().dump());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.PlaySound(path, FlatParams(AudioBus::SFX), {}).size(), 1u);
    EXPECT_EQ(log.Count("Sound cue " + path + ": node 2 leads back to itself; the loop is not followed"), 1u) << log.Dump();
}

}  // namespace
}  // namespace zorv::audio
