// Materials and material instances: documents, override rules, instance
// chains (deep ones and loops), the library's caches and the per-frame step.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "AssetTestSupport.h"
#include "rhi/assets/MaterialLibrary.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::rhi {
namespace {

using nlohmann::json;
using test::AssetLog;
using test::RecordingHost;
using test::ScratchDir;

// Puts the values into a material document with an empty graph and returns its path. Writing the
// same name again stands for saving the material, as the per-frame test does with m.zorvmat.
std::string WriteCompiled(const ScratchDir& dir, const std::string& name, const json& compiled) {
    const std::string path = dir / name;
    test::WriteFile(path, json{{"type", "material"}, {"graph", json::object()}, {"compiled", compiled}}.dump());
    return path;
}

// The parent path is stored as given, so it may name a file that does not exist; the loop and
// orphan cases need this. An empty parent leaves the member out.
std::string WriteInstance(const ScratchDir& dir, const std::string& name, const std::string& parent, const json& overrides) {
    const std::string path = dir / name;
    json doc = {{"overrides", overrides}};
    if (!parent.empty()) doc["parent"] = parent;
    test::WriteFile(path, doc.dump());
    return path;
}

// Builds the switched-on form of an override: On(0.2) gives {"override": true, "value": 0.2}. A
// braced list such as On({2, 3}) arrives as a JSON array.
json On(const json& value) { return {{"override", true}, {"value", value}}; }

// Wrong entries are skipped one at a time: each bad member keeps its default while its neighbours
// are still read, and the load as a whole succeeds.
TEST(MaterialTest, CompiledSectionIsReadByTheDocumentRules) {
    ScratchDir dir;
    const std::string path = WriteCompiled(dir, "rock.zorvmat",
                                           {{"baseColor", {0.5, 0.25, 1, 0.5}},
                                            {"emissive", {1, 2}},  // wrong length: ignored
                                            {"metallic", 1},
                                            {"roughness", true},   // not a number: ignored
                                            {"ao", 0.5},           // no meaning in a compiled section
                                            {"uvScaleV", 3.5},
                                            {"textures", {{"albedo", "T/rock.png"}, {"normal", 5}, {"height", "T/h.png"}}}});
    MaterialRecord r;
    std::string error;
    ASSERT_TRUE(LoadMaterialFile(path, r, &error, 0)) << error;
    EXPECT_EQ(r.params.baseColor, glm::vec4(0.5f, 0.25f, 1, 0.5f));
    // Two numbers cannot fill three channels, so none is taken: red stays 0 instead of becoming 1.
    EXPECT_EQ(r.params.emissive, glm::vec3(0));
    EXPECT_FLOAT_EQ(r.params.metallic, 1.0f);
    EXPECT_FLOAT_EQ(r.params.roughness, 0.5f);
    EXPECT_FLOAT_EQ(r.params.ao, 1.0f);
    EXPECT_FLOAT_EQ(r.params.uvScale.y, 3.5f);
    // Texture slots have fixed positions: albedo is 0, normal 1 and height 5. The number given for
    // normal leaves only its own slot empty.
    EXPECT_EQ(r.texturePaths[0], "T/rock.png");
    EXPECT_EQ(r.texturePaths[1], "");
    EXPECT_EQ(r.texturePaths[5], "T/h.png");

    // Written back as a compiled section, it reads as the same record.
    MaterialRecord back;
    ASSERT_TRUE(ReadCompiledMaterial(MaterialToJson(r), back));
    EXPECT_EQ(MaterialToJson(back), MaterialToJson(r));
    // Comparing two JSON forms cannot reveal a field the writer leaves out of both, so one path is
    // also checked in the record itself.
    EXPECT_EQ(back.texturePaths[5], "T/h.png");

    struct Bad {
        std::string path;
        std::string error;
    };
    test::WriteFile(dir / "bad.zorvmat", "{nope");
    test::WriteFile(dir / "empty.zorvmat", "");
    test::WriteFile(dir / "graph.zorvmat", R"({"graph": {}})");
    test::WriteFile(dir / "odd.zorvmat", R"({"compiled": 5})");
    // The / operator binds tighter than +, so each path is complete before the message text is put
    // in front. The last row expects an empty message: a compiled member that is not an object
    // makes the load return false without giving a reason.
    const Bad bad[] = {
        {dir / "none.zorvmat", "not found: " + dir / "none.zorvmat"},
        {dir / "bad.zorvmat", "not a material file (bad JSON): " + dir / "bad.zorvmat"},
        {dir / "empty.zorvmat", "not a material file (bad JSON): " + dir / "empty.zorvmat"},
        {dir / "graph.zorvmat",
         "material has no compiled section (open and save it in the Material Editor): " + dir / "graph.zorvmat"},
        {dir / "odd.zorvmat", ""},
    };
    // Both outputs are created anew for each file, since a message left from an earlier row would
    // spoil the last one, which expects none.
    for (const Bad& b : bad) {
        MaterialRecord rec;
        std::string why;
        EXPECT_FALSE(LoadMaterialFile(b.path, rec, &why, 0)) << b.path;
        EXPECT_EQ(why, b.error);
    }
}

// Numbers beyond the float range clamp to it: an infinity would be written back as null.
TEST(MaterialTest, NumbersBeyondTheFloatRangeClamp) {
    MaterialRecord r;
    // 1e39 is above the largest float, about 3.4e38, so it must become that maximum, and -1e300
    // its negative. Both lie far outside 0 to 1, so reading does not limit metallic or roughness
    // to that span.
    ASSERT_TRUE(ReadCompiledMaterial(json{{"metallic", 1e39}, {"roughness", -1e300}, {"baseColor", {1e39, 0, 0, 1}}}, r));
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(r.params.metallic, kMax);
    EXPECT_EQ(r.params.roughness, -kMax);
    EXPECT_EQ(r.params.baseColor.r, kMax);
    MaterialRecord back;
    // The record goes through real text here, because writing the text is where an infinity would
    // turn into null.
    ASSERT_TRUE(ReadCompiledMaterial(json::parse(MaterialToJson(r).dump()), back));
    EXPECT_EQ(MaterialToJson(back), MaterialToJson(r));

    MaterialParamsComponent p{};
    ApplyMaterialOverrides(json{{"emissive", {{"override", true}, {"value", {1e39, 0, 0}}}}}, p);
    EXPECT_EQ(p.emissive.r, kMax);
}

// Each case starts from default parameters, where metallic is 0, roughness 0.5, ao 1 and baseColor
// white, so an ignored override shows as the default.
TEST(MaterialTest, OverridesFollowTheirTableOrderAndSwitches) {
    struct Case {
        const char* name;
        json overrides;
        std::function<void(const MaterialParamsComponent&)> check;
    };
    // nlohmann objects keep their keys sorted, so ambientOcclusion comes before ao and tiling
    // before uvScaleU. Applying them in that order would end with ao 0.2 and uvScale (5, 3); the
    // expected 0.7 and (2, 3) show that the reader sets the order itself. Only a real boolean true
    // switches an override on. A boolean is refused as a single number but counts as 1 or 0 inside
    // a colour, while a string or a wrong length discards the whole colour.
    const Case cases[] = {
        {"ambientOcclusion wins over ao", {{"ao", On(0.2)}, {"ambientOcclusion", On(0.7)}},
         [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.ao, 0.7f); }},
        {"ao alone", {{"ao", On(0.2)}}, [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.ao, 0.2f); }},
        {"tiling wins over uvScaleU", {{"tiling", On({2, 3})}, {"uvScaleU", On(5)}},
         [](const MaterialParamsComponent& p) { EXPECT_EQ(p.uvScale, glm::vec2(2, 3)); }},
        {"switched off", {{"metallic", {{"override", false}, {"value", 1}}}},
         [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.metallic, 0.0f); }},
        {"no value", {{"metallic", {{"override", true}}}},
         [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.metallic, 0.0f); }},
        {"switch missing", {{"metallic", {{"value", 1}}}},
         [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.metallic, 0.0f); }},
        {"switch not a boolean", {{"metallic", {{"override", 1}, {"value", 1}}}},
         [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.metallic, 0.0f); }},
        {"boolean value skipped", {{"metallic", On(true)}},
         [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.metallic, 0.0f); }},
        {"three-element colour ignored", {{"baseColor", On({1, 0, 0})}},
         [](const MaterialParamsComponent& p) { EXPECT_EQ(p.baseColor, glm::vec4(1)); }},
        {"string inside a colour ignored", {{"baseColor", On({"x", 0, 0, 1})}},
         [](const MaterialParamsComponent& p) { EXPECT_EQ(p.baseColor, glm::vec4(1)); }},
        {"colour with booleans", {{"baseColor", On({true, false, 0.5, 1})}},
         [](const MaterialParamsComponent& p) { EXPECT_EQ(p.baseColor, glm::vec4(1, 0, 0.5f, 1)); }},
        {"member not an object", {{"roughness", 0.9}},
         [](const MaterialParamsComponent& p) { EXPECT_FLOAT_EQ(p.roughness, 0.5f); }},
    };
    for (const Case& c : cases) {
        MaterialParamsComponent p{};
        ApplyMaterialOverrides(c.overrides, p);
        SCOPED_TRACE(c.name);
        c.check(p);
    }
    MaterialParamsComponent p{};
    ApplyMaterialOverrides(json::array(), p);  // not an object: nothing
    EXPECT_FLOAT_EQ(p.roughness, 0.5f);
}

// Each level overrides metallic and ior, so the outermost value must win, while roughness and the
// albedo path exist only in the root and tell whether the chain reached it.
TEST(MaterialTest, InstanceChainsResolveFromTheRootOutward) {
    AssetLog log;
    ScratchDir dir;
    const std::string root = WriteCompiled(dir, "base.zorvmat",
                                           {{"metallic", 0.1}, {"roughness", 0.2}, {"textures", {{"albedo", "T/a.png"}}}});
    // Instance i names instance i - 1 as its parent and the first names the compiled material, so
    // chain[i - 1] has i parents above it.
    std::string parent = root;
    std::vector<std::string> chain;
    for (int i = 1; i <= 9; ++i) {
        chain.push_back(WriteInstance(dir, "i" + std::to_string(i) + ".matinst", parent,
                                      {{"metallic", On(0.1 * i)}, {"ior", On(1.0 + i)}}));
        parent = chain.back();
    }
    // The eighth instance sits 8 parents above the compiled material: it loads fully.
    MaterialRecord r8;
    ASSERT_TRUE(LoadMaterialFile(chain[7], r8, nullptr, 0));
    EXPECT_NEAR(r8.params.metallic, 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(r8.params.roughness, 0.2f);
    EXPECT_EQ(r8.texturePaths[0], "T/a.png");
    EXPECT_FALSE(log.Contains("using defaults"));

    // One more: the compiled material is the tenth document and is refused as too deep.
    MaterialRecord r9;
    // Reaching the limit is not a failed load: the refused parent is replaced by defaults and the
    // overrides are still applied on top.
    ASSERT_TRUE(LoadMaterialFile(chain[8], r9, nullptr, 0));
    EXPECT_NEAR(r9.params.metallic, 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(r9.params.roughness, 0.5f);  // default: the root's value is gone
    EXPECT_FLOAT_EQ(r9.params.ior, 10.0f);
    EXPECT_EQ(r9.texturePaths[0], "");
    // The message names the innermost instance, whose parent was refused, rather than the file the
    // caller asked for.
    EXPECT_TRUE(log.Contains("Material instance " + chain[0] + ": parent " + root +
                             " (material instance parents nest too deep (a loop?) at " + root + "); using defaults"))
        << log.Dump();

    // A parent that is missing gives the defaults plus the overrides.
    const std::string orphan = WriteInstance(dir, "orphan.matinst", dir / "gone.zorvmat", {{"hair", On(0.4)}});
    MaterialRecord ro;
    ASSERT_TRUE(LoadMaterialFile(orphan, ro, nullptr, 0));
    EXPECT_FLOAT_EQ(ro.params.hair, 0.4f);
    EXPECT_TRUE(log.Contains("Material instance " + orphan + ": parent " + dir / "gone.zorvmat" + " (not found: "));

    // A ".json" document with overrides is an instance; ".MATINST" without overrides is one too.
    const std::string json = WriteInstance(dir, "x.json", root, {{"cloth", On(0.3)}});
    MaterialRecord rj;
    ASSERT_TRUE(LoadMaterialFile(json, rj, nullptr, 0));
    EXPECT_FLOAT_EQ(rj.params.cloth, 0.3f);
    EXPECT_FLOAT_EQ(rj.params.metallic, 0.1f);
    // The string named json declared above hides the alias of that name, so passing json means the
    // path. json::object still finds the type, since a name in front of :: is looked up among
    // types and namespaces only.
    test::WriteFile(dir / "caps.MATINST", json::object({{"parent", root}}).dump());
    MaterialRecord rc;
    EXPECT_TRUE(LoadMaterialFile(dir / "caps.MATINST", rc, nullptr, 0));
    EXPECT_FLOAT_EQ(rc.params.metallic, 0.1f);
    // A parent that is not a string is ignored.
    test::WriteFile(dir / "num.matinst", R"({"parent": 5, "overrides": {"eye": {"override": true, "value": 0.6}}})");
    MaterialRecord rn;
    EXPECT_TRUE(LoadMaterialFile(dir / "num.matinst", rn, nullptr, 0));
    EXPECT_FLOAT_EQ(rn.params.eye, 0.6f);
}

TEST(MaterialTest, InstanceLoopsEndAndStillLoad) {
    AssetLog log;
    ScratchDir dir;
    // Both paths are built before either file is written, because each document has to name the
    // other.
    const std::string a = dir / "a.matinst";
    const std::string b = dir / "b.matinst";
    WriteInstance(dir, "a.matinst", b, {{"metallic", On(0.25)}});
    WriteInstance(dir, "b.matinst", a, {{"roughness", On(0.75)}});
    MaterialRecord r;
    // Following the parents goes a, b, a, b until the nesting limit stops it. The instance asked
    // for is applied last, so its own metallic holds whatever the loop contributed below it.
    ASSERT_TRUE(LoadMaterialFile(a, r, nullptr, 0));
    EXPECT_FLOAT_EQ(r.params.metallic, 0.25f);
    EXPECT_TRUE(log.Contains("material instance parents nest too deep (a loop?) at ")) << log.Dump();
    const std::string self = WriteInstance(dir, "self.matinst", dir / "self.matinst", {{"eye", On(1)}});
    MaterialRecord rs;
    EXPECT_TRUE(LoadMaterialFile(self, rs, nullptr, 0));
    EXPECT_FLOAT_EQ(rs.params.eye, 1.0f);
}

// Gives the entity only a path. The parameter component is left to the per-frame step, unless a
// test adds one itself.
EntityID SpawnWithMaterial(core::World& world, const std::string& path) {
    const EntityID e = world.CreateEntity();
    MaterialComponent m{};
    core::CopyText(m.path, path);
    world.AddComponent(e, m);
    return e;
}

// Takes one world through first use, no change, a saved material, a new renderer and failing
// textures. Each stage builds on the components and caches left by the one before, so their order
// matters.
TEST(MaterialTest, PerFrameStepAppliesOnceAndAgainAfterInvalidation) {
    AssetLog log;
    ScratchDir dir;
    RecordingHost host;
    core::World world;
    MaterialLibrary& lib = MaterialLibrary::Instance();
    // The library is one object for the whole process; records left by other tests would change
    // the load and log counts below.
    lib.Invalidate("");
    const std::string mat = WriteCompiled(dir, "m.zorvmat",
                                          {{"metallic", 0.5}, {"textures", {{"albedo", dir / "t.png"}, {"normal", dir / "t.png"}}}});
    const std::string other = WriteCompiled(dir, "o.zorvmat", {{"textures", {{"albedo", dir / "t.png"}}}});
    const std::string inst = WriteInstance(dir, "i.matinst", mat, {{"roughness", On(0.9)}});
    const EntityID a = SpawnWithMaterial(world, mat);
    const EntityID b = SpawnWithMaterial(world, mat);
    const EntityID c = SpawnWithMaterial(world, other);
    const EntityID d = SpawnWithMaterial(world, inst);
    const EntityID none = SpawnWithMaterial(world, "");
    const EntityID broken = SpawnWithMaterial(world, dir / "missing.zorvmat");
    MaterialParamsComponent kept{};
    kept.metallic = 0.33f;
    world.AddComponent(broken, kept);
    // The material file says nothing about detailTiling, so the value 2 must give way to the
    // default 8 rather than be merged.
    MaterialParamsComponent custom{};
    custom.detailTiling = 2.0f;
    world.AddComponent(a, custom);

    UpdateMaterialComponents(world, host);
    EXPECT_TRUE(world.GetComponent<MaterialComponent>(a).applied);
    EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(a).metallic, 0.5f);
    EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(a).detailTiling, 8.0f);  // whole record applied
    EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(d).roughness, 0.9f);
    EXPECT_FALSE(world.HasComponent<MaterialParamsComponent>(none));
    EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(broken).metallic, 0.33f);
    // One image used as sRGB albedo and as linear normal map loads twice; shared between materials.
    EXPECT_EQ(host.loadedTextures, (std::vector<std::string>{dir / "t.png|srgb", dir / "t.png|linear"}));
    const MaterialParamsComponent& pa = world.GetComponent<MaterialParamsComponent>(a);
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(c).baseColorTexture, pa.baseColorTexture);
    EXPECT_NE(pa.normalTexture, pa.baseColorTexture);
    EXPECT_EQ(lib.Get(mat), lib.Get(mat));
    EXPECT_EQ(log.Count("Material " + dir / "missing.zorvmat" + ": not found: "), 1u);

    // Nothing changed: nothing is applied or loaded again.
    world.GetComponent<MaterialParamsComponent>(a).metallic = 0.0f;
    // metallic was just set to 0 by hand; a second application would put back 0.5.
    UpdateMaterialComponents(world, host);
    EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(a).metallic, 0.0f);
    EXPECT_EQ(host.loadedTextures.size(), 2u);
    EXPECT_EQ(log.Count("Material " + dir / "missing.zorvmat"), 1u);

    // Saving the compiled material: it and every instance are reloaded, every entity re-applied.
    WriteCompiled(dir, "m.zorvmat", {{"metallic", 0.6}, {"textures", {{"albedo", dir / "t.png"}}}});
    // Only the parent's path is passed. Entity d uses an instance of it, and its metallic must
    // follow to 0.6 although i.matinst did not change.
    lib.Invalidate(mat);
    UpdateMaterialComponents(world, host);
    EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(a).metallic, 0.6f);
    EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(d).metallic, 0.6f);
    EXPECT_EQ(log.Count("Material " + dir / "missing.zorvmat"), 2u);  // failures are tried again
    EXPECT_EQ(host.loadedTextures.size(), 2u);                         // textures survive invalidation

    // A new renderer reloads every texture in its first frame (only the albedo is left in use).
    RecordingHost next;
    // Texture ids belong to the host that issued them, so a step with a different host has to load
    // the pictures again.
    UpdateMaterialComponents(world, next);
    EXPECT_EQ(next.loadedTextures, std::vector<std::string>{dir / "t.png|srgb"});

    // A failing texture is reported once and stays 0.
    RecordingHost failing;
    failing.failTextures = true;
    UpdateMaterialComponents(world, failing);
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(a).baseColorTexture, 0u);
    UpdateMaterialComponents(world, failing);
    lib.Invalidate("");
    UpdateMaterialComponents(world, failing);
    // Three steps with an invalidation in between still give one line: the failure is remembered
    // per texture, unlike a failed material, which is logged again after invalidation.
    EXPECT_EQ(log.Count("Material texture " + dir / "t.png" + " did not load"), 1u);
}

TEST(MaterialTest, LowerExtensionOfTheFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b.MatInst", ".matinst"}, {"a.b/c", ""}, {".hidden", ""}, {"dir/.", ""},
        {"x\\y.ZorvMat", ".zorvmat"}, {"..", ""}, {"a.tar.gz", ".gz"},
    };
    for (const auto& [path, ext] : cases) EXPECT_EQ(GetLowerExtension(path), ext) << path;
}

}  // namespace
}  // namespace zorv::rhi
