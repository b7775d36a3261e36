// The graph a new blueprint starts with: On Create drives Print Log, whose
// message is a string literal; the graph is valid as it stands.

#include <gtest/gtest.h>

#include <string>

#include "visualscript/StarterScriptGraph.h"

namespace zorv::editor {
namespace {

using K = VScriptNodeKind;

TEST(StarterScriptGraph, OnCreateRunsPrintLogWithAStringMessage) {
    const std::unique_ptr<VScriptGraph> graph = MakeStarterScriptGraph();
    ASSERT_NE(graph, nullptr);
    // Rows stand in the order the graph creates its nodes: row i is compared with graph->nodes[i],
    // so reordering the builder breaks this even if the picture looks the same.
    const struct {
        K kind;
        const char* name;
        std::array<float, 2> position;
    } expected[] = {
        {K::OnCreate, "On Create", {50.0f, 50.0f}},
        {K::PrintLog, "Print Log", {300.0f, 50.0f}},
        {K::String, "String", {80.0f, 160.0f}},
    };
    // Fatal on purpose: the loop and the references a, b and c below index nodes 0 to 2.
    ASSERT_EQ(graph->nodes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(graph->GetKind(graph->nodes[i].id), expected[i].kind);
        EXPECT_EQ(graph->nodes[i].name, expected[i].name);
        EXPECT_EQ(graph->nodes[i].position, expected[i].position);
    }
    const NodeGraph::Node& a = graph->nodes[0];
    const NodeGraph::Node& b = graph->nodes[1];
    const NodeGraph::Node& c = graph->nodes[2];
    ASSERT_EQ(b.inputs.size(), 2u);
    EXPECT_EQ(b.inputs[0].name, "Exec");
    EXPECT_EQ(b.inputs[1].name, "Message");
    // A link reads source node, output pin, target node, input pin. Vector equality also fixes the
    // order, exec link first, and rules out a third link.
    const std::vector<NodeGraph::Link> links = {{a.id, a.outputs[0].id, b.id, b.inputs[0].id},
                                                {c.id, c.outputs[0].id, b.id, b.inputs[1].id}};
    EXPECT_EQ(graph->links, links) << "Print Log's own output is left free";
    EXPECT_EQ(graph->UpstreamNode(b.id, 0), a.id);
    // The second argument is the input's position on the node, not its pin id.
    EXPECT_EQ(graph->UpstreamNode(b.id, 1), c.id);

    const VScriptValue* value = graph->FindValue(c.id);
    ASSERT_NE(value, nullptr);
    // Checked before std::get, which throws when the variant holds another alternative.
    ASSERT_EQ(value->index(), 4u) << "a string";
    EXPECT_EQ(std::get<std::string>(*value), "Hello from a blueprint");
    EXPECT_EQ(std::get<std::string>(*value).size(), 22u);
    EXPECT_TRUE(graph->Validate().empty());
    // The qualified call reaches the base class check, which yields a single truth value instead
    // of messages.
    EXPECT_TRUE(graph->NodeGraph::Validate());
}

}  // namespace
}  // namespace zorv::editor
