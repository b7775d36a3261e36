// The DigitalHuman registry through its console commands, and the World
// bridge: spawning, attaching a face mesh, the tick and upload passes, and
// the keys and meshes an entity cannot hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/DigitalHumanComponents.h"
#include "anim/DigitalHumanRegistry.h"
#include "anim/DigitalHumanRigPasses.h"
#include "anim/DigitalHumanWorld.h"
#include "core/ConsoleSystem.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace {

using namespace zorv;
using namespace zorv::anim;
namespace fs = std::filesystem;

// Descriptors and a two-point face in a temporary folder; every key
// registered during a test is removed again.
struct DigitalHumanRigTest : ::testing::Test {
    fs::path dir;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();

    void SetUp() override {
        // Process id and test name together keep the folders of test processes running side by
        // side apart, so none of them overwrites another's face.json.
        dir = fs::temp_directory_path() / ("zorv_dhreg_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything loads it. The blink lifts point 0 by 1 in y and leaves point 1
        // alone, so the y of point 0 equals the weight of the blink.
        std::ofstream(dir / "face.json")
            << R"({"name": "f", "vertices": [[0, 0, 0], [1, 0, 0]], "morphs": [{"name": "Eye_Blink_L", "deltas": [[0, 1, 0], [0, 0, 0]]}]})";
        // The loader passes the scratch folder along as the root, so that the relative "face.json"
        // in a descriptor is looked up there. It captures this fixture, so the commands must be
        // gone before the fixture is.
        RegisterDigitalHumanConsoleCommands(
            console, [this](const std::string& path, DigitalHumanInstance& instance, std::string& error) {
                return LoadDigitalHumanInstance(path, instance, error, dir.string());
            });
        // The registry is one instance shared by the whole process. A key left by an earlier test
        // would shift the _1 and _2 suffixes and the counts expected below.
        ASSERT_TRUE(DigitalHumanRegistry::Instance().SortedKeys().empty());
    }
    void TearDown() override {
        // Goes first, because the registered loader still points at this fixture.
        UnregisterDigitalHumanConsoleCommands(console);
        for (const std::string& key : DigitalHumanRegistry::Instance().SortedKeys())
            (void)DigitalHumanRegistry::Instance().Remove(key);
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Writes a descriptor for the shared face and returns its full path. The name is pasted into
    // the JSON unescaped, so it must not contain quotes or backslashes. Using a file name again
    // replaces the earlier content.
    std::string Descriptor(const std::string& file, const std::string& name) {
        const fs::path p = dir / file;
        std::ofstream(p) << R"({"name": ")" + name + R"(", "face_rig": "face.json"})";
        return p.string();
    }
};

TEST_F(DigitalHumanRigTest, CommandsReplyAsTheirHelpSays) {
    const std::string hero = Descriptor("hero.json", "hero");
    // An empty name is legal: the key becomes "unnamed" and gets suffixes like any other.
    const std::string unnamed = Descriptor("anon.json", "");
    const std::string bad = (dir / "bad.json").string();
    std::ofstream(bad) << R"({"name": "x", "face_rig": "/etc/passwd"})";
    struct Step {
        std::string line;
        std::string reply;
    };
    // The order matters, since the steps share one registry. Removing hero_1 frees that suffix, so
    // the next spawn takes hero_1 again and not hero_3. A step size that doesn't parse as a whole,
    // or doesn't fit a float, falls back to 1/60 s but still ticks, which is why the count runs on
    // through 3, 4 and 5. Words after the last argument are ignored. The final list of four shows
    // that failed spawns register nothing.
    const std::vector<Step> steps = {
        {"r.mh.list", "(no registered DigitalHumans)"},
        {"r.mh.spawn", "usage: r.mh.spawn <descriptor.path>"},
        {"r.mh.spawn " + hero, "spawned 'hero'"},
        {"r.mh.spawn " + hero + " ignored words", "spawned 'hero_1'"},
        {"r.mh.spawn " + hero, "spawned 'hero_2'"},
        {"r.mh.list", "3 registered: hero, hero_1, hero_2"},
        {"r.mh.remove hero_1", "removed 'hero_1'"},
        {"r.mh.spawn " + hero, "spawned 'hero_1'"},
        {"r.mh.spawn " + unnamed, "spawned 'unnamed'"},
        {"r.mh.spawn " + unnamed, "spawned 'unnamed_1'"},
        {"r.mh.spawn " + (dir / "none.json").string(),
         "spawn failed: could not open file: " + (dir / "none.json").string()},
        {"r.mh.spawn " + bad,
         "spawn failed: descriptor: face rig path must stay inside the project (no absolute or \"..\" path): "
         "'/etc/passwd'"},
        {"r.mh.tick", "usage: r.mh.tick <key> [<dt>]"},
        {"r.mh.tick villain", "unknown key: villain"},
        {"r.mh.tick hero", "ticked 'hero' by 0.0166667s (tick=1)"},
        {"r.mh.tick hero 0.5", "ticked 'hero' by 0.5s (tick=2)"},
        {"r.mh.tick hero 0.5abc", "ticked 'hero' by 0.0166667s (tick=3)"},
        {"r.mh.tick hero abc", "ticked 'hero' by 0.0166667s (tick=4)"},
        {"r.mh.tick hero 1e99", "ticked 'hero' by 0.0166667s (tick=5)"},
        {"r.mh.tick hero 2 extra", "ticked 'hero' by 2s (tick=6)"},
        {"r.mh.tick hero 0", "ticked 'hero' by 0s (tick=7)"},
        {"r.mh.remove", "usage: r.mh.remove <key>"},
        {"r.mh.remove hero", "removed 'hero'"},
        {"r.mh.remove hero", "unknown key: hero"},
        {"r.mh.list", "4 registered: hero_1, hero_2, unnamed, unnamed_1"},
    };
    for (const Step& s : steps) EXPECT_EQ(console.Execute(s.line), s.reply) << s.line;
    // The parser called directly: 0.25 is exact in binary, so plain equality is enough. A leading
    // space, a trailing unit and the non-finite words give the default step.
    EXPECT_EQ(ParseDigitalHumanTickStep("0.25"), 0.25f);
    for (const char* bad : {" 0.25", "nan", "inf", "0.25s"}) EXPECT_EQ(ParseDigitalHumanTickStep(bad), 1.0f / 60.0f) << bad;
}

TEST_F(DigitalHumanRigTest, ListingIsInByteOrder) {
    for (const char* name : {"alpha", "Beta", "hero_2", "hero_10"})
        (void)console.Execute("r.mh.spawn " + Descriptor(std::string(name) + ".json", name));
    // Upper case sorts before lower case, so Beta precedes alpha. Digits are compared as
    // characters: '1' is less than '2', which puts hero_10 before hero_2.
    EXPECT_EQ(console.Execute("r.mh.list"), "4 registered: Beta, alpha, hero_10, hero_2");
}

TEST_F(DigitalHumanRigTest, EntitiesAreTickedAndUploadedOnlyAfterANewTick) {
    core::World world;
    EntityID e;
    std::string key, error;
    ASSERT_TRUE(SpawnDigitalHumanEntity(world, Descriptor("hero.json", "hero"), e, key, error, dir.string())) << error;
    EXPECT_EQ(key, "hero");
    EXPECT_FALSE(world.HasComponent<DigitalHumanMeshComponent>(e));
    EXPECT_EQ(world.GetComponent<Transform>(e).position, glm::vec3(0.0f));

    struct Upload {
        uint32_t slot;
        uint32_t count;
        float y0;
    };
    std::vector<Upload> uploads;
    // Stands in for the renderer and records each call. It copies the one height it needs and
    // doesn't keep the pointer.
    const DigitalHumanMeshUploader uploader = [&](uint32_t slot, const glm::vec3* p, uint32_t count) {
        uploads.push_back({slot, count, p[0].y});
    };
    EXPECT_EQ(UploadDigitalHumanFacePoints(world, uploader), 0u);  // no mesh yet
    ASSERT_TRUE(AttachDigitalHumanMesh(world, e, 7));
    EXPECT_EQ(world.GetComponent<DigitalHumanMeshComponent>(e).vertexCount, 2u);
    // The rig's tick count and the mesh's uploadedTick are both 0, so there is nothing new to
    // send.
    EXPECT_EQ(UploadDigitalHumanFacePoints(world, uploader), 0u);  // never ticked
    EXPECT_EQ(UploadDigitalHumanFacePoints(world, {}), 0u);

    // A second entity naming the same rig and one naming none.
    const EntityID twin = world.CreateEntity();
    DigitalHumanComponent c;
    core::CopyText(c.key, "hero");
    world.AddComponent(twin, c);
    const EntityID stray = world.CreateEntity();
    core::CopyText(c.key, "nobody");
    world.AddComponent(stray, c);
    // Added by hand because attaching is refused for a key without a rig, as the next check shows.
    // The upload pass thus meets a mesh whose rig doesn't exist.
    world.AddComponent(stray, DigitalHumanMeshComponent{3, 2, 0});
    EXPECT_FALSE(AttachDigitalHumanMesh(world, stray, 4));
    const EntityID bare = world.CreateEntity();
    EXPECT_FALSE(AttachDigitalHumanMesh(world, bare, 4));
    EXPECT_FALSE(world.HasComponent<DigitalHumanMeshComponent>(bare));

    // The pass counts entities, not rigs. Both e and twin name hero, so that one rig advances
    // twice by 0.5 s, reaching tick 2 and 1 s of clip time; stray isn't counted.
    EXPECT_EQ(TickDigitalHumans(world, 0.5f), 2u);
    EXPECT_EQ(DigitalHumanRegistry::Instance().Find("hero")->rig.tickCount, 2u);
    // Just e qualifies: twin has no mesh and stray has no rig. The second call finds uploadedTick
    // level with the rig's tick and sends nothing.
    EXPECT_EQ(UploadDigitalHumanFacePoints(world, uploader), 1u);
    EXPECT_EQ(UploadDigitalHumanFacePoints(world, uploader), 0u);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].slot, 7u);
    EXPECT_EQ(uploads[0].count, 2u);
    EXPECT_FLOAT_EQ(uploads[0].y0, 1.0f);  // the blink at 1 s of clip time
    EXPECT_EQ(world.GetComponent<DigitalHumanMeshComponent>(e).uploadedTick, 2u);

    // Attaching again moves the face to the new mesh; the entity keeps one component.
    ASSERT_TRUE(AttachDigitalHumanMesh(world, e, 9));
    EXPECT_EQ(world.GetComponent<DigitalHumanMeshComponent>(e).meshSlot, 9u);
    // Back to 0 so that the new slot receives the current points although the rig hasn't ticked
    // since the last upload.
    EXPECT_EQ(world.GetComponent<DigitalHumanMeshComponent>(e).uploadedTick, 0u);
    EXPECT_EQ(UploadDigitalHumanFacePoints(world, uploader), 1u);
    EXPECT_EQ(uploads.back().slot, 9u);

    // Removal leaves the entities in place; they are no longer served.
    ASSERT_TRUE(DigitalHumanRegistry::Instance().Remove("hero"));
    EXPECT_EQ(TickDigitalHumans(world, 0.5f), 0u);
    EXPECT_TRUE(world.IsAlive(e));
}

// A key the component cannot hold would leave the entity looking for a rig it
// never finds: the spawn is refused and nothing stays registered.
TEST_F(DigitalHumanRigTest, AKeyLongerThanTheComponentHoldsIsRefused) {
    core::World world;
    struct Case {
        size_t length;
        bool spawns;
    };
    // 63 is the longest key that fits and 64 the first that doesn't.
    for (const Case c : {Case{63, true}, Case{64, false}, Case{200, false}}) {
        const std::string name(c.length, 'k');
        EntityID e;
        std::string key, error;
        // Taken before the spawn, to show that a refusal leaves no entity behind either.
        const uint32_t before = world.GetEntityCount();
        EXPECT_EQ(SpawnDigitalHumanEntity(world, Descriptor("long.json", name), e, key, error, dir.string()), c.spawns)
            << c.length;
        if (c.spawns) {
            EXPECT_EQ(core::TextOf(world.GetComponent<DigitalHumanComponent>(e).key), name);
        } else {
            EXPECT_EQ(error, "DigitalHuman key '" + name + "' is longer than the 63 bytes an entity can hold");
            EXPECT_EQ(world.GetEntityCount(), before);
            EXPECT_EQ(DigitalHumanRegistry::Instance().Find(name), nullptr);
        }
    }
    // Just the 63-byte key got in.
    EXPECT_EQ(DigitalHumanRegistry::Instance().SortedKeys().size(), 1u);
    std::string key, error;
    EntityID e;
    // A load failure reaches the caller with the same text the console prints after "spawn failed:
    // ".
    EXPECT_FALSE(SpawnDigitalHumanEntity(world, (dir / "none.json").string(), e, key, error));
    EXPECT_EQ(error, "could not open file: " + (dir / "none.json").string());
}

}  // namespace
