// VFX system, emitter and module documents: defaults, what is written, round
// trips, tolerated oddities and refused documents.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "effects/VFXAsset.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv::rhi;
using nlohmann::json;

// Parses VFX documents into system, emitter and module structs and writes them back as JSON.
// Reading either fills gaps and odd values with defaults or refuses the document with an error
// naming the place, and writing leaves out most values that equal their default. The tests take
// both directions separately and then as a round trip through text.
TEST(VFXAsset, EmptyDocumentAndItsWrittenForm) {
    const std::optional<VFXSystemAsset> s = ParseVFXSystem(json::object());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->emitters.empty());
    EXPECT_EQ(s->duration, 5.0f);
    EXPECT_TRUE(s->loop);
    const json j = VFXSystemToJson(*s);
    EXPECT_EQ(j["type"], "vfxSystem");
    EXPECT_EQ(j["emitters"], json::array());
}

// The exact count matters as much as the names: a further key written at its default value would
// make it 9.
TEST(VFXAsset, DefaultEmitterWritesOnlyTheEightAlwaysKeys) {
    const json j = VFXEmitterToJson(VFXEmitterDef{});
    EXPECT_EQ(j.size(), 8u) << j.dump();
    for (const char* key : {"name", "maxParticles", "spawnRate", "spawnBurst", "defaultLifetime", "spriteMatPath",
                            "pos", "modules"})
        EXPECT_TRUE(j.contains(key)) << key;
}

TEST(VFXAsset, DefaultSystemRoundTrips) {
    const VFXSystemAsset def = MakeDefaultVFXSystem();
    ASSERT_EQ(def.emitters.size(), 1u);
    ASSERT_EQ(def.emitters[0].modules.size(), 7u);
    EXPECT_EQ(def.emitters[0].name, "Sparks");
    EXPECT_EQ(def.emitters[0].modules[6].type, VFXModuleType::SizeOverLife);
    const json written = VFXSystemToJson(def);
    const std::optional<VFXSystemAsset> back = ParseVFXSystem(json::parse(written.dump()));
    ASSERT_TRUE(back);
    // Comparing the written forms covers nested emitters and modules at once, without a comparison
    // operator on the structs.
    EXPECT_EQ(VFXSystemToJson(*back), written);
}

// Odd values that still have a usable reading do not refuse the document. An array of the wrong
// length gives the default, an unknown renderer becomes Sprite, 12.9 is cut to 12 and true reads
// as 1.
TEST(VFXAsset, ToleratedValues) {
    const json doc = json::parse(R"({"loop": false, "emitters": [
        {"renderer": 7, "lightColor": [1, 0], "pos": [5], "modules": [{"vecA": [1, 2, 3, 4]},
            {"keyValues": [[1, 0, 0, 1], 3]}, {"type": 30}]},
        {"renderer": -1, "maxParticles": 12.9},
        {"renderer": 3, "spawnRate": true}]})");
    std::string error;
    const std::optional<VFXSystemAsset> s = ParseVFXSystem(doc, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->loop);
    const VFXEmitterDef& a = s->emitters[0];
    EXPECT_EQ(a.renderer, VFXRendererType::Sprite);
    EXPECT_EQ(a.lightColor, glm::vec3(1.0f, 0.9f, 0.7f));
    EXPECT_EQ(a.pos, glm::vec2(0.0f));
    EXPECT_EQ(a.modules[0].type, VFXModuleType::InitialPosition);
    EXPECT_EQ(a.modules[0].vecA, glm::vec3(0.0f));
    ASSERT_EQ(a.modules[1].keyValues.size(), 2u);
    // The second key is the number 3 instead of an array. It becomes a vector of ones rather than
    // being dropped, so the number of keys is kept.
    EXPECT_EQ(a.modules[1].keyValues[1], glm::vec4(1.0f));
    // Unlike the renderer, an unknown module type is kept as its number.
    EXPECT_EQ(a.modules[2].type, 30);
    EXPECT_EQ(s->emitters[1].renderer, VFXRendererType::Sprite);
    EXPECT_EQ(s->emitters[1].maxParticles, 12u);
    EXPECT_EQ(s->emitters[2].renderer, VFXRendererType::Beam);
    EXPECT_EQ(s->emitters[2].spawnRate, 1.0f);
    // Wrapping the name in json makes this a comparison of text, whatever string type the function
    // returns.
    EXPECT_EQ(json(VFXModuleTypeName(23)), "?");
    EXPECT_EQ(json(VFXRendererTypeName(5)), "?");
    EXPECT_EQ(json(VFXRendererTypeName(2)), "Ribbon (V3-followup)");
}

TEST(VFXAsset, KeysWrittenTogetherAndOnlyWhenNotDefault) {
    VFXModule m;
    // Values without times: one filled list is enough for both keys to be written, the other as an
    // empty array.
    m.keyValues.push_back(glm::vec4(0.5f));
    const json j = VFXModuleToJson(m);
    EXPECT_EQ(j["keyTimes"], json::array());
    EXPECT_EQ(j["keyValues"].size(), 1u);
    EXPECT_FALSE(j.contains("intA"));
    VFXEmitterDef e;
    // NaN is unequal to every number, the default included, so the key counts as changed and is
    // written.
    e.beamWidth = std::nanf("");
    e.renderer = VFXRendererType::Ribbon;
    const json k = VFXEmitterToJson(e);
    EXPECT_TRUE(k.contains("beamWidth"));
    EXPECT_EQ(k["renderer"], 2);
}

TEST(VFXAsset, RefusedDocumentsNameTheKeyAndTheCause) {
    struct Case {
        const char* document;
        const char* error;
    };
    // The error leads from the emitter index to the module index and the key, then gives the
    // cause. The causes carry the wording of nlohmann's own type errors, so a change of wording in
    // the library shows up here.
    const Case cases[] = {
        {R"({"loop": 1})", R"("loop": type must be boolean, but is number)"},
        {R"({"duration": "long"})", R"("duration": type must be number, but is string)"},
        {R"({"emitters": [3]})", "emitter 0 cannot use value() with number"},
        {R"({"emitters": [{}, {"name": 4}]})", R"(emitter 1 "name": type must be string, but is number)"},
        {R"({"emitters": [{"maxParticles": "many"}]})",
         R"(emitter 0 "maxParticles": type must be number, but is string)"},
        {R"({"emitters": [{"pos": [1, "y"]}]})", R"(emitter 0 "pos": type must be number, but is string)"},
        {R"({"emitters": [{"lightColor": [1, null, 0]}]})",
         R"(emitter 0 "lightColor": type must be number, but is null)"},
        {R"({"emitters": [{"renderer": {}}]})", R"(emitter 0 "renderer": type must be number, but is object)"},
        {R"({"emitters": [{"modules": ["x"]}]})", "emitter 0 module 0 cannot use value() with string"},
        {R"({"emitters": [{"modules": [{"keyTimes": [0, "a"]}]}]})",
         R"(emitter 0 module 0 "keyTimes": type must be number, but is string)"},
        {R"({"emitters": [{"modules": [{"vecB": [0, [1], 2]}]}]})",
         R"(emitter 0 module 0 "vecB": type must be number, but is array)"},
        {R"({"emitters": [{"modules": [{"keyValues": [[0, 0, 0, "w"]]}]}]})",
         R"(emitter 0 module 0 "keyValues": type must be number, but is string)"},
        {R"({"emitters": [{"modules": [{"scalarA": [1]}]}]})",
         R"(emitter 0 module 0 "scalarA": type must be number, but is array)"},
        {R"({"emitters": [{"modules": [{"type": "Gravity"}]}]})",
         R"(emitter 0 module 0 "type": type must be number, but is string)"},
        {R"([1, 2])", "cannot use value() with array"},
    };
    for (const Case& k : cases) {
        // Declared inside the loop, so a message left from an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(ParseVFXSystem(json::parse(k.document), &error)) << k.document;
        EXPECT_EQ(error, k.error) << k.document;
    }
    // The error argument is optional; a refusal without it is just an empty result.
    EXPECT_FALSE(ParseVFXEmitter(json::parse(R"({"spawnBurst": "x"})")));
    EXPECT_FALSE(ParseVFXModule(json(7)));
    // An element of the wrong kind refuses the vector, while the wrong number of elements on the
    // next line returns the fallback.
    EXPECT_FALSE(Vec3FromJson(json::parse(R"([1, 2, "3"])"), glm::vec3(0.0f)));
    EXPECT_EQ(*Vec4FromJson(json::parse("[1, 2]"), glm::vec4(9.0f)), glm::vec4(9.0f));
}

TEST(VFXAsset, MaxParticlesAboveTheCeilingIsClampedWithAWarning) {
    zorv::test::CapturedLog log;
    // 4000000000 still fits in 32 unsigned bits (the maximum is 4294967295), so the warning can
    // quote the number as written. The ceiling of 65536 is applied after the read.
    const auto e = ParseVFXEmitter(json::parse(R"({"name": "Huge", "maxParticles": 4000000000})"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->maxParticles, kMaxVFXEmitterParticles);
    EXPECT_TRUE(log.Contains("VFX emitter 'Huge': maxParticles 4000000000 is above the ceiling 65536; clamped"))
        << log.Dump();
    // A negative count wraps like any unsigned read and meets the same ceiling.
    EXPECT_EQ(ParseVFXEmitter(json::parse(R"({"maxParticles": -1})"))->maxParticles, kMaxVFXEmitterParticles);
}

}  // namespace
