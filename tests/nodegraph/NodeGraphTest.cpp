/*
 * Exercises the node graph as a data structure: numbering, the rules for linking, removal,
 * validation, and copy and paste. Nodes and pins get their ids from counters in the graph, and a
 * link names a node and a pin at both ends, so the expected numbers depend on the order in which
 * nodes are added. Connect checks a link before storing it, while links appended directly to the
 * public list are left for Validate to judge. The Chain fixture provides three nodes that can be
 * linked freely.
 */
#include <gtest/gtest.h>

#include "nodegraph/NodeGraph.h"

namespace zorv::editor {
namespace {

using Pin = NodeGraph::Pin;
using Node = NodeGraph::Node;

// Pins are created with id 0, which asks AddNode to number them, inputs before outputs.
Node MakeNode(std::vector<uint8_t> inputs, std::vector<uint8_t> outputs, std::array<float, 2> at = {0, 0}) {
    Node n;
    n.position = at;
    for (uint8_t t : inputs) n.inputs.push_back(Pin{0, "in", 0, t});
    for (uint8_t t : outputs) n.outputs.push_back(Pin{0, "out", 1, t});
    return n;
}

constexpr uint8_t F = 0, V = 1, C = 2, B = 3, R = 4, A = 5;

// Three nodes, each with one input and one output of type Any: pins (1, 2), (3, 4), (5, 6).
struct Chain : ::testing::Test {
    NodeGraph g;
    void SetUp() override {
        // One counter serves inputs and outputs alike, so each node takes two numbers in turn. The
        // pin formula in Link holds for these three nodes only.
        for (int i = 0; i < 3; ++i) g.AddNode(MakeNode({A}, {A}));
    }
    // Output pin of node n is 2n, input pin 2n - 1.
    bool Link(uint32_t from, uint32_t to) { return g.Connect(from, from * 2, to, to * 2 - 1); }
};

TEST(NodeGraphTest, AddNodeNumbersNodesAndPinsFromTheCounters) {
    NodeGraph g;
    EXPECT_EQ(g.AddNode(MakeNode({F, F}, {F})), 1u);
    EXPECT_EQ(g.nodes[0].inputs[0].id, 1u);
    EXPECT_EQ(g.nodes[0].inputs[1].id, 2u);
    EXPECT_EQ(g.nodes[0].outputs[0].id, 3u);
    EXPECT_EQ(g.AddNode(MakeNode({F, F}, {F})), 2u);
    EXPECT_EQ(g.nodes[1].outputs[0].id, 6u);

    Node preset = MakeNode({F}, {F});
    // The preset node id is ignored and the node becomes 3, whereas the preset pin id 40 is kept.
    // The output then gets 7, the next number after the six pins above.
    preset.id = 77;
    preset.inputs[0].id = 40;
    EXPECT_EQ(g.AddNode(preset), 3u);
    EXPECT_EQ(g.nodes[2].inputs[0].id, 40u);
    EXPECT_EQ(g.nodes[2].outputs[0].id, 7u) << "a preset pin id does not move the counter";
}

TEST(NodeGraphTest, DefaultPinTypeRuleIsDirectional) {
    struct Row {
        uint8_t out, in;
        bool ok;
    };
    // Each row reads output type, input type, verdict. F may feed V or C, but neither may feed F.
    // A accepts and feeds the other types tried here, and the unnamed type 9 matches just itself
    // and A.
    const Row rows[] = {{F, V, true},  {V, F, false}, {V, C, true}, {C, V, true}, {C, F, false},
                        {B, F, false}, {B, A, true},  {A, B, true}, {R, R, true}, {R, F, false},
                        {F, C, true},  {9, 9, true},  {9, A, true}, {9, F, false}};
    NodeGraph g;
    for (const Row& r : rows) EXPECT_EQ(g.CanConnect(r.out, r.in), r.ok) << int(r.out) << " -> " << int(r.in);

    // Connect applies the rule too.
    NodeGraph h;
    h.AddNode(MakeNode({}, {V}));  // pin 1
    h.AddNode(MakeNode({F}, {}));  // pin 2
    // The output is V and the input F, the direction that the table refuses.
    EXPECT_FALSE(h.Connect(1, 1, 2, 2));
    EXPECT_TRUE(h.links.empty());
}

TEST_F(Chain, ConnectRefusesSelfLinksInputPinsDuplicatesAndCycles) {
    EXPECT_FALSE(g.Connect(1, 2, 1, 1)) << "same node";
    EXPECT_FALSE(g.Connect(1, 1, 2, 3)) << "an input pin as fromPin";
    EXPECT_FALSE(g.Connect(1, 2, 2, 4)) << "an output pin as toPin";
    EXPECT_FALSE(g.Connect(1, 2, 9, 3)) << "missing node";
    EXPECT_TRUE(Link(1, 2));
    EXPECT_FALSE(Link(1, 2)) << "duplicate";
    EXPECT_TRUE(Link(2, 3));
    // Links 1 to 2 and 2 to 3 already lead from node 1 to node 3, so a link back would close the
    // loop. The direct link from 1 to 3 runs the same way and is accepted.
    EXPECT_FALSE(Link(3, 1)) << "would close a cycle";
    EXPECT_TRUE(Link(1, 3)) << "a second path is no cycle";
    EXPECT_EQ(g.links.size(), 3u);
    EXPECT_TRUE(g.Validate());
}

TEST_F(Chain, ManyOutputsMayFeedOneInput) {
    g.AddNode(MakeNode({}, {A, A}));  // node 4, pins 7 and 8
    EXPECT_TRUE(g.Connect(4, 7, 1, 1));
    // Same two nodes and same input as the link before, but from another output pin, so it is no
    // duplicate. Node 2 can join as well, since node 1 has no outgoing link that could form a
    // cycle.
    EXPECT_TRUE(g.Connect(4, 8, 1, 1));
    EXPECT_TRUE(g.Connect(2, 4, 1, 1));
}

TEST_F(Chain, RemoveNodeDropsItsLinksAndIdsAreNotReused) {
    ASSERT_TRUE(Link(1, 2));
    ASSERT_TRUE(Link(2, 3));
    g.Disconnect(7, 7, 7, 7);  // nothing matches
    EXPECT_EQ(g.links.size(), 2u);
    // Node 2 is an end of both links, so both must go with it. The remaining nodes keep their ids,
    // and the next node gets 4 although only two are left.
    g.RemoveNode(2);
    EXPECT_TRUE(g.links.empty());
    ASSERT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(g.nodes[0].id, 1u);
    EXPECT_EQ(g.nodes[1].id, 3u);
    EXPECT_EQ(g.AddNode(MakeNode({}, {})), 4u);
    g.Disconnect(1, 2, 3, 5);
    EXPECT_TRUE(g.links.empty());
}

TEST_F(Chain, ValidateCatchesLinksAppendedOutsideConnect) {
    EXPECT_TRUE(g.Validate()) << "no links";
    ASSERT_TRUE(Link(1, 2));
    // Each faulty graph is a copy of g with its one good link, so the appended link alone decides
    // the verdict.
    NodeGraph dangling = g;
    dangling.links.push_back({2, 4, 99, 1});
    EXPECT_FALSE(dangling.Validate());

    NodeGraph cyclic = g;
    // Node 1 already feeds node 2, so this link back to node 1 makes a cycle that Connect would
    // have refused.
    cyclic.links.push_back({2, 4, 1, 1});
    EXPECT_FALSE(cyclic.Validate());

    NodeGraph wrongPin = g;
    wrongPin.links.push_back({2, 3, 3, 5});  // pin 3 is an input
    EXPECT_FALSE(wrongPin.Validate());
}

TEST_F(Chain, CopySelectionKeepsGivenOrderAndInnerLinks) {
    ASSERT_TRUE(Link(1, 2));
    ASSERT_TRUE(Link(2, 3));
    ASSERT_TRUE(Link(1, 3));
    // Id 42 does not exist and is skipped. Of the three links only 1 to 3 has both ends in the
    // selection. The copies keep their old ids, which is how the copied link still finds its
    // nodes.
    const NodeGraph::Clipboard clip = g.CopySelection({3, 1, 42}, {});
    ASSERT_EQ(clip.nodes.size(), 2u);
    EXPECT_EQ(clip.nodes[0].id, 3u);
    EXPECT_EQ(clip.nodes[1].id, 1u);
    ASSERT_EQ(clip.links.size(), 1u);
    EXPECT_EQ(clip.links[0], (NodeGraph::Link{1, 2, 3, 5}));
    EXPECT_TRUE(g.CopySelection({}, {}).nodes.empty());
}

TEST(NodeGraphTest, PasteMovesTheGroupAndRelinksWithFreshIds) {
    NodeGraph g;
    g.AddNode(MakeNode({}, {A}, {100, 50}));  // node 1, pin 1
    g.AddNode(MakeNode({A}, {}, {300, 80}));  // node 2, pin 2
    ASSERT_TRUE(g.Connect(1, 1, 2, 2));
    NodeGraph::Clipboard clip = g.CopySelection({1, 2}, {});
    g.RemoveNode(1);  // the clipboard holds copies

    // The smallest x and y of the group, here (100, 50), move to the target (10, 10). The shift of
    // (-90, -40) takes the second node from (300, 80) to (210, 40), so the layout is kept.
    const std::vector<uint32_t> ids = g.Paste(clip, {10, 10});
    ASSERT_EQ(ids, (std::vector<uint32_t>{3, 4}));
    const Node* a = g.FindNode(3);
    const Node* b = g.FindNode(4);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->position, (std::array<float, 2>{10, 10}));
    EXPECT_EQ(b->position, (std::array<float, 2>{210, 40}));
    ASSERT_EQ(g.links.size(), 1u);
    // The pasted link has to name the new nodes and pins. The old ids would point at a removed
    // node.
    EXPECT_EQ(g.links[0], (NodeGraph::Link{3, a->outputs[0].id, 4, b->inputs[0].id}));
    EXPECT_EQ(a->outputs[0].id, 3u);

    NodeGraph::Clipboard comments;
    comments.comments.push_back({5, "note", {40, 60}, {10, 10}, {1, 1, 1, 1}});
    comments.comments.push_back({6, "other", {50, 50}, {10, 10}, {1, 1, 1, 1}});
    // Paste returns the ids of new nodes, so pasting comments alone gives an empty list although
    // two comments were added.
    EXPECT_TRUE(g.Paste(comments, {0, 0}).empty());
    ASSERT_EQ(g.comments.size(), 2u);
    EXPECT_EQ(g.comments[0].id, 1u);
    // The corner is taken per axis: x 40 from the first comment and y 50 from the second, so
    // neither comment lands on (0, 0) itself.
    EXPECT_EQ(g.comments[0].position, (std::array<float, 2>{0, 10}));
    EXPECT_EQ(g.comments[1].position, (std::array<float, 2>{10, 0}));
    EXPECT_TRUE(g.Paste(NodeGraph::Clipboard{}, {0, 0}).empty());
}

TEST(NodeGraphTest, CopiesAreIndependent) {
    NodeGraph g;
    g.AddNode(MakeNode({F}, {F}));
    // The id counters are copied with the nodes, so the two graphs number independently
    // afterwards: adding to the copy moves its counter to 3 and leaves the original at 2.
    NodeGraph copy = g;
    copy.nodes[0].name = "changed";
    copy.AddNode(MakeNode({}, {}));
    EXPECT_EQ(g.nodes.size(), 1u);
    EXPECT_TRUE(g.nodes[0].name.empty());
    EXPECT_EQ(g.nextNodeID, 2u);
    EXPECT_EQ(copy.nextNodeID, 3u);
    EXPECT_EQ(FindPinIndex(g.nodes[0].outputs, 2), 0);
    // Pin 1 is the node's input, so searching the outputs for it gives -1. The result is a
    // position in the list, not an id.
    EXPECT_EQ(FindPinIndex(g.nodes[0].outputs, 1), -1);
}

}  // namespace
}  // namespace zorv::editor
