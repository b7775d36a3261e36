// Physical materials: file reading, failure memory, stored materials, Apply.

#include <limits>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "physics/PhysicalMaterial.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "tests/core/TempFolder.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::PhysicalMaterial;
using physics::PhysicalMaterialRegistry;

// The registry is a single instance shared by the whole test program, so entries and remembered
// failures outlive a test. For that reason each test uses file names that no other test here uses.
struct MaterialFileTest : ::testing::Test {
    // Returns the full path, which is also the key under which the registry keeps the material.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder / name;
        WriteTextFile(path, text);
        return path;
    }
    TempFolder folder{"physm"};
    CapturedLog log;
    PhysicalMaterialRegistry& registry = PhysicalMaterialRegistry::Instance();
};

TEST_F(MaterialFileTest, ReadsFilesWithDefaultsForMissingKeys) {
    // An empty object is a valid material. Only the missing values fall back to defaults; the load
    // itself succeeds.
    const PhysicalMaterial* empty = registry.Load(Write("empty.zorvphysm", "{}"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->name, "");
    EXPECT_FLOAT_EQ(empty->friction, 0.5f);
    EXPECT_FLOAT_EQ(empty->restitution, 0.0f);
    EXPECT_FLOAT_EQ(empty->density, 1000.0f);
    EXPECT_EQ(empty->surfaceTag, "");

    // The type value is not checked and the unknown key is skipped, so neither stops the file from
    // loading.
    const std::string ice = Write("ice.zorvphysm",
                                  R"({"type": "somethingElse", "name": "Ice", "friction": 0.9, "restitution": 0.25,
                                      "surfaceTag": "ice", "unknown": [1, 2]})");
    const PhysicalMaterial* m = registry.Load(ice);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Ice");
    EXPECT_FLOAT_EQ(m->friction, 0.9f);
    // The same pointer comes back, so callers share one entry instead of getting a fresh copy for
    // each request.
    EXPECT_EQ(registry.Load(ice), m);  // loaded once, same entry
    EXPECT_EQ(registry.Find(ice), m);

    RigidBodyComponent body;
    registry.Apply(ice, body);
    // One material friction fills both friction slots of the body.
    EXPECT_FLOAT_EQ(body.friction[0], 0.9f);
    EXPECT_FLOAT_EQ(body.friction[1], 0.9f);
    EXPECT_FLOAT_EQ(body.restitution, 0.25f);
}

// A body's material outside the open project is never read, however often bodies ask.
TEST_F(MaterialFileTest, FilesOutsideTheOpenProjectAreRefusedOnce) {
    // The file really exists one level above the project folder, so a null result cannot be put
    // down to a missing file.
    Write("outside.zorvphysm", R"({"friction": 0.9})");
    std::filesystem::create_directories(folder / "Game");
    asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    vfs.SetLooseRoot(folder / "Game");
    const PhysicalMaterial* first = registry.Load("../outside.zorvphysm");
    const PhysicalMaterial* second = registry.Load("../outside.zorvphysm");
    // The file system is shared too. The root is put back before anything is checked, so later
    // tests do not run inside this project folder.
    vfs.SetLooseRoot({});
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(log.Count("Refusing physical material '../outside.zorvphysm': the path leaves its folder"), 1u)
        << log.Dump();
    // The refusal takes the place of the usual load error: the file is never reported as missing
    // or malformed.
    EXPECT_EQ(log.Count("Physical material ../outside.zorvphysm"), 0u);
}

TEST_F(MaterialFileTest, BadFilesAreReportedOnceAndRemembered) {
    struct Case {
        std::string name, text, reason;
    };
    // A single field of the wrong type refuses the whole file. The last case has a usable friction
    // of 0.2 and still gives no material.
    const Case cases[] = {
        {"array.zorvphysm", "[1, 2, 3]", "not a physical material file"},
        {"text.zorvphysm", "this is not json", "not a physical material file"},
        {"wrongtype.zorvphysm", R"({"friction": "high"})", "\"friction\" is not a number"},
        {"wrongname.zorvphysm", R"({"name": 5, "friction": 0.2})", "\"name\" is not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.text);
        // Clearing before each load ties the lines counted afterwards to that load alone.
        log.Clear();
        EXPECT_EQ(registry.Load(path), nullptr);
        EXPECT_EQ(CountLines(log, "Physical material " + path + ": " + c.reason), 1u);
        log.Clear();
        EXPECT_EQ(registry.Load(path), nullptr);
        // A remembered failure is silent, so bodies that keep asking for a bad material do not
        // flood the log.
        EXPECT_TRUE(log.Lines().empty());
    }
    const std::string missing = folder / "missing.zorvphysm";
    EXPECT_EQ(registry.Load(missing), nullptr);
    EXPECT_EQ(CountLines(log, "Physical material " + missing + ": not found"), 1u);
    // Still failed after the file appears, until Forget.
    Write("missing.zorvphysm", R"({"friction": 0.7})");
    // The earlier failure is answered from memory and the disk is not looked at again. Forget
    // drops that memory, so the next Load reads the new file.
    EXPECT_EQ(registry.Load(missing), nullptr);
    registry.Forget(missing);
    ASSERT_NE(registry.Load(missing), nullptr);
    EXPECT_FLOAT_EQ(registry.Load(missing)->friction, 0.7f);
    EXPECT_EQ(registry.Load(""), nullptr);
}

TEST_F(MaterialFileTest, StoredMaterialsWinAndApplyNeverLoads) {
    const std::string path = folder / "stored.zorvphysm";
    // A failure is recorded on purpose first, so that Store has to replace it.
    EXPECT_EQ(registry.Load(path), nullptr);  // failed: no file
    PhysicalMaterial rubber;
    rubber.friction = 1.1f;
    rubber.restitution = 0.8f;
    // Counted after the failed load, so the single step up below belongs to the stored material
    // and not to the one with the empty path.
    const size_t before = registry.Count();
    registry.Store(path, rubber);
    registry.Store("", rubber);  // ignored
    EXPECT_EQ(registry.Count(), before + 1);
    ASSERT_NE(registry.Load(path), nullptr);
    EXPECT_FLOAT_EQ(registry.Load(path)->restitution, 0.8f);

    const std::string never = Write("never.zorvphysm", R"({"friction": 0.1})");
    RigidBodyComponent body;
    registry.Apply(never, body);
    // A friction of 0.5 alone would not prove much, since a default material has it as well. The
    // restitution of 0.3 does: a default material would have set it to 0, so the body was left
    // untouched.
    EXPECT_FLOAT_EQ(body.friction[1], 0.5f);
    EXPECT_FLOAT_EQ(body.restitution, 0.3f);
}

TEST(PhysicalMaterialJson, RoundTripsAndToleratesWrongTypesInFromJson) {
    PhysicalMaterial m;
    m.name = "Mud";
    m.friction = 0.8f;
    m.restitution = 0.05f;
    m.density = 1600.0f;
    m.surfaceTag = "mud";
    const nlohmann::json j = PhysicalMaterial::ToJson(m);
    // The five fields plus the type entry.
    EXPECT_EQ(j.size(), 6u);
    EXPECT_EQ(j["type"], "physicalMaterial");
    const PhysicalMaterial back = PhysicalMaterial::FromJson(j);
    EXPECT_EQ(back.name, "Mud");
    EXPECT_FLOAT_EQ(back.density, 1600.0f);
    EXPECT_EQ(back.surfaceTag, "mud");

    // FromJson is the lenient reader: the bad friction falls back to 0.5 and the good density is
    // kept. TryFromJson gives up instead and says why.
    const PhysicalMaterial odd = PhysicalMaterial::FromJson(nlohmann::json::parse(R"({"friction": "x", "density": 9})"));
    EXPECT_FLOAT_EQ(odd.friction, 0.5f);
    EXPECT_FLOAT_EQ(odd.density, 9.0f);
    std::string why;
    EXPECT_FALSE(PhysicalMaterial::TryFromJson(nlohmann::json::parse("[]"), why).has_value());
    EXPECT_EQ(why, "not a physical material file");
}

TEST(PhysicalMaterialJson, NumbersBeyondTheFloatRangeAreClampedAndNeverWrittenAsNull) {
    constexpr float kMax = std::numeric_limits<float>::max();
    std::string why;
    // 1e300 and -1e39 fit a double, so the parser accepts them, but both lie beyond the float
    // range of about 3.4e38. They are clamped to the nearest end, sign kept, and the material is
    // not refused.
    const auto read = PhysicalMaterial::TryFromJson(
        nlohmann::json::parse(R"({"friction": 1e300, "restitution": -1e39, "density": 2})"), why);
    ASSERT_TRUE(read.has_value()) << why;
    EXPECT_EQ(read->friction, kMax);
    EXPECT_EQ(read->restitution, -kMax);

    PhysicalMaterial m = *read;
    // The JSON library writes infinity as null, and null is not a number when read back. Clamping
    // on writing as well keeps a saved file loadable.
    m.density = std::numeric_limits<float>::infinity();
    const std::string text = PhysicalMaterial::ToJson(m).dump();
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    const auto back = PhysicalMaterial::TryFromJson(nlohmann::json::parse(text), why);
    ASSERT_TRUE(back.has_value()) << why;
    // The largest float survives the trip through text exactly, so a second save does not drift.
    EXPECT_EQ(back->friction, kMax);
    EXPECT_EQ(back->density, kMax);
}

}  // namespace
}  // namespace zorv::test
