/*
 * Checks how a material graph builds nodes from their kinds, accepts or refuses links, folds
 * constants into material parameters and comes back from snapshots. The folding tests add nodes,
 * give Constants a value, connect pins found by name, then compare what EvaluateConstants or
 * EvaluatePinConstant returns. The Graph fixture keeps the graph together with the id of its
 * Output node, so a test that swaps the graph must renew that id too.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/graphs/material/MaterialGraph.h"
#include "editor/graphs/material/MaterialGraphEditCommand.h"

namespace zorv::editor {
namespace {

using K = MaterialNodeKind;
using Vec4 = std::array<float, 4>;

// The node must exist, since FindNode's result is used unchecked. An unknown name records a
// failure without stopping the test and gives 0, which matches no pin because numbering starts at
// 1.
uint32_t In(const MaterialGraph& g, uint32_t node, const std::string& name) {
    for (const GraphPin& p : g.FindNode(node)->inputs)
        if (p.name == name) return p.id;
    ADD_FAILURE() << "no input " << name;
    return 0;
}
uint32_t Out(const MaterialGraph& g, uint32_t node, size_t index = 0) { return g.FindNode(node)->outputs.at(index).id; }

// A graph with its Output node and helpers that name pins by name.
struct Graph : ::testing::Test {
    // Must stay above output, whose initializer already adds a node to it.
    MaterialGraph g;
    uint32_t output = g.AddNode(K::Output, 0, 0);
    uint32_t Constant(Vec4 v) {
        const uint32_t id = g.AddNode(K::Constant, 0, 0);
        MaterialNodeData d;
        d.value = v;
        g.SetNodeData(id, d);
        return id;
    }
    bool Link(uint32_t from, uint32_t to, const std::string& pin, size_t fromIndex = 0) {
        return g.Connect(from, Out(g, from, fromIndex), to, In(g, to, pin));
    }
    Vec4 Fold(uint32_t node, const std::string& pin) { return g.EvaluatePinConstant(node, In(g, node, pin)); }
};

TEST(MaterialNodeKinds, NamesPinsAndParsingFollowTheKindTable) {
    struct Case {
        K kind;
        const char* name;
        std::vector<std::string> inputs, outputs;
    };
    const std::vector<Case> cases = {
        {K::Constant, "Constant", {}, {"Value"}},
        {K::Texture, "Texture", {"UV"}, {"Color", "Alpha"}},
        {K::Lerp, "Lerp", {"A", "B", "Alpha"}, {"Result"}},
        {K::Time, "Time", {}, {"Time", "Sine", "Cosine"}},
        {K::Fresnel, "Fresnel", {"Power"}, {"Result"}},
        {K::FunctionCall, "FunctionCall", {}, {}},
    };
    for (const Case& c : cases) {
        MaterialGraph g;
        const uint32_t id = g.AddNode(c.kind, 3, 4);
        const GraphNode* n = g.FindNode(id);
        std::vector<std::string> in, out;
        for (const GraphPin& p : n->inputs) in.push_back(p.name);
        for (const GraphPin& p : n->outputs) out.push_back(p.name);
        EXPECT_EQ(in, c.inputs) << c.name;
        EXPECT_EQ(out, c.outputs) << c.name;
        // Kinds from FunctionInput onward start with an empty node name, earlier ones with the
        // kind's name, so this check rests on the enum's order.
        EXPECT_EQ(n->name, c.kind >= K::FunctionInput ? "" : c.name);
        EXPECT_STREQ(MaterialNodeKindName(c.kind), c.name);
        // Starts as Output, a kind absent from the table, so a parse that returned true without
        // writing its result would be caught.
        K parsed = K::Output;
        EXPECT_TRUE(ParseMaterialNodeKind(c.name, parsed));
        EXPECT_EQ(parsed, c.kind);
    }
    K k = K::Add;
    EXPECT_FALSE(ParseMaterialNodeKind("texture", k)) << "case-sensitive";
    EXPECT_EQ(k, K::Add);
    EXPECT_STREQ(MaterialNodeKindName(static_cast<K>(200)), "Constant");
    MaterialGraph g;
    // A kind outside the table gives a node without inputs or name. It uses up no pin number
    // either, so the Output node added below still has its first pin numbered 1.
    const uint32_t odd = g.AddNode(static_cast<K>(200), 0, 0);
    EXPECT_TRUE(g.FindNode(odd)->inputs.empty() && g.FindNode(odd)->name.empty());
    EXPECT_EQ(g.GetNodeKind(999), K::Constant) << "an id without an entry";
    const uint32_t out = g.AddNode(K::Output, 0, 0);
    ASSERT_EQ(g.FindNode(out)->inputs.size(), 17u);
    EXPECT_EQ(g.FindNode(out)->inputs[16].name, "ORM");
    EXPECT_EQ(g.FindNode(out)->inputs[0].id, 1u) << "pins numbered after the node that came before (none)";
}

TEST(MaterialPinRule, EveryMaterialTypePairLinksAndConnectStillRefusesBadLinks) {
    MaterialGraph g;
    const uint8_t types[] = {0, 1, 2, 5};
    for (uint8_t from : types)
        for (uint8_t to : types) EXPECT_TRUE(g.CanConnect(from, to)) << int(from) << "->" << int(to);
    EXPECT_FALSE(g.CanConnect(3, 0)) << "Bool is no material type";
    const uint32_t out = g.AddNode(K::Output, 0, 0);
    const uint32_t tex = g.AddNode(K::Texture, 0, 0);
    const uint32_t add = g.AddNode(K::Add, 0, 0);
    EXPECT_TRUE(g.Connect(tex, Out(g, tex), out, In(g, out, "Metallic"))) << "a colour feeds a number";
    EXPECT_FALSE(g.Connect(tex, Out(g, tex), out, In(g, out, "Metallic"))) << "the identical link";
    // This link runs from add to tex, which is what makes the tex to add link below close a loop.
    EXPECT_TRUE(g.Connect(add, Out(g, add), tex, In(g, tex, "UV")));
    EXPECT_FALSE(g.Connect(tex, Out(g, tex), add, In(g, add, "A"))) << "closes a cycle";
    EXPECT_FALSE(g.Connect(add, Out(g, add), add, In(g, add, "B"))) << "one node";
    EXPECT_FALSE(g.Connect(add, 999, out, In(g, out, "AO")));
}

TEST_F(Graph, FoldingFollowsEachKindAndTheUnlinkedDefaults) {
    const Vec4 c = {0.2f, 0.4f, 0.6f, 1.0f};
    const uint32_t k = Constant(c);
    // One Constant feeds two inputs of different width: Metallic takes the first component, 0.2,
    // and Emissive the first three. Inputs left open keep their defaults, such as roughness 0.5.
    ASSERT_TRUE(Link(k, output, "Metallic"));
    ASSERT_TRUE(Link(k, output, "Emissive"));
    MaterialParamsComponent p = g.EvaluateConstants();
    EXPECT_FLOAT_EQ(p.metallic, 0.2f);
    EXPECT_EQ(p.emissive, glm::vec3(0.2f, 0.4f, 0.6f));
    EXPECT_FLOAT_EQ(p.roughness, 0.5f);
    EXPECT_FLOAT_EQ(p.ior, 1.5f);
    EXPECT_FLOAT_EQ(p.ao, 1.0f);
    EXPECT_EQ(p.baseColor, glm::vec4(1.0f));

    struct Case {
        K kind;
        std::vector<std::pair<std::string, Vec4>> inputs;  // linked to Constants
        Vec4 want;
    };
    const Vec4 half = {0.5f, 0.5f, 0.5f, 1.0f};
    // Multiply works per component: half times {2, 4, 0, 1} is {1, 2, 0, 1}. Lerp reads only the
    // first component of Alpha, so {0.25, 9, 9, 9} between 0 and 1 gives 0.25 in all four and the
    // nines leave no trace.
    const std::vector<Case> cases = {
        {K::Multiply, {{"A", half}}, half},                                   // open B counts as 1
        {K::Add, {{"A", half}}, half},                                        // open B adds 0
        {K::Add, {{"A", half}, {"B", half}}, {1, 1, 1, 2}},
        {K::Multiply, {{"A", half}, {"B", {2, 4, 0, 1}}}, {1, 2, 0, 1}},
        {K::Lerp, {{"A", {0, 0, 0, 0}}, {"B", {1, 1, 1, 1}}}, {0.5f, 0.5f, 0.5f, 0.5f}},  // open Alpha is 0.5
        {K::Lerp, {{"A", {0, 0, 0, 0}}, {"B", {1, 1, 1, 1}}, {"Alpha", {0.25f, 9, 9, 9}}}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {K::Texture, {}, half},
        {K::WorldNormal, {}, {0, 1, 0, 0}},
        {K::Fresnel, {}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {K::Time, {}, {0, 0, 0, 0}},
        {K::FunctionCall, {}, {0, 0, 0, 0}},
    };
    for (const Case& test : cases) {
        MaterialGraph fresh;
        // Assigning an empty graph drops the former case's nodes and links. The Output is then
        // added anew, because Link and Fold rely on a valid stored id.
        g = fresh;
        output = g.AddNode(K::Output, 0, 0);
        const uint32_t node = g.AddNode(test.kind, 0, 0);
        for (const auto& [pin, value] : test.inputs) ASSERT_TRUE(Link(Constant(value), node, pin));
        if (test.kind == K::Time || test.kind == K::FunctionCall) {
            // No output to link from: the fold of a missing link source.
            EXPECT_EQ(Fold(output, "Metallic"), (Vec4{0, 0, 0, 0}));
            continue;
        }
        ASSERT_TRUE(Link(node, output, "BaseColor", test.kind == K::Texture ? 1 : 0));  // a Texture's Alpha folds as Color
        const Vec4 got = Fold(output, "BaseColor");
        for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], test.want[i]) << MaterialNodeKindName(test.kind) << " " << i;
    }
}

TEST_F(Graph, TheEarlierOfTwoLinksIntoOnePinDecidesAndAGraphWithoutOutputGivesDefaults) {
    const uint32_t first = Constant({0.1f, 0.1f, 0.1f, 1});
    const uint32_t second = Constant({0.9f, 0.9f, 0.9f, 1});
    ASSERT_TRUE(Link(first, output, "Roughness"));
    // A second link into a taken input is accepted; it neither fails nor replaces the first.
    ASSERT_TRUE(Link(second, output, "Roughness"));
    EXPECT_FLOAT_EQ(g.EvaluateConstants().roughness, 0.1f);
    EXPECT_EQ(g.FindLinkInto(output, In(g, output, "Roughness"))->fromNode, first);
    // Removing the node takes its link with it, which leaves the second link as the only one into
    // Roughness.
    g.RemoveNode(first);
    EXPECT_FLOAT_EQ(g.EvaluateConstants().roughness, 0.9f) << "the later link takes over";
    // The second Constant and its 0.9 still exist, but without an Output node nothing reaches the
    // parameters, so roughness goes back to 0.5.
    g.RemoveNode(output);
    const MaterialParamsComponent p = g.EvaluateConstants();
    EXPECT_FLOAT_EQ(p.roughness, 0.5f);
    EXPECT_EQ(p.baseColor, glm::vec4(1.0f));
    EXPECT_EQ(g.EvaluatePinConstant(output, 1), (Vec4{0, 0, 0, 0})) << "a node that is gone";
}

TEST(MaterialGraphDefault, ANewMaterialIsAWhiteConstantIntoBaseColor) {
    MaterialGraph g;
    g.CreateDefault();
    ASSERT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(g.GetNodeKind(g.nodes[0].id), K::Output);
    EXPECT_EQ(g.nodes[0].position, (std::array<float, 2>{400, 200}));
    EXPECT_EQ(g.GetNodeKind(g.nodes[1].id), K::Constant);
    ASSERT_EQ(g.links.size(), 1u);
    // An open BaseColor also folds to white, so the colour check below would pass without a link.
    // This line shows that the link really ends at the Output's first input.
    EXPECT_EQ(g.links[0].toPin, g.nodes[0].inputs[0].id);
    const MaterialParamsComponent p = g.EvaluateConstants();
    const MaterialParamsComponent defaults{};
    EXPECT_EQ(p.baseColor, glm::vec4(1.0f));
    EXPECT_EQ(p.metallic, defaults.metallic);
    EXPECT_EQ(p.roughness, defaults.roughness);
    EXPECT_EQ(p.uvScale, defaults.uvScale);
}

// A wide lattice of shared Adds folds and compiles without re-walking every path.
TEST_F(Graph, SharedBranchesAreFoldedOnce) {
    // Both inputs of an Add come from the node before it, so the value doubles at each of the 60
    // levels: 1e-6, 2e-6, 4e-6, up to about 1.15e12. Visiting the paths one by one would take some
    // 2^60 steps and the test would not finish in practice.
    uint32_t prev = Constant({1e-6f, 0, 0, 0});
    for (int i = 0; i < 60; ++i) {
        const uint32_t add = g.AddNode(K::Add, 0, 0);
        ASSERT_TRUE(Link(prev, add, "A"));
        ASSERT_TRUE(Link(prev, add, "B"));
        prev = add;
    }
    ASSERT_TRUE(Link(prev, output, "Metallic"));
    EXPECT_GT(g.EvaluateConstants().metallic, 1e6f) << "2^60 times the constant";
    const MaterialCompileResult r = g.CompileMaterial();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
}

TEST_F(Graph, SnapshotsAndEditCommandsBringBackNodesLinksKindsDataAndIds) {
    const uint32_t k = Constant({0.3f, 0.3f, 0.3f, 1});
    ASSERT_TRUE(Link(k, output, "BaseColor"));
    const MaterialGraphState before = g.CaptureState();
    g.RemoveNode(k);
    const uint32_t reused = g.AddNode(K::Time, 0, 0);
    // The graph is already in its edited state here. The command receives the states from both
    // sides of the edit, and Undo and Execute switch between them.
    MaterialGraphEditCommand command(g, "Delete Node", before, g.CaptureState());
    EXPECT_EQ(command.GetName(), "Delete Node");
    command.Undo();
    ASSERT_NE(g.FindNode(k), nullptr);
    EXPECT_EQ(g.GetNodeKind(k), K::Constant);
    EXPECT_FLOAT_EQ(g.GetNodeData(k).value[0], 0.3f);
    EXPECT_EQ(g.links.size(), 1u);
    EXPECT_EQ(g.FindNode(reused), nullptr);
    // The id counter is part of the restored state. This Add now sits on the id the Time node had,
    // so Execute has to replace it, as the check for Time below shows.
    EXPECT_EQ(g.AddNode(K::Add, 0, 0), reused) << "the undone node's id is free again";
    command.Execute();
    EXPECT_EQ(g.FindNode(k), nullptr);
    EXPECT_EQ(g.GetNodeKind(reused), K::Time);
    EXPECT_TRUE(g.links.empty());
}

}  // namespace
}  // namespace zorv::editor
