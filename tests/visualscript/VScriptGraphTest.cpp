/*
 * Pins down the data side of a script graph without running it: which names, pins and pin types a
 * node receives from its kind, how ids are handed out, and what Validate reports. Most cases build
 * a small graph through AddNode, attach a value or variable name by node id, then read the result
 * back through the lookup methods. Graphs are local to a test or a table row, so the expected ids
 * count from a fresh graph. The last test covers the value conversions, which need no graph at
 * all.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "visualscript/VScriptGraph.h"

namespace zorv::editor {
namespace {

using K = VScriptNodeKind;

// One expected catalogue entry. The pin lists are ordered, because links elsewhere address a pin
// by its position.
struct KindRow {
    K kind;
    const char* name;
    std::vector<const char*> inputs;
    std::vector<const char*> outputs;
};

// A sample of the catalogue across every shape of node: events, exec, data, literals, not runnable.
TEST(VScriptGraphTest, CatalogueGivesNamesAndPinsInOrder) {
    const KindRow rows[] = {
        {K::OnUpdate, "On Update", {}, {"Exec", "DeltaTime"}},
        {K::OnInput, "On Input", {}, {"Exec"}},
        {K::Branch, "Branch", {"Exec", "Condition"}, {"True", "False"}},
        {K::ForLoop, "For Loop", {"Exec", "Start", "End"}, {"LoopBody", "Completed"}},
        {K::Sequence, "Sequence", {"Exec"}, {"Then 0", "Then 1", "Then 2"}},
        {K::SpawnEntity, "Spawn Entity", {"Exec", "Prefab", "Position"}, {"Exec", "Spawned"}},
        {K::DestroyEntity, "Destroy Entity", {"Exec"}, {}},
        {K::Lerp, "Lerp", {"A", "B", "Alpha"}, {"Result"}},
        {K::And, "AND", {"A", "B"}, {"Result"}},
        {K::Not, "NOT", {"A"}, {"Result"}},
        {K::String, "String", {}, {"Value"}},
        {K::GetEntityComponent, "Get Entity Component", {}, {}},
        {K::SetEntityComponent, "Set Entity Component", {}, {}},
        {static_cast<K>(40), "Script Node", {}, {}},
    };
    for (const KindRow& r : rows) {
        // A new graph per row keeps the rows independent, and since nothing is added after
        // FindNode the reference n stays usable to the end of the iteration.
        VScriptGraph g;
        const uint32_t id = g.AddNode(r.kind, {3, 4});
        const NodeGraph::Node& n = *g.FindNode(id);
        EXPECT_EQ(n.name, r.name);
        // The std::string makes this a comparison of characters, not of pointers.
        EXPECT_EQ(GetNodeKindName(r.kind), std::string(r.name));
        // The counts are asserted first because the loops below index the node's pins by the row's
        // length; a short pin list would otherwise be read past its end.
        ASSERT_EQ(n.inputs.size(), r.inputs.size()) << r.name;
        ASSERT_EQ(n.outputs.size(), r.outputs.size()) << r.name;
        for (size_t i = 0; i < r.inputs.size(); ++i) EXPECT_EQ(n.inputs[i].name, r.inputs[i]);
        for (size_t i = 0; i < r.outputs.size(); ++i) EXPECT_EQ(n.outputs[i].name, r.outputs[i]);
        EXPECT_EQ(n.position, (std::array<float, 2>{3, 4}));
        EXPECT_EQ(g.GetKind(id), r.kind);
    }
    // Kinds 0 to 35 are runnable and the rest of the catalogue is not, so a new runnable kind has
    // to go before that boundary or move it. The second check is a round trip: each display name
    // must be unique, or the lookup would return another kind. int(k) is there because a uint8_t
    // prints as a character.
    for (uint8_t k = 0; k < kVScriptNodeKindCount; ++k) {
        EXPECT_EQ(IsNodeKindRunnable(static_cast<K>(k)), k < 36) << int(k);
        EXPECT_EQ(VisualScriptNodeCatalog::FromDisplayName(GetNodeKindName(static_cast<K>(k))), static_cast<K>(k));
    }
    EXPECT_FALSE(IsNodeKindRunnable(static_cast<K>(40)));
    // The lookup is case-sensitive: "Print Log" is a name, "print log" finds nothing.
    EXPECT_FALSE(VisualScriptNodeCatalog::FromDisplayName("print log"));
}

TEST(VScriptGraphTest, PinTypesFollowTheCatalogue) {
    VScriptGraph g;
    // Checks on spawn come before the next AddNode, which may move the stored nodes and leave this
    // reference dangling.
    const NodeGraph::Node& spawn = *g.FindNode(g.AddNode(K::SpawnEntity, {0, 0}));
    EXPECT_EQ(spawn.inputs[1].type, PinCode(PinType::Any));
    EXPECT_EQ(spawn.inputs[2].type, PinCode(PinType::Vec3));
    EXPECT_EQ(spawn.outputs[1].type, PinCode(PinType::Float)) << "an entity delivered through a Float pin";
    const NodeGraph::Node& branch = *g.FindNode(g.AddNode(K::Branch, {0, 0}));
    EXPECT_EQ(branch.inputs[1].type, PinCode(PinType::Bool));
    EXPECT_EQ(branch.outputs[0].type, PinCode(PinType::Any));
}

// Nodes and pins are numbered by separate counters, both from 1. Within a node the inputs take
// their ids before the outputs: Branch uses pins 1 and 2, then 3 and 4, so the only two outputs of
// On Update start at 5 while its node id is just 2.
TEST(VScriptGraphTest, PinIdsAreConsecutiveAcrossNodes) {
    VScriptGraph g;
    EXPECT_EQ(g.AddNode(K::Branch, {0, 0}), 1u);
    const NodeGraph::Node& b = g.nodes[0];
    EXPECT_EQ(b.inputs[0].id, 1u);
    EXPECT_EQ(b.inputs[1].id, 2u);
    EXPECT_EQ(b.outputs[0].id, 3u);
    EXPECT_EQ(b.outputs[1].id, 4u);
    EXPECT_EQ(g.AddNode(K::OnUpdate, {0, 0}), 2u);
    EXPECT_EQ(g.nodes[1].outputs[0].id, 5u);
    // An id that is not in the graph reads as Float, so GetKind alone cannot tell a missing node
    // from a real Float node.
    EXPECT_EQ(g.GetKind(99), K::Float);
}

TEST(VScriptGraphTest, ValuesAndVariableNames) {
    VScriptGraph g;
    const uint32_t n = g.AddNode(K::Float, {0, 0});
    // A new literal node stores no value, which is distinct from storing zero.
    EXPECT_FALSE(g.GetValue(n).has_value());
    g.SetValue(n, 2.5f);
    // The value's type is not checked against the node's kind: a Float node accepts a string, and
    // the later call replaces the 2.5.
    g.SetValue(n, std::string("x"));
    EXPECT_EQ(std::get<std::string>(*g.GetValue(n)), "x");
    EXPECT_EQ(g.GetVariableName(n), "");
    g.SetVariableName(n, "Speed");
    EXPECT_EQ(g.GetVariableName(n), "Speed");
    // Copies are independent, names included; a graph sharing its name table would show "Other" in
    // g as well.
    VScriptGraph copy = g;
    copy.SetVariableName(n, "Other");
    EXPECT_EQ(g.GetVariableName(n), "Speed");
}

TEST(VScriptGraphTest, ValidationMessages) {
    using Build = void (*)(VScriptGraph&);
    // Captureless lambdas convert to this plain function pointer, so each row can carry its own
    // builder.
    struct Row {
        const char* name;
        Build build;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {"empty", [](VScriptGraph&) {}, {}},
        {"not runnable", [](VScriptGraph& g) {
             g.AddNode(K::GetEntityComponent, {0, 0});
             // The event node keeps the "No event node" message out, leaving one message to test.
             g.AddNode(K::OnUpdate, {0, 0});
         }, {"Get Entity Component nodes cannot run (remove it)"}},
        {"input without action", [](VScriptGraph& g) { g.SetValue(g.AddNode(K::OnInput, {0, 0}), 3.0f); },
         {"On Input has no action name"}},
        {"input with action", [](VScriptGraph& g) { g.SetValue(g.AddNode(K::OnInput, {0, 0}), std::string("Jump")); }, {}},
        {"variables without names", [](VScriptGraph& g) {
             // Three variable nodes follow, of which only the middle one is named. The two
             // expected messages also show that they come in node order.
             g.AddNode(K::OnCreate, {0, 0});
             g.AddNode(K::SetVariable, {0, 0});
             g.SetVariableName(g.AddNode(K::GetVariable, {0, 0}), "ok");
             g.AddNode(K::GetVariable, {0, 0});
         }, {"Set Variable has no variable name", "Get Variable has no variable name"}},
        {"no event", [](VScriptGraph& g) { g.AddNode(K::Add, {0, 0}); }, {"No event node: nothing will ever run"}},
        {"unknown kind, no event", [](VScriptGraph& g) { g.AddNode(static_cast<K>(40), {0, 0}); },
         {"Script Node nodes cannot run (remove it)", "No event node: nothing will ever run"}},
    };
    for (const Row& r : rows) {
        VScriptGraph g;
        r.build(g);
        // Comparing whole vectors makes an additional, missing or reordered message fail the row.
        EXPECT_EQ(g.Validate(), r.messages) << r.name;
    }
}

// Conversions never parse or guess: a value of an unsuitable type becomes false, 0 or the zero
// vector. NaN is true because it does not compare equal to 0, while -0.0 does and is false.
TEST(VScriptValueTest, Conversions) {
    EXPECT_TRUE(VScriptValueToBool(std::nanf("")));
    EXPECT_FALSE(VScriptValueToBool(0.0f));
    EXPECT_FALSE(VScriptValueToBool(-0.0f));
    EXPECT_FALSE(VScriptValueToBool(std::string("true")));
    EXPECT_FALSE(VScriptValueToBool(glm::vec3(1.0f)));
    EXPECT_TRUE(VScriptValueToBool(true));
    EXPECT_EQ(VScriptValueToFloat(std::string("3")), 0.0f);
    // A bool counts as 1 here, yet turns into a zero vector below; only a float is spread over all
    // three components.
    EXPECT_EQ(VScriptValueToFloat(true), 1.0f);
    EXPECT_EQ(VScriptValueToFloat(EntityID(3, 1)), 0.0f);
    EXPECT_EQ(VScriptValueToVec3(2.5f), glm::vec3(2.5f));
    EXPECT_EQ(VScriptValueToVec3(true), glm::vec3(0.0f));
    EXPECT_EQ(VScriptValueToVec3(glm::vec3(1, 2, 3)), glm::vec3(1, 2, 3));
    // A default-constructed variant holds its first alternative, value-initialised, hence the
    // float 0.
    EXPECT_EQ(VScriptValue().index(), 0u);
    EXPECT_EQ(std::get<float>(VScriptValue()), 0.0f);
}

}  // namespace
}  // namespace zorv::editor
