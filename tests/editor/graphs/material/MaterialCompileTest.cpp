/*
 * Checks how a material graph is reduced to a fixed set of texture slots and parameters, and which
 * error each inexpressible graph yields. A small helper builds every graph around one Output node
 * and links pins by name; CompileMaterial then returns errors, textures and parameters together. A
 * table compares the three parts for many small graphs, and two further tests cover a missing
 * Output and the depth limit. Errors do not stop a compile, so the tables also state what the
 * remaining fields hold after one.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/graphs/material/MaterialGraph.h"

namespace zorv::editor {
namespace {

using K = MaterialNodeKind;

// Shared tail of the messages, with its leading space. The cases wrap the first part in
// std::string because two C strings cannot be joined with a plus.
constexpr const char* kShader = " needs per-material shaders, which the engine does not compile";

// Builds graphs by pin names on top of one Output node.
struct Builder {
    // Must stay declared above out, whose initializer adds a node to it: members are initialized
    // in the order they are declared.
    MaterialGraph g;
    uint32_t out = g.AddNode(K::Output, 0, 0);
    uint32_t Pin(uint32_t node, const std::string& name, bool input) const {
        const GraphNode* n = g.FindNode(node);
        for (const GraphPin& p : input ? n->inputs : n->outputs)
            if (p.name == name) return p.id;
        // ADD_FAILURE marks the test as failed but does not leave the function, so a value still
        // has to be returned.
        ADD_FAILURE() << "no pin " << name;
        return 0;
    }
    void Link(uint32_t from, const std::string& fromPin, uint32_t to, const std::string& toPin) {
        // A failed ASSERT returns from the current function, which must therefore return void. It
        // ends Link but not the test that called it, so later steps still run on the incomplete
        // graph.
        ASSERT_TRUE(g.Connect(from, Pin(from, fromPin, false), to, Pin(to, toPin, true))) << fromPin << " -> " << toPin;
    }
    uint32_t Texture(const std::string& file, std::array<float, 2> tiling = {1, 1}) {
        const uint32_t id = g.AddNode(K::Texture, 0, 0);
        MaterialNodeData d;
        d.texture = file;
        d.tiling = tiling;
        g.SetNodeData(id, d);
        return id;
    }
    uint32_t Constant(std::array<float, 4> v) {
        const uint32_t id = g.AddNode(K::Constant, 0, 0);
        MaterialNodeData d;
        d.value = v;
        g.SetNodeData(id, d);
        return id;
    }
};

struct Case {
    const char* name;
    std::function<void(Builder&)> build;
    std::vector<std::string> errors;
    // One file name per slot, empty where the slot has no texture. The cases show BaseColor at
    // index 0, Normal at 1, ORM at 2 and AO at 4.
    std::array<std::string, kMaterialSlotCount> textures;
    std::array<float, 4> baseColor{1, 1, 1, 1};
    std::array<float, 2> uvScale{1, 1};
};

TEST(MaterialCompile, GraphsMapOntoTheFixedDescriptionOrNameWhatTheyCannotExpress) {
    const std::vector<Case> cases = {
        {"new material", [](Builder& b) { b.Link(b.Constant({1, 1, 1, 1}), "Value", b.out, "BaseColor"); }, {}, {}},
        {"texture with tiling",
         [](Builder& b) { b.Link(b.Texture("a.png", {2, 2}), "Color", b.out, "BaseColor"); },
         {},
         {"a.png"},
         {1, 1, 1, 1},
         {2, 2}},
        {"tinted texture",
         [](Builder& b) {
             const uint32_t m = b.g.AddNode(K::Multiply, 0, 0);
             b.Link(b.Texture("a.png"), "Color", m, "A");
             b.Link(b.Constant({0.5f, 0.5f, 0.5f, 1}), "Value", m, "B");
             b.Link(m, "Result", b.out, "BaseColor");
         },
         {},
         {"a.png"},
         {0.5f, 0.5f, 0.5f, 1}},
        {"two textures multiplied",
         [](Builder& b) {
             // Each texture counts as 0.5 grey with alpha 1 when folded, so the product is 0.5 x
             // 0.5 = 0.25 with alpha 1. The error leaves the texture slots empty.
             const uint32_t m = b.g.AddNode(K::Multiply, 0, 0);
             b.Link(b.Texture("a.png"), "Color", m, "A");
             b.Link(b.Texture("b.png"), "Color", m, "B");
             b.Link(m, "Result", b.out, "BaseColor");
         },
         {std::string("BaseColor: multiplying two textures") + kShader},
         {},
         {0.25f, 0.25f, 0.25f, 1}},  // an error pin keeps its folded constant (two grey stand-ins)
        {"alpha into a number",
         [](Builder& b) { b.Link(b.Texture("a.png"), "Alpha", b.out, "Metallic"); },
         {"Metallic: a texture's Alpha output cannot drive a pin; use Color"},
         {}},
        {"texture into a number",
         [](Builder& b) { b.Link(b.Texture("a.png"), "Color", b.out, "Roughness"); },
         {"Roughness takes a number, not a texture (pack metallic / roughness into a texture on the ORM pin)"},
         {}},
        {"constant into normal",
         [](Builder& b) { b.Link(b.Constant({0, 0, 1, 1}), "Value", b.out, "Normal"); },
         {"Normal takes a texture"},
         {}},
        {"tilings differ: the last textured pin decides",
         [](Builder& b) {
             // BaseColor is handled first and sets the tiling to 2 x 2, which the message quotes.
             // Normal then differs and gets the error, yet both files keep their slots and uvScale
             // ends as Normal's 1 x 1, the default this case leaves in place.
             b.Link(b.Texture("a.png", {2, 2}), "Color", b.out, "BaseColor");
             b.Link(b.Texture("n.png", {1, 1}), "Color", b.out, "Normal");
         },
         {"Normal: every texture in a material shares one tiling (2.000000 x 2.000000)"},
         {"a.png", "n.png"}},
        {"texture without a file",
         [](Builder& b) { b.Link(b.Texture(""), "Color", b.out, "BaseColor"); },
         {std::string("BaseColor: a Texture node has no texture file") + kShader},
         {},
         {0.5f, 0.5f, 0.5f, 1}},
        {"function call",
         [](Builder& b) {
             // Function nodes get their pins from the function they call; give this one an output.
             const uint32_t id = b.g.AddNode(K::FunctionCall, 0, 0);
             // Taking the id from nextPinID and advancing it keeps the pin's id distinct from
             // those the graph hands out later.
             b.g.FindNode(id)->outputs.push_back({b.g.nextPinID++, "Out", 1, PinCode(PinType::Any)});
             b.Link(id, "Out", b.out, "BaseColor");
         },
         {std::string("BaseColor: material functions") + kShader},
         {},
         {0, 0, 0, 0}},
        {"TexCoord into UV is as if open, with ORM and AO slots",
         [](Builder& b) {
             const uint32_t t = b.Texture("orm.png");
             b.Link(b.g.AddNode(K::TexCoord, 0, 0), "UV", t, "UV");
             b.Link(t, "Color", b.out, "ORM");
             b.Link(b.Texture("ao.png"), "Color", b.out, "AO");
         },
         {},
         {"", "", "orm.png", "", "ao.png"}},
        {"math into UV",
         [](Builder& b) {
             // The faulty link is on the Texture's UV, but the error names Emissive, the Output
             // pin through which the texture is reached.
             const uint32_t t = b.Texture("a.png");
             b.Link(b.g.AddNode(K::Multiply, 0, 0), "Result", t, "UV");
             b.Link(t, "Color", b.out, "Emissive");
         },
         {std::string("Emissive: a Texture's UV input only takes TexCoord (use the node's Tiling instead)") + kShader},
         {}},
        {"reasons of the node kinds, in pin order",
         [](Builder& b) {
             // Emissive is linked first and BaseColor last, yet the errors are expected in the
             // order of the Output's pins.
             b.Link(b.g.AddNode(K::Time, 0, 0), "Sine", b.out, "Emissive");
             b.Link(b.g.AddNode(K::Fresnel, 0, 0), "Result", b.out, "Metallic");
             b.Link(b.g.AddNode(K::WorldNormal, 0, 0), "Normal", b.out, "Roughness");
             // Input A stays open and adds nothing, so the folded colour is the texture's 0.5 grey
             // alone.
             const uint32_t add = b.g.AddNode(K::Add, 0, 0);
             b.Link(b.Texture("a.png"), "Color", add, "B");
             b.Link(add, "Result", b.out, "BaseColor");
         },
         {std::string("BaseColor: Add with a texture") + kShader, std::string("Metallic: Fresnel") + kShader,
          std::string("Roughness: WorldNormal") + kShader, std::string("Emissive: Time") + kShader},
         {},
         {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        Builder b;
        c.build(b);
        const MaterialCompileResult r = b.g.CompileMaterial();
        EXPECT_EQ(r.errors, c.errors) << c.name;
        EXPECT_EQ(r.textures, c.textures) << c.name;
        // Exact comparison works because 0.25, 0.5, 1 and 2 have exact binary forms; a tint such
        // as 0.1 would need a tolerance.
        EXPECT_EQ(r.params.baseColor, glm::vec4(c.baseColor[0], c.baseColor[1], c.baseColor[2], c.baseColor[3])) << c.name;
        EXPECT_EQ(r.params.uvScale, glm::vec2(c.uvScale[0], c.uvScale[1])) << c.name;
    }
}

TEST(MaterialCompile, AnErrorPinKeepsItsFoldedConstantAndNoOutputIsOneError) {
    Builder b;
    b.Link(b.g.AddNode(K::Time, 0, 0), "Time", b.out, "Emissive");
    b.Link(b.Constant({0.25f, 0, 0, 1}), "Value", b.out, "Metallic");
    MaterialCompileResult r = b.g.CompileMaterial();
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.params.emissive, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(r.params.metallic, 0.25f) << "the other pins still compile";

    // The Constant stays in the graph but no longer reaches an Output. Metallic must fall from
    // 0.25 to 0, so nothing carries over from the first compile.
    b.g.RemoveNode(b.out);
    r = b.g.CompileMaterial();
    EXPECT_EQ(r.errors, std::vector<std::string>{"The graph has no Output node"});
    EXPECT_FLOAT_EQ(r.params.metallic, 0.0f);
}

TEST(MaterialCompile, AChainDeeperThanTheBoundIsReportedAsALoop) {
    for (const int adds : {64, 65}) {
        Builder b;
        uint32_t prev = b.Constant({0.1f, 0.1f, 0.1f, 1});
        // A straight chain without any cycle: the first Add reads the Constant's Value, each later
        // one the Result before it. 64 Adds pass and 65 do not, so a loop is recognised by depth
        // alone, and an honest but overlong chain gets the same error.
        for (int i = 0; i < adds; ++i) {
            const uint32_t add = b.g.AddNode(K::Add, 0, 0);
            b.Link(prev, i == 0 ? "Value" : "Result", add, "A");
            prev = add;
        }
        b.Link(prev, "Result", b.out, "BaseColor");
        const MaterialCompileResult r = b.g.CompileMaterial();
        if (adds == 64) EXPECT_TRUE(r.errors.empty()) << "depth 64 is still traced";
        else EXPECT_EQ(r.errors, std::vector<std::string>{std::string("BaseColor: the graph loops") + kShader});
    }
}

}  // namespace
}  // namespace zorv::editor
