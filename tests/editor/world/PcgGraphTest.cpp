// The procedural placement graph model and its document: the default chain's
// ids and links, parameters per node, deep copies, and the "pcg" object read
// back into an equal graph; hostile documents are refused with the reason or
// held to the controls' ranges, never crash or allocate without bound.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/world/PcgEvaluate.h"
#include "editor/world/PcgGraph.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// Builds placement graphs, sends them to JSON and back, and checks what comes out against expected
// values or against the graph that went in. Kind turns an enumerator into the byte that
// AddNodeOfKind takes and GetNodeKind returns, and SameGraph is the equality the round trip rests
// on. The document tests split by outcome: values that are missing or of the wrong length become
// defaults, values of the wrong kind refuse the whole document, and a seed count that is a valid
// u32 but too large is lowered with a warning.
constexpr uint8_t Kind(PcgNodeKind k) { return static_cast<uint8_t>(k); }

// Strict equality: the order of nodes, pins and comments counts, and floats are compared exactly,
// because the text form is expected to lose nothing. Links and params rely on their own operators.
// The id counters are compared too, so two graphs that look alike but would number their next node
// differently are not equal.
bool SameGraph(const PcgGraph& a, const PcgGraph& b) {
    if (a.nodes.size() != b.nodes.size() || a.links != b.links || a.comments.size() != b.comments.size()) return false;
    if (a.nextNodeID != b.nextNodeID || a.nextPinID != b.nextPinID || a.nextCommentID != b.nextCommentID) return false;
    if (a.params != b.params) return false;
    // The sizes are compared first so that the loop, bounded by x alone, can index y.
    const auto samePins = [](const std::vector<NodeGraph::Pin>& x, const std::vector<NodeGraph::Pin>& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i].id != y[i].id || x[i].name != y[i].name || x[i].direction != y[i].direction || x[i].type != y[i].type)
                return false;
        }
        return true;
    };
    // The size check at the top of the function keeps b.nodes[i] in range here, and b.comments[i]
    // in the loop below.
    for (size_t i = 0; i < a.nodes.size(); ++i) {
        const auto &n = a.nodes[i], &m = b.nodes[i];
        if (n.id != m.id || n.name != m.name || n.position != m.position || n.subGraphAssetPath != m.subGraphAssetPath ||
            !samePins(n.inputs, m.inputs) || !samePins(n.outputs, m.outputs))
            return false;
    }
    for (size_t i = 0; i < a.comments.size(); ++i) {
        const auto &c = a.comments[i], &d = b.comments[i];
        if (c.id != d.id || c.title != d.title || c.position != d.position || c.size != d.size || c.color != d.color)
            return false;
    }
    return true;
}

// Kind 7 is no enumerator, yet it is not refused: the node is created with the name "?", has no
// pins, and keeps 7 as the type in its parameters.
TEST(PcgGraph, NodesOfEachKindGetTheirPinsAndDefaultParameters) {
    struct Case {
        uint8_t kind;
        const char* name;
        std::vector<const char*> inputs, outputs;
    } cases[] = {
        {Kind(PcgNodeKind::Source), "Source", {}, {"Out"}},
        {Kind(PcgNodeKind::DensityFilter), "DensityFilter", {"In"}, {"Out"}},
        {Kind(PcgNodeKind::TransformRandomizer), "TransformRandomizer", {"In"}, {"Out"}},
        {Kind(PcgNodeKind::Output), "Output", {"In"}, {}},
        {7, "?", {}, {}},
    };
    for (const Case& c : cases) {
        // A new graph for each case, so node ids and pin ids start at 1 every time.
        PcgGraph g;
        const uint32_t id = g.AddNodeOfKind(c.kind, {3.0f, 4.0f});
        // Fatal, because the lookups below would have no node to work on if the id were wrong.
        ASSERT_EQ(id, 1u) << c.name;
        const NodeGraph::Node* node = g.FindNode(id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->name, c.name);
        EXPECT_EQ(std::string(PcgNodeKindName(c.kind)), c.name);
        ASSERT_EQ(node->inputs.size(), c.inputs.size()) << c.name;
        ASSERT_EQ(node->outputs.size(), c.outputs.size()) << c.name;
        uint32_t pin = 1;  // inputs draw ids first
        for (size_t i = 0; i < c.inputs.size(); ++i, ++pin) {
            EXPECT_EQ(node->inputs[i].name, c.inputs[i]);
            EXPECT_EQ(node->inputs[i].id, pin);
            EXPECT_EQ(node->inputs[i].direction, 0);
            EXPECT_EQ(node->inputs[i].type, PinCode(PinType::Any));
        }
        // The counter carries on from the inputs. For DensityFilter, "In" is pin 1 and "Out" is
        // pin 2.
        for (size_t i = 0; i < c.outputs.size(); ++i, ++pin) {
            EXPECT_EQ(node->outputs[i].name, c.outputs[i]);
            EXPECT_EQ(node->outputs[i].id, pin);
            EXPECT_EQ(node->outputs[i].direction, 1);
        }
        EXPECT_EQ(g.nextNodeID, 2u);
        // After both loops pin is one past the last id drawn: 3 for DensityFilter, 2 for Source
        // and Output, 1 for the unknown kind.
        EXPECT_EQ(g.nextPinID, pin);
        ASSERT_NE(g.FindParams(id), nullptr);
        // Only the type is set, so a node kind that changed some other default on creation would
        // fail the comparison.
        PcgNodeParams expected;
        expected.type = c.kind;
        EXPECT_EQ(*g.FindParams(id), expected);
        EXPECT_EQ(g.GetNodeKind(id), c.kind);
        EXPECT_TRUE(node->subGraphAssetPath.empty());
    }
}

// Pin ids are drawn in node order across the whole chain: 1 for the Source, 2 and 3 for the
// filter, 4 and 5 for the randomizer, 6 for the Output. That leaves 7 as the next pin id and 5 as
// the next node id.
TEST(PcgGraph, DefaultChainHasTheFixedIdsLinksAndCounters) {
    const PcgGraph g = PcgGraph::CreateDefault();
    ASSERT_EQ(g.nodes.size(), 4u);
    const char* names[] = {"Source", "DensityFilter", "TransformRandomizer", "Output"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g.nodes[i].id, i + 1);
        EXPECT_EQ(g.nodes[i].name, names[i]);
        // The nodes stand in a row at x = 0, 220, 440 and 660.
        EXPECT_EQ(g.nodes[i].position, (std::array<float, 2>{220.0f * static_cast<float>(i), 0.0f}));
        // This ties the enumerator values to the chain order: node 1 has kind 0 and node 4 has
        // kind 3. Reordering the enum would change what the stored type numbers mean.
        EXPECT_EQ(g.GetNodeKind(i + 1), i);
    }
    // A link reads from node, from pin, to node, to pin, so {2, 3, 3, 4} joins the filter's output
    // pin 3 to the randomizer's input pin 4.
    EXPECT_EQ(g.links, (std::vector<NodeGraph::Link>{{1, 1, 2, 2}, {2, 3, 3, 4}, {3, 5, 4, 6}}));
    EXPECT_EQ(g.nextNodeID, 5u);
    EXPECT_EQ(g.nextPinID, 7u);
    EXPECT_EQ(g.nextCommentID, 1u);
    EXPECT_TRUE(g.comments.empty());
    // A node without parameters reads as a Source and has none.
    EXPECT_EQ(g.GetNodeKind(99), Kind(PcgNodeKind::Source));
    EXPECT_EQ(g.FindParams(99), nullptr);
    // The second argument is the position among the node's inputs, not a pin id. Input 0 of node 4
    // is pin 6, which the last link feeds from node 3. A result of 0 means no upstream node, which
    // works because node ids start at 1.
    EXPECT_EQ(g.UpstreamNode(4, 0), 3u);
    EXPECT_EQ(g.UpstreamNode(4, 1), 0u) << "no second input";
    EXPECT_EQ(g.UpstreamNode(1, 0), 0u) << "a Source has no input";
    EXPECT_EQ(g.UpstreamNode(42, 0), 0u);
}

// Parameters are reached by node id rather than through the node, so they are checked apart from
// the node's own fields. A copy that shared either would let the edits to b show in a.
TEST(PcgGraph, CopiesAreIndependent) {
    PcgGraph a = PcgGraph::CreateDefault();
    PcgGraph b = a;
    b.FindParams(1)->seed = 7;
    b.nodes[0].position[0] = 50.0f;
    EXPECT_EQ(a.FindParams(1)->seed, 12648430u);
    EXPECT_EQ(a.nodes[0].position[0], 0.0f);
    // Assignment to an existing graph and the move are checked separately from copy construction.
    // After the move only d is read.
    PcgGraph c;
    c = b;
    EXPECT_EQ(c.FindParams(1)->seed, 7u);
    PcgGraph d = std::move(c);
    EXPECT_EQ(d.nodes.size(), 4u);
    EXPECT_EQ(d.FindParams(1)->seed, 7u);
}

// The edits move fields of several types away from their defaults, so a key dropped by the writer
// or the reader would come back as the default and fail SameGraph.
TEST(PcgGraphDocument, WritesEveryKeyAndReadsBackAnEqualGraph) {
    PcgGraph g = PcgGraph::CreateDefault();
    // The value is also above 2147483647, so a path through a signed 32-bit integer would not keep
    // it.
    g.FindParams(1)->seed = 4000000000u;  // beyond what a float holds exactly
    g.FindParams(1)->sourceCenter = {1.5f, -2.0f, 3.25f};
    g.FindParams(4)->meshPath = "Assets/Rock.gltf";
    g.FindParams(3)->randomYaw = false;
    g.nodes[2].subGraphAssetPath = "Graphs/Sub.pcg";
    // The comment is pushed directly and draws no id, so nextCommentID stays 1 beside a comment
    // with id 9. The counter is expected back as it stood.
    g.comments.push_back({9, "Forest", {1.0f, 2.0f}, {300.0f, 150.0f}, {0.1f, 0.2f, 0.3f, 0.4f}});
    const json doc = g.ToJson();
    EXPECT_EQ(doc["type"], "PCGGraph");
    EXPECT_EQ(doc["nodes"].size(), 4u);
    // The pin's direction is stored under "type", 1 for an output, and its value type under
    // "dataType".
    EXPECT_EQ(doc["nodes"][0]["outputPins"][0], json::parse(R"({"pinID": 1, "name": "Out", "type": 1, "dataType": 5})"));
    EXPECT_EQ(doc["nodes"][0]["params"]["seed"], 4000000000u);
    // The reader refuses a number for this key, so a flag written as 0 or 1 would make the
    // document unreadable.
    EXPECT_TRUE(doc["nodes"][2]["params"]["randomYaw"].is_boolean());
    EXPECT_EQ(doc["links"][1], json::parse(R"({"fromNodeID": 2, "fromPinID": 3, "toNodeID": 3, "toPinID": 4})"));

    std::string why = "untouched";
    // Through text, as the side document carries it.
    const std::optional<PcgGraph> back = PcgGraph::FromJson(json::parse(doc.dump(2)), &why);
    ASSERT_TRUE(back.has_value()) << why;
    EXPECT_TRUE(SameGraph(g, *back));
    EXPECT_EQ(back->FindParams(1)->seed, 4000000000u);

    const std::optional<PcgGraph> plain = PcgGraph::FromJson(PcgGraph::CreateDefault().ToJson(), &why);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(SameGraph(PcgGraph::CreateDefault(), *plain));
    // With no comments the key is still written, as an empty array.
    EXPECT_EQ(PcgGraph::CreateDefault().ToJson()["comments"], json::array());
}

// An array of the wrong length is not an error: the whole field takes its default and the values
// given are dropped. A wrong kind of value inside an array is another matter and refuses the
// document, as the next test shows.
TEST(PcgGraphDocument, MissingAndMisshapenValuesTakeTheirDefaults) {
    const json doc = json::parse(R"({"nodes": [
        {"nodeID": 5, "name": "Source", "position": [5], "outputPins": [{"pinID": 8, "name": "Out", "type": 1, "dataType": 5}]},
        {"nodeID": 6, "params": {"type": 0, "sourceCenter": [1, 2], "seedCount": 3}},
        {"nodeID": 7, "params": {}}],
      "comments": [{"commentID": 2, "color": [1, 1, 1], "size": [10, 20, 30]}]})");
    std::string why;
    const std::optional<PcgGraph> g = PcgGraph::FromJson(doc, &why);
    ASSERT_TRUE(g.has_value()) << why;
    // The document has no counter keys, so all three read as 1, although node ids go up to 7 and a
    // pin has id 8.
    EXPECT_EQ(g->nextNodeID, 1u) << "counters are not raised to the ids read";
    EXPECT_EQ(g->nextPinID, 1u);
    EXPECT_EQ(g->nextCommentID, 1u);
    ASSERT_EQ(g->nodes.size(), 3u);
    EXPECT_EQ(g->nodes[0].position, (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(g->nodes[0].outputs[0].id, 8u);
    EXPECT_EQ(g->FindParams(5), nullptr) << "no \"params\", no entry";
    ASSERT_NE(g->FindParams(6), nullptr);
    EXPECT_EQ(g->FindParams(6)->sourceCenter, (std::array<float, 3>{0.0f, 0.0f, 0.0f})) << "present but not three";
    EXPECT_EQ(g->FindParams(6)->sourceExtents, (std::array<float, 3>{10.0f, 0.0f, 10.0f})) << "missing: the default";
    EXPECT_EQ(g->FindParams(6)->seedCount, 3u);
    // An empty "params" object still makes an entry, unlike the absent key of node 5, and that
    // entry equals a default-constructed one.
    EXPECT_EQ(*g->FindParams(7), PcgNodeParams{});
    ASSERT_EQ(g->comments.size(), 1u);
    // Three numbers where four are needed: the ones given are not kept with a default alpha added,
    // the whole default colour is used.
    EXPECT_EQ(g->comments[0].color, (std::array<float, 4>{0.3f, 0.5f, 0.85f, 0.2f}));
    EXPECT_EQ(g->comments[0].size, (std::array<float, 2>{220.0f, 120.0f}));
    // The node without parameters is skipped by the evaluator.
    EXPECT_TRUE(EvaluatePcgNode(*g, 5, 0).empty());
}

TEST(PcgGraphDocument, HostileDocumentsAreRefusedWithTheReason) {
    // The JSON library turns a brace list of pairs that each begin with a string into an object,
    // so json::array is spelled out wherever an array is meant.
    json tooManyNodes = {{"nodes", json::array()}};
    // The <= adds one element more than the limit, here 257 nodes against 256. The pins and links
    // below go over theirs in the same way, with 17 and 1025.
    for (size_t i = 0; i <= kPcgMaxNodes; ++i) tooManyNodes["nodes"].push_back({{"nodeID", i + 1}});
    json tooManyPins = {{"nodes", json::array({{{"nodeID", 1}, {"inputPins", json::array()}}})}};
    for (size_t i = 0; i <= kPcgMaxPinsPerNode; ++i) tooManyPins["nodes"][0]["inputPins"].push_back({{"pinID", i + 1}});
    json tooManyLinks = {{"links", json::array()}};
    for (size_t i = 0; i <= kPcgMaxLinks; ++i) tooManyLinks["links"].push_back(json::object());
    // The reason is a fragment of the message. Most fragments carry the element's index, as in
    // "node 1:", so the test also checks that the message points at the right element.
    struct Case {
        json doc;
        const char* reason;
    } cases[] = {
        {json::array(), "the graph is not an object"},
        {json::parse(R"({"nextNodeID": "5"})"), "\"nextNodeID\""},
        {json::parse(R"({"nextPinID": -1})"), "\"nextPinID\""},
        {json::parse(R"({"nodes": {"nodeID": 1}})"), "\"nodes\" is not an array"},
        {json::parse(R"({"nodes": [7]})"), "node 0: not an object"},
        {json::parse(R"({"nodes": [{}, {"name": 3}]})"), "node 1: \"name\""},
        {json::parse(R"({"nodes": [{"position": ["a", 1]}]})"), "node 0: \"position[0]\" is not a number"},
        {json::parse(R"({"nodes": [{"inputPins": [{"pinID": "x"}]}]})"), "node 0: inputPins 0: \"pinID\""},
        {json::parse(R"({"nodes": [{"outputPins": 4}]})"), "node 0: \"outputPins\" is not an array"},
        {json::parse(R"({"nodes": [{"params": []}]})"), "node 0: \"params\" is not an object"},
        {json::parse(R"({"nodes": [{"params": {"seed": 1.5}}]})"), "node 0: \"seed\""},
        {json::parse(R"({"nodes": [{"params": {"seedCount": 1e12}}]})"), "node 0: \"seedCount\""},
        {json::parse(R"({"nodes": [{"params": {"randomYaw": 1}}]})"), "node 0: \"randomYaw\""},
        {json::parse(R"({"nodes": [{"params": {"meshPath": null}}]})"), "node 0: \"meshPath\""},
        {json::parse(R"({"nodes": [{"params": {"type": 300}}]})"), "is not a node kind"},
        {json::parse(R"({"nodes": [{"params": {"sourceExtents": [1, "b", 3]}}]})"), "node 0: \"sourceExtents[1]\""},
        {json::parse(R"({"links": [{"fromNodeID": 1.5}]})"), "link 0: \"fromNodeID\""},
        {json::parse(R"({"links": [[1, 2, 3, 4]]})"), "link 0: not an object"},
        {json::parse(R"({"comments": [{"title": false}]})"), "comment 0: \"title\""},
        {tooManyNodes, "nodes, more than 256"},
        {tooManyPins, "pins, more than 16"},
        {tooManyLinks, "links, more than 1024"},
    };
    for (const Case& c : cases) {
        std::string why;
        // The dump is cut to 120 characters because the generated documents hold hundreds of
        // elements.
        EXPECT_FALSE(PcgGraph::FromJson(c.doc, &why).has_value()) << c.doc.dump().substr(0, 120);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why << " / wanted " << c.reason;
    }
}

// A count of 4294967295 is still a valid u32, so it is lowered and the document accepted, while
// 1e12 in the test above is refused outright.
TEST(PcgGraphDocument, HugeSeedCountsAreHeldToTheControlsRangeWithAWarning) {
    const json doc = json::parse(R"({"nodes": [
        {"nodeID": 1, "params": {"type": 0, "seedCount": 4294967295, "seed": 4294967295}},
        {"nodeID": 2, "params": {"type": 0, "seedCount": 0}}]})");
    std::string why, warnings;
    const std::optional<PcgGraph> g = PcgGraph::FromJson(doc, &why, &warnings);
    ASSERT_TRUE(g.has_value()) << why;
    EXPECT_EQ(g->FindParams(1)->seedCount, kPcgMaxSeedCount);
    EXPECT_EQ(g->FindParams(1)->seed, 4294967295u) << "a seed is any u32";
    EXPECT_EQ(g->FindParams(2)->seedCount, 0u);
    // Exact equality also shows that the seed of the same size and the count of 0 caused no
    // warning.
    EXPECT_EQ(warnings, "seed count 4294967295 held to 10000");
    // The source makes one point per seed, so without the limit this call would be asked for more
    // than four billion points.
    EXPECT_EQ(PcgSource(*g->FindParams(1)).size(), kPcgMaxSeedCount);
}

}  // namespace
}  // namespace zorv::editor
