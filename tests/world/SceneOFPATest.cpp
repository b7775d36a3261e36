// One-file-per-actor scenes from a table of fixture folders, saves and their
// failures, the path dispatchers and scene sidecars.

#include <csignal>
#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include "WorldTestSupport.h"
#include "world/Components.h"
#include "world/DocumentFiles.h"
#include "world/FixedText.h"
#include "world/SceneOFPA.h"
#include "world/World.h"
#include "world/WorldSettings.h"

using nlohmann::json;
using namespace zorv;
using zorv::core::LogLevel;
using zorv::core::World;
using zorv::test::CapturedLog;
using zorv::test::Fixture;
using zorv::test::ScratchDir;

namespace {

// The names come back as a set, so order is lost, two entities with the same name count once and
// an entity without a NameComponent does not show up. Tests that care about such cases also
// compare the entity count.
std::set<std::string> Names(World& w) {
    std::set<std::string> out;
    w.Each<NameComponent>([&](EntityID, NameComponent& n) { out.insert(std::string(core::TextOf(n.name))); });
    return out;
}

// The entity gets a Transform as well as a name because the scene saves go by entities that have
// one; a name alone would leave it out of the saved files.
EntityID Named(World& w, const char* name) {
    const EntityID e = w.CreateEntity();
    w.AddComponent(e, Transform{});
    NameComponent n;
    core::CopyText(n.name, name);
    w.AddComponent(e, n);
    return e;
}

TEST(OFPALoad, FixtureTable) {
    // `names` holds what the folder itself adds, without the entity that is already in the world.
    // `warnings` is an exact count, so a failing row with 0 also says that its message is not
    // logged as a warning.
    struct Case {
        const char* folder;
        bool ok;
        std::set<std::string> names;
        size_t warnings;
        const char* message;
    } cases[] = {
        {"good.ofpa", true, {"root", "child"}, 0, "OFPA scene loaded from '"},
        {"missing_actor.ofpa", true, {"present"}, 1, "OFPA actor file missing/unparseable, skipping: "},
        {"malformed_actor.ofpa", true, {"fine"}, 2, "OFPA actor file malformed, skipping: "},
        {"hostile.ofpa", true, {"allowed"}, 9, "is not an actor file name"},
        {"no_actors.ofpa", false, {}, 0, "OFPA manifest missing 'actors' array"},
        {"actors_object.ofpa", false, {}, 0, "OFPA manifest missing 'actors' array"},
        {"broken_manifest.ofpa", false, {}, 0, "OFPA manifest not found: "},
        {"absent.ofpa", false, {}, 0, "OFPA manifest not found: "},
        {"bad_settings.ofpa", false, {}, 0, "worldSettings.gravity"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        World w;
        // This entity stands in the world before the load. It must still be there afterwards in
        // each row, which shows that a load adds to the world and that a failed one leaves the
        // existing content alone.
        Named(w, "keeper");
        WorldSettings before;
        // A marker value for the failing rows: if a refused manifest had already applied its
        // settings, the 3 would be gone.
        before.timeScale = 3;
        w.SetResource(before);
        EXPECT_EQ(core::LoadSceneOFPA(w, Fixture("ofpa/") + c.folder), c.ok) << c.folder << "\n" << log.Dump();
        std::set<std::string> expected = c.names;
        expected.insert("keeper");
        EXPECT_EQ(Names(w), expected) << c.folder;
        // The set would hide an unnamed or doubled entity, so the count is compared too. For
        // good.ofpa that is root, child and keeper, 3 entities.
        EXPECT_EQ(w.GetEntityCount(), expected.size()) << c.folder;
        EXPECT_TRUE(log.Contains(c.message)) << c.folder << "\n" << log.Dump();
        size_t warnings = 0;
        for (const auto& line : log.Lines()) warnings += line.level == uint8_t(LogLevel::Warning);
        EXPECT_EQ(warnings, c.warnings) << c.folder << "\n" << log.Dump();
        // This is checked for failed loads alone, since a load that succeeds may replace the
        // settings with those of its manifest.
        if (!c.ok) {
            EXPECT_EQ(w.GetOrAddResource<WorldSettings>().timeScale, 3.0f) << c.folder;
        }
    }
}

TEST(OFPALoad, ParentLinksAreNotReadAndSettingsAreApplied) {
    World w;
    ASSERT_TRUE(core::LoadSceneOFPA(w, Fixture("ofpa/good.ofpa")));
    // A default EntityID stands for having no parent, so both the root and the child of the
    // fixture must come back as roots.
    w.Each<NameComponent>([&](EntityID e, NameComponent&) { EXPECT_EQ(w.GetParent(e), EntityID{}); });
    EXPECT_EQ(w.GetOrAddResource<WorldSettings>().timeScale, 0.25f);
}

// A manifest from a download names one actor file over and over, or more
// actors than a scene holds: each file is read once, and an oversized list is
// refused before any file is read.
TEST(OFPALoad, AnActorNamedAgainIsReadOnceAndAListLongerThanASceneIsRefused) {
    ScratchDir dir;
    const std::string folder = dir / "Town.ofpa";
    {
        // The source world lives in its own block and is gone before the loads; what they find can
        // come from the files alone.
        World source;
        Named(source, "only");
        ASSERT_TRUE(core::SaveScenePath(source, folder));
    }
    json manifest = json::parse(test::ReadAll(folder + "/manifest.json"));
    ASSERT_EQ(manifest["actors"].size(), 1u);
    // The name is copied into a string here because the next statement replaces the array it is
    // read from.
    const std::string actor = manifest["actors"][0];
    manifest["actors"] = json::array({actor, actor, actor, actor});
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // load below depends on that to see the whole manifest.
    std::ofstream(folder + "/manifest.json", std::ios::binary | std::ios::trunc) << manifest.dump();
    {
        CapturedLog log;
        World w;
        size_t skipped = 0;
        ASSERT_TRUE(core::LoadScenePath(w, folder, &skipped)) << log.Dump();
        EXPECT_EQ(Names(w), std::set<std::string>{"only"});
        // Four entries name one file: the first is read and the other three are counted as
        // skipped.
        EXPECT_EQ(skipped, 3u);
        EXPECT_TRUE(log.Contains("OFPA manifest names an actor file again, skipping: " + actor)) << log.Dump();
    }
    manifest["actors"] = json::array();
    // With `<=` the loop adds kMaxBinaryEntityCount + 1 entries, one over the limit. They all name
    // a file that exists, so the refusal must come from the length of the list as written, before
    // repeated names are dropped.
    for (uint32_t i = 0; i <= World::kMaxBinaryEntityCount; ++i) manifest["actors"].push_back(actor);
    std::ofstream(folder + "/manifest.json", std::ios::binary | std::ios::trunc) << manifest.dump();
    CapturedLog log;
    World w;
    EXPECT_FALSE(core::LoadScenePath(w, folder)) << log.Dump();
    EXPECT_EQ(w.GetEntityCount(), 0u);
    EXPECT_TRUE(log.Contains("more than a scene holds")) << log.Dump();
}

TEST(OFPASave, WritesOneFilePerActorAndAManifest) {
    ScratchDir dir;
    const std::string folder = dir / "Maps/Town.ofpa";
    World w;
    std::vector<EntityID> e;
    for (int i = 0; i < 10; ++i) e.push_back(Named(w, ("e" + std::to_string(i)).c_str()));
    // Destroying seven of the ten leaves gaps, which shows that actor files are named by entity
    // index and not by a running number: 0, 5 and 9 remain.
    for (int i = 0; i < 10; ++i)
        if (i != 0 && i != 5 && i != 9) w.DestroyEntity(e[i]);
    w.SetParent(e[5], e[0]);
    w.GetOrAddResource<WorldSettings>().killZ = -7;

    CapturedLog log;
    ASSERT_TRUE(core::SaveScenePath(w, folder)) << log.Dump();
    EXPECT_TRUE(log.Contains("OFPA scene saved to '" + folder + "' (3 actors)")) << log.Dump();
    const json manifest = json::parse(test::ReadAll(folder + "/manifest.json"));
    // The manifest's list is compared as a set, so the test does not depend on the order in which
    // actors are written.
    std::set<std::string> listed(manifest["actors"].begin(), manifest["actors"].end());
    EXPECT_EQ(listed, (std::set<std::string>{"actor_0.json", "actor_5.json", "actor_9.json"}));
    EXPECT_EQ(manifest["version"], 1);
    EXPECT_EQ(manifest["worldSettings"]["killZ"], -7.0);
    EXPECT_EQ(manifest["generation"], 1);
    // The manifest lists bare file names, while the files themselves lie in the folder of the
    // generation it names. The parent is stored as an entity index, here 0 for e[0].
    EXPECT_EQ(json::parse(test::ReadAll(folder + "/generation_1/actor_5.json"))["parent"], 0);

    // Saving again writes a new generation and removes the old one, with the
    // actor files of a save from before generations.
    test::WriteAll(folder + "/actor_77.json", "{}");
    // With this actor gone, generation 2 must hold two files, so a leftover actor_9.json would
    // show up in the listing below.
    w.DestroyEntity(e[9]);
    ASSERT_TRUE(core::SaveSceneOFPA(w, folder));
    std::set<std::string> files;
    // The recursive walk yields folders as well as files, which is why "generation_2" itself is in
    // the expected set. Any remains of generation_1 or actor_77.json would make the comparison
    // fail.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.insert(std::filesystem::relative(entry.path(), folder).string());
    EXPECT_EQ(files, (std::set<std::string>{"manifest.json", "generation_2", "generation_2/actor_0.json",
                                            "generation_2/actor_5.json"}));
    World back;
    ASSERT_TRUE(core::LoadScenePath(back, folder));
    EXPECT_EQ(Names(back), (std::set<std::string>{"e0", "e5"}));
    EXPECT_EQ(back.GetOrAddResource<WorldSettings>().killZ, -7.0f);
}

TEST(OFPASave, FailuresAreReportedAndTheRestIsWritten) {
    ScratchDir dir;
    World w;
    const EntityID a = Named(w, "a");
    Named(w, "b");
    {
        // The folder is taken by a file.
        test::WriteAll(dir / "file.ofpa", "x");
        CapturedLog log;
        // The path ends in .ofpa but names a regular file, so no folder can be made there. The
        // save must report this and leave the file's content as it was.
        EXPECT_FALSE(core::SaveSceneOFPA(w, dir / "file.ofpa"));
        EXPECT_TRUE(log.Contains("Failed to create OFPA directory '" + (dir / "file.ofpa") + "': ")) << log.Dump();
        EXPECT_EQ(test::ReadAll(dir / "file.ofpa"), "x");
    }
    {
        // One actor file cannot be written: it is reported and not listed.
        const std::string folder = dir / "busy";
        // A folder with the actor file's name blocks the write. Unlike removed write permission,
        // this also works when the tests run as root.
        std::filesystem::create_directories(folder + "/actor_" + std::to_string(a.index) + ".json");
        CapturedLog log;
        json manifest = {{"actors", json::array()}};
        bool failed = false;
        // This call works on a single actor, outside a full save: it takes the target folder
        // directly, sets `failed` on an error and adds the file name to the manifest when the
        // write succeeds.
        core::WriteOFPAActorFile(folder, w, a, manifest, failed);
        EXPECT_TRUE(failed);
        EXPECT_TRUE(log.Contains("Failed to write actor file: ")) << log.Dump();
        EXPECT_EQ(manifest["actors"], json::array());
    }
    {
        // A save that could not write every actor does not switch the manifest.
        const std::string folder = dir / "busy.ofpa";
        // The first save into a new folder writes to generation_1, so the obstacle is placed there
        // in advance. Entity b can still be written, yet the save as a whole must fail.
        std::filesystem::create_directories(folder + "/generation_1/actor_" + std::to_string(a.index) + ".json");
        CapturedLog log;
        EXPECT_FALSE(core::SaveSceneOFPA(w, folder));
        EXPECT_TRUE(log.Contains("Failed to write actor file: ")) << log.Dump();
        EXPECT_TRUE(log.Contains("OFPA scene not saved to '" + folder + "'")) << log.Dump();
        // Without a manifest the folder does not load as a scene, so an incomplete first save
        // cannot be taken for a finished one.
        EXPECT_FALSE(std::filesystem::exists(folder + "/manifest.json"));
    }
    {
        // The manifest cannot be replaced.
        const std::string folder = dir / "nomanifest.ofpa";
        // Here the actor files can be written and the manifest is what fails, because a folder
        // stands in its place.
        std::filesystem::create_directories(folder + "/manifest.json");
        CapturedLog log;
        EXPECT_FALSE(core::SaveSceneOFPA(w, folder));
        EXPECT_TRUE(log.Contains("Failed to write OFPA manifest: ")) << log.Dump();
    }
}

// A save killed while it writes actors: the folder still loads as the previous
// save, whole. The child stops at a failing actor write (the last one in save
// order), tells the parent through a pipe and waits to be killed.
TEST(OFPASave, ASaveKilledHalfWayLeavesThePreviousSaveWhole) {
    ScratchDir dir;
    const std::string folder = dir / "Killed.ofpa";
    World w;
    std::vector<EntityID> e;
    for (int i = 0; i < 6; ++i) e.push_back(Named(w, ("old" + std::to_string(i)).c_str()));
    ASSERT_TRUE(core::SaveSceneOFPA(w, folder));
    // The names change in the live world after the first save, so each loaded actor tells by its
    // name which save it came from: "old" for generation 1, "new" for generation 2.
    for (int i = 0; i < 6; ++i) core::CopyText(w.GetComponent<NameComponent>(e[i]).name, ("new" + std::to_string(i)).c_str());
    // The second save writes to generation_2, and this folder makes its write of actor 5 fail.
    // That failure is the point at which the child can be halted, with the manifest not yet
    // switched.
    std::filesystem::create_directories(folder + "/generation_2/actor_5.json");

    CapturedLog log;  // started here, so the killed child leaves no log folder of its own
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not fall through into the rest of the test, or two processes would run the
    // remaining checks. It is either killed while it waits or leaves through _exit, which skips
    // the exit handlers inherited from the parent.
    if (child == 0) {
        ::close(pipeFds[0]);
        // Static storage lets the listener below use the descriptor without capturing it.
        static int signalFd = pipeFds[1];
        core::Logger::AddListener(
            [](uint8_t, const char*, const std::string& message, void*) {
                // Finding the prefix at position 0 means "starts with". Other messages return at
                // once, so the save runs on until the write that fails.
                if (message.rfind("Failed to write actor file: ", 0) != 0) return;
                const char byte = 1;
                (void)!::write(signalFd, &byte, 1);
                // pause returns after a handled signal, hence the loop. Since the listener does
                // not return, the save stays stuck inside its log call and cannot go on to the
                // manifest.
                for (;;) ::pause();
            },
            nullptr);
        core::SaveSceneOFPA(w, folder);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    // The read gives 1 when the child reached the failing write, and 0 when it exited without
    // sending the byte. The end of file is seen because the parent has closed its own copy of the
    // write end; otherwise this could block for good.
    const bool stopped = ::read(pipeFds[0], &byte, 1) == 1;
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The assertion comes after the kill and the wait, so a failure here leaves no child process
    // behind.
    ASSERT_TRUE(stopped) << "the save never reached its last actor";

    // The obstacle goes away so that the next save can write actor 5. The other files of the
    // interrupted generation stay, and the load must ignore them.
    std::filesystem::remove_all(folder + "/generation_2/actor_5.json");
    World back;
    log.Clear();
    ASSERT_TRUE(core::LoadSceneOFPA(back, folder)) << log.Dump();
    std::set<std::string> expected;
    for (int i = 0; i < 6; ++i) expected.insert("old" + std::to_string(i));
    EXPECT_EQ(Names(back), expected) << log.Dump();

    // The next save finishes and is what loads.
    ASSERT_TRUE(core::SaveSceneOFPA(w, folder));
    World again;
    ASSERT_TRUE(core::LoadSceneOFPA(again, folder));
    // Actor 5 is the one whose write was blocked, so its new name shows that the repeated save got
    // past it. The count of 6 then rules out a mix with old actors.
    EXPECT_EQ(Names(again).count("new5"), 1u);
    EXPECT_EQ(Names(again).size(), 6u);
}

// A save that finishes while a load reads the actors (here: the first actor
// read runs the save) removes the generation the load started on; the load
// then reads the new one, whole, instead of a scene with actors missing.
TEST(OFPALoad, ASaveDuringTheLoadGivesTheNewSaveWhole) {
    ScratchDir dir;
    const std::string folder = dir / "Busy.ofpa";
    // The two worlds differ in names and in size, 4 against 3, so a load that mixed them could not
    // match the expected set.
    World first, second;
    for (int i = 0; i < 4; ++i) Named(first, ("old" + std::to_string(i)).c_str());
    for (int i = 0; i < 3; ++i) Named(second, ("new" + std::to_string(i)).c_str());
    ASSERT_TRUE(core::SaveSceneOFPA(first, folder));

    // The hook below captures this flag, the second world and the folder by reference, so it must
    // be removed before they go out of scope.
    bool saved = false;
    core::SetDocumentFileHooks(
        [&](const std::string& path, std::uint64_t) -> std::optional<std::string> {
            // The manifest's path does not match, so it is read first and still names generation
            // 1. The flag is set before the nested save, which keeps the save from being started
            // again by a later matching read.
            if (!saved && path.find("/generation_1/actor_") != std::string::npos) {
                saved = true;
                EXPECT_TRUE(core::SaveSceneOFPA(second, folder));
            }
            // After the nested save the requested generation 1 file is gone, so this same call
            // already reports it as missing.
            if (!std::filesystem::is_regular_file(path)) return std::nullopt;
            return test::ReadAll(path);
        },
        {});
    CapturedLog log;
    World back;
    const bool loaded = core::LoadSceneOFPA(back, folder);
    // The hooks are cleared before the assertions, because a failing ASSERT returns from the test
    // and would leave a hook that refers to dead locals.
    core::SetDocumentFileHooks({}, {});
    ASSERT_TRUE(saved);
    ASSERT_TRUE(loaded) << log.Dump();
    EXPECT_EQ(Names(back), (std::set<std::string>{"new0", "new1", "new2"})) << log.Dump();
    // Files that vanished during the first attempt must not be reported as skipped actors, since
    // the load as a whole succeeded.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.Dump();
}

TEST(OFPAPaths, IsOFPAPathAndActorNames) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "plain");
    test::WriteAll(dir / "file.json", "{}");
    // An existing folder counts whatever its name. The .ofpa paths do not exist here, so the
    // ending alone decides for them, and it is case-sensitive.
    struct Case {
        std::string path;
        bool ofpa;
    } paths[] = {{"Maps/Town.ofpa", true},  {"Maps/Town.OFPA", false},  {dir / "plain", true},
                 {dir / "file.json", false}, {"Maps/Town.json", false}, {".ofpa", true}};
    for (const Case& c : paths) EXPECT_EQ(core::IsOFPAPath(c.path), c.ofpa) << c.path;

    // 4294967295 is the largest 32-bit unsigned value, so the longest index that can occur is
    // still accepted.
    for (const char* ok : {"actor_0.json", "actor_42.json", "actor_4294967295.json"})
        EXPECT_TRUE(core::IsOFPAActorFileName(ok)) << ok;
    // Names from a manifest become part of a path, so folders, backslashes and absolute paths must
    // be refused. "actor_01.json" is refused too, which leaves one spelling for each index.
    for (const char* bad : {"../actor_1.json", "/tmp/actor_1.json", "sub/actor_1.json", "actor_01.json", "actor_.json",
                            "actor_1.json.bak", "actor_-1.json", "actor_1\\..\\x.json", "Actor_1.json", "",
                            "actor_12345678901.json"})
        EXPECT_FALSE(core::IsOFPAActorFileName(bad)) << bad;
}

TEST(OFPAPaths, SaveScenePathPicksTheLayoutFromThePath) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "Maps");
    World w;
    Named(w, "x");
    ASSERT_TRUE(core::SaveScenePath(w, dir / "Maps/Town.ofpa"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Maps/Town.ofpa/manifest.json"));
    ASSERT_TRUE(core::SaveScenePath(w, dir / "Maps/Town.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Maps/Town.json"));
    World back;
    ASSERT_TRUE(core::LoadScenePath(back, dir / "Maps/Town.json"));
    ASSERT_TRUE(core::LoadScenePath(back, dir / "Maps/Town.ofpa"));
    // Both loads go into the same world and add one entity each, so the two layouts together give
    // 2.
    EXPECT_EQ(back.GetEntityCount(), 2u);
}

TEST(Sidecars, PathsWritesAndReads) {
    // For a scene file the sidecar stands beside it, with the .json ending replaced; for an actor
    // folder it lies inside that folder.
    EXPECT_EQ(core::SidecarPathFor("Maps/Level1.json"), "Maps/Level1.sidecar.json");
    EXPECT_EQ(core::SidecarPathFor("Level1.json"), "Level1.sidecar.json");
    EXPECT_EQ(core::SidecarPathFor("Maps/Town.ofpa"), "Maps/Town.ofpa/sidecar.json");

    ScratchDir dir;
    const json doc = {{"version", 1}, {"navmesh", {{"cells", 4}}}};
    ASSERT_TRUE(core::WriteSceneSidecar(dir / "new/Maps/Level1.json", doc));  // parent folders created
    json back;
    ASSERT_TRUE(core::ReadSceneSidecar(dir / "new/Maps/Level1.json", back));
    EXPECT_EQ(back, doc);
    ASSERT_TRUE(core::WriteSceneSidecar(dir / "Town.ofpa", doc));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Town.ofpa/sidecar.json"));

    CapturedLog log;
    EXPECT_FALSE(core::ReadSceneSidecar(dir / "none.json", back));
    // A scene without a sidecar gives false but logs nothing, so callers have to go by the return
    // value.
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();

    // A regular file where a parent folder is needed makes creating that folder fail, which must
    // be reported before any write.
    test::WriteAll(dir / "blocked", "file in the way");
    EXPECT_FALSE(core::WriteSceneSidecar(dir / "blocked/Level.json", doc));
    EXPECT_TRUE(log.Contains("Sidecar: failed to create parent '")) << log.Dump();
}

}  // namespace
