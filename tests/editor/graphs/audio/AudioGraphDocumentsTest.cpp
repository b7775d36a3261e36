// The sound cue and SynthSounds editors' documents: new, read and written as
// the audio engine's JSON, refusals that keep what was shown, and the node colours.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/graphs/audio/SoundCueEditor.h"
#include "editor/graphs/audio/SynthSoundsEditor.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// Both documents answer the same questions; the cases run against each.
template <class Editor>
class AudioGraphDocument : public ::testing::Test {};

// The traits hand the typed tests what differs between the two editors: the editor class, the type
// string it writes and a graph with a loop in that editor's own link format. A test that needs
// another such difference gets it as a further member in both structs.
struct CueTraits {
    using Editor = SoundCueEditor;
    static constexpr const char* kType = "soundCue";
    // The smallest loop there is: node 1 lists itself as its child.
    static json Looped() { return json::parse(R"({"outputID":1,"nodes":[{"id":1,"type":0,"children":[{"id":1}]}]})"); }
};
struct SynthTraits {
    using Editor = SynthSoundsEditor;
    static constexpr const char* kType = "synthSounds";
    // The same loop of one node, here made through the node's "inA" input instead of a child list.
    static json Looped() { return json::parse(R"({"outputID":1,"nodes":[{"id":1,"type":8,"inA":1}]})"); }
};
using Kinds = ::testing::Types<CueTraits, SynthTraits>;
TYPED_TEST_SUITE(AudioGraphDocument, Kinds);

TYPED_TEST(AudioGraphDocument, NewDocumentsAreTheDefaultGraphWrittenWithTheirType) {
    typename TypeParam::Editor editor;
    EXPECT_EQ(editor.Serialize(), json::object());  // nothing yet: an empty object, never a failure
    // Selected before the document exists, so the 0 expected below shows that NewDocument clears
    // an earlier selection. Node id 0 means no node, both here and for LoopNode.
    editor.SelectNode(2);
    editor.NewDocument();
    ASSERT_NE(editor.Document(), nullptr);
    EXPECT_EQ(editor.SelectedNode(), 0u);
    const json written = editor.Serialize();
    EXPECT_EQ(written["type"], TypeParam::kType);
    EXPECT_EQ(written["outputID"], 1);
    // The default graph has two nodes, and the next free id is 3.
    EXPECT_EQ(written["nextID"], 3);
    ASSERT_EQ(written["nodes"].size(), 2u);
    EXPECT_EQ(editor.LoopNode(), 0u);
}

TYPED_TEST(AudioGraphDocument, ReadingReplacesTheGraphAndSelectionOrRefusesAndKeepsBoth) {
    struct Case {
        const char* name;
        json document;
        bool accepted;
        size_t nodes;  // after the read
    };
    json many = json::object();
    many["nodes"] = json::array();
    // The loop includes kMaxNodes itself, so it adds kMaxNodes + 1 nodes, one over the limit. Ids
    // start at 1 because 0 stands for no node.
    for (size_t i = 0; i <= TypeParam::Editor::kMaxNodes; ++i) many["nodes"].push_back({{"id", i + 1}});
    const Case cases[] = {
        {"an empty object is the empty graph", json::object(), true, 0},
        {"a graph with node 2 again", json::parse(R"({"nodes":[{"id":2,"type":0}],"nextID":3})"), true, 1},
        {"an array root", json::array(), false, 2},
        {"a number root", json(3), false, 2},
        {"an id of the wrong type", json::parse(R"({"nodes":[{"id":"two"}]})"), false, 2},
        {"an output id of the wrong type", json::parse(R"({"outputID":[1]})"), false, 2},
        {"more nodes than a person draws", many, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor for each case starts from the two-node default graph with node 2
        // selected. That is why refused rows expect 2 nodes: a refusal must leave this graph in
        // place.
        typename TypeParam::Editor editor;
        editor.NewDocument();
        editor.SelectNode(2);
        std::string why;
        EXPECT_EQ(editor.Deserialize(c.document, why), c.accepted);
        // The reason is filled exactly when the document is refused.
        EXPECT_EQ(why.empty(), c.accepted) << why;
        ASSERT_NE(editor.Document(), nullptr);
        EXPECT_EQ(editor.Document()->nodes.size(), c.nodes);
        // Accepted: nothing selected, even where the new graph has a node 2. Refused: as it was.
        EXPECT_EQ(editor.SelectedNode(), c.accepted ? 0u : 2u);
        // Picks out the empty object row: keys missing from the document read as no output node
        // (0) and a next id of 1.
        if (c.accepted && c.nodes == 0) {
            EXPECT_EQ(editor.Document()->outputId, 0u);
            EXPECT_EQ(editor.Document()->nextId, 1u);
        }
    }
}

TYPED_TEST(AudioGraphDocument, ALoopedGraphIsShownAndItsLoopNamed) {
    typename TypeParam::Editor editor;
    std::string why;
    ASSERT_TRUE(editor.Deserialize(TypeParam::Looped(), why)) << why;
    // A loop is no reason to refuse a document. It is read, and LoopNode reports a node on it.
    EXPECT_EQ(editor.LoopNode(), 1u);
    // Written back unchanged: the editor keeps what the author made.
    typename TypeParam::Editor again;
    // The first editor's output is read by a second one and written again. Equal results show that
    // a write and read round trip loses nothing the editor holds.
    ASSERT_TRUE(again.Deserialize(editor.Serialize(), why));
    EXPECT_EQ(again.Serialize(), editor.Serialize());
}

TEST(SoundCueEditorDocument, ACueWithMoreLinksThanTheCanvasDrawsIsRefused) {
    struct Case {
        size_t links;
        bool accepted;
    };
    // Both sides of the limit: exactly kMaxLinks is accepted, one more is refused.
    for (const Case& c : {Case{SoundCueEditor::kMaxLinks, true}, Case{SoundCueEditor::kMaxLinks + 1, false}}) {
        json document = json::parse(R"({"outputID": 1, "nodes": [{"id": 1, "type": 3}]})");
        json& children = document["nodes"][0]["children"] = json::array();
        // Every link leads from node 1 back to itself. Repeated and looping links are accepted in
        // the first case, so the number of links alone decides the second.
        for (size_t i = 0; i < c.links; ++i) children.push_back({{"id", 1}, {"w", 1}});
        SoundCueEditor editor;
        editor.NewDocument();
        std::string why;
        EXPECT_EQ(editor.Deserialize(document, why), c.accepted) << c.links;
        // The accepted cue has its single node, while after a refusal the two nodes from
        // NewDocument remain.
        EXPECT_EQ(editor.Document()->nodes.size(), c.accepted ? 1u : 2u);
    }
}

TEST(SynthSoundsNodeColour, EveryKindHasItsColourAndOthersAreGrey) {
    struct Case {
        uint8_t kind;
        std::array<float, 4> colour;
    };
    // Kinds 7 and 8 share a colour. Kinds 10 and 255 fall outside the coloured range 0 to 9 and
    // get the same plain grey.
    const Case cases[] = {
        {0, {0.45f, 0.55f, 0.85f, 1.0f}}, {1, {0.3f, 0.55f, 0.3f, 1.0f}},  {2, {0.3f, 0.5f, 0.4f, 1.0f}},
        {3, {0.3f, 0.45f, 0.5f, 1.0f}},   {4, {0.55f, 0.45f, 0.3f, 1.0f}}, {5, {0.55f, 0.3f, 0.3f, 1.0f}},
        {6, {0.45f, 0.4f, 0.55f, 1.0f}},  {7, {0.4f, 0.5f, 0.55f, 1.0f}},  {8, {0.4f, 0.5f, 0.55f, 1.0f}},
        {9, {0.3f, 0.3f, 0.4f, 1.0f}},    {10, {0.3f, 0.3f, 0.3f, 1.0f}},  {255, {0.3f, 0.3f, 0.3f, 1.0f}},
    };
    // The arrays are compared exactly, with no tolerance, so a changed shade must be changed here
    // too. The int cast prints the kind as a number, since a uint8_t would print as a character.
    for (const Case& c : cases) EXPECT_EQ(SynthSoundsNodeColour(c.kind), c.colour) << int(c.kind);
}

}  // namespace
}  // namespace zorv::editor
