/*
 * Plays small sequence files from a temporary folder and checks what playback does to a World.
 * Each test creates named entities, starts a sequence through Play or a SequenceComponent, steps
 * Tick by hand and then reads transforms, callbacks, player tables and log lines. Time advances in
 * fixed steps, so the expected values follow from step counts. The loose root of the file system
 * is shared by the whole process, so a test that sets it must also reset it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset/VirtualFileSystem.h"
#include "gameplay/SequenceRuntime.h"
#include "tests/core/CapturedLog.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

using zorv::EntityID;
using zorv::SequenceComponent;
using zorv::Transform;
using zorv::core::World;
using zorv::gameplay::SequenceRuntime;
using zorv::test::CapturedLog;
using zorv::test::TempFolder;

constexpr float kDt = 1.0f / 60.0f;

// Cube's x is 6 * t over one second, the camera section names Cam for that whole second, and the
// event "half" falls at 0.5 s. The checks below derive their numbers from these keys.
const char* kSlide = R"({"type": "levelSequence", "duration": 1.0, "tracks": [
    {"type": 0, "target": "Cube", "keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 1, "p": [6, 0, 0]}]},
    {"type": 4, "secs": [{"a": 0, "b": 1, "cam": "Cam"}]},
    {"type": 3, "keys": [{"t": 0.5, "n": "half"}]}]})";

// A failed load is remembered per path: two Play calls give one warning, and InvalidateSequence
// drops that memory so the next Play reads and warns again.
TEST(SequenceRuntime, RefusedFilesWarnOnceUntilInvalidated) {
    TempFolder dir{"gameplay"};
    const std::string missing = dir / "missing.zorvseq";
    // One level above the limit of 64. The brackets balance, so the text is valid JSON and depth
    // alone is the reason to refuse it.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    struct Case {
        const char* name;
        const char* content;  // null: no file
        const char* cause;
    } cases[] = {
        {"missing", nullptr, "not found"},
        {"array.zorvseq", "[1, 2]", "not a sequence file"},
        {"text.zorvseq", "not json at all", "not a sequence file"},
        {"comments.zorvseq", "{/* no */}", "not a sequence file"},
        {"typed.zorvseq", R"({"duration": "long"})", "not a sequence file"},
        {"badtrack.zorvseq", R"({"tracks": [{"type": 3, "keys": [7]}]})", "not a sequence file"},
        {"deep.zorvseq", deep.c_str(), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        // A new log and runtime for each case keep counts and remembered failures from reaching
        // the next one.
        CapturedLog log;
        SequenceRuntime runtime;
        const std::string path = c.content ? zorv::test::WriteIn(dir, c.name, c.content) : missing;
        EXPECT_FALSE(runtime.Play(path, false)) << c.name;
        EXPECT_FALSE(runtime.Play(path, false)) << c.name;
        EXPECT_EQ(log.Count("Sequence " + path + ": " + c.cause), 1u) << c.name << "\n" << log.Dump();
        runtime.InvalidateSequence(path);
        EXPECT_FALSE(runtime.Play(path, false)) << c.name;
        // The log still holds the first warning, so one more after the invalidation makes 2.
        EXPECT_EQ(log.Count(c.cause), 2u) << c.name;
    }
}

TEST(SequenceRuntime, NamedPlaybackMovesTheEntityAndEndsHandingTheCameraBack) {
    TempFolder dir{"gameplay"};
    const std::string path = zorv::test::WriteIn(dir, "slide.zorvseq", kSlide);
    World world;
    const EntityID cube = zorv::test::MakeNamed(world, "Cube");
    const EntityID cam = zorv::test::MakeNamed(world, "Cam");
    SequenceRuntime runtime;
    std::vector<EntityID> cuts;
    std::vector<std::string> events;
    // Both callbacks write to locals by reference, so the vectors have to live as long as the
    // runtime is ticked.
    runtime.onCameraCut = [&](EntityID e) { cuts.push_back(e); };
    runtime.onEvent = [&](const std::string& n, float) { events.push_back(n); };
    CapturedLog log;
    ASSERT_TRUE(runtime.Play(path, false));
    EXPECT_TRUE(log.Contains("Sequence " + path + " playing"));
    // 30 steps are 0.5 s: x is 6 * 0.5 = 3, and the event at 0.5 s is already due.
    for (int i = 0; i < 30; ++i) runtime.Tick(world, kDt);
    EXPECT_NEAR(world.GetComponent<Transform>(cube).position.x, 3.0f, 1e-3f);
    EXPECT_EQ(events, std::vector<std::string>{"half"});
    EXPECT_EQ(cuts, std::vector<EntityID>{cam});
    for (int i = 0; i < 30; ++i) runtime.Tick(world, kDt);
    EXPECT_TRUE(runtime.IsPlaying(path));  // 60 float steps stop just short of 1 s
    // The 61st step passes the duration. The last pose is then the end key itself, which is why x
    // is compared with 6 exactly.
    runtime.Tick(world, kDt);
    EXPECT_FALSE(runtime.IsPlaying(path));
    EXPECT_EQ(world.GetComponent<Transform>(cube).position.x, 6.0f);
    // The empty EntityID is the cut that gives the camera back when the sequence ends.
    EXPECT_EQ(cuts, (std::vector<EntityID>{cam, EntityID{}}));
}

TEST(SequenceRuntime, AutoPlayRunsOnceUntilStopAll) {
    TempFolder dir{"gameplay"};
    const std::string path = zorv::test::WriteIn(dir, "slide.zorvseq", kSlide);
    World world;
    const EntityID cube = zorv::test::MakeNamed(world, "Cube");
    SequenceComponent c;
    zorv::core::CopyText(c.path, path);
    world.AddComponent(cube, c);
    const EntityID off = zorv::test::MakeNamed(world, "Off");
    // Same file with autoPlay off. The player count of 1 after StopAll shows that only Cube starts
    // by itself.
    SequenceComponent disabled = c;
    disabled.autoPlay = false;
    world.AddComponent(off, disabled);
    SequenceRuntime runtime;
    // 61 steps and not 60, because the float sum of 60 is still below the duration.
    for (int i = 0; i < 61; ++i) runtime.Tick(world, kDt);
    EXPECT_EQ(runtime.finishedEntities.count(cube), 1u);
    EXPECT_EQ(runtime.entityPlayers.size(), 0u);
    // A restarted sequence would write an x near 0 on the next tick, so a value off the path
    // reveals one.
    world.GetComponent<Transform>(cube).position.x = -1.0f;
    runtime.Tick(world, kDt);
    EXPECT_EQ(world.GetComponent<Transform>(cube).position.x, -1.0f);  // finished: not restarted
    // StopAll also clears the finished mark, which lets the next tick start the sequence again.
    runtime.StopAll();
    runtime.Tick(world, kDt);
    EXPECT_EQ(runtime.entityPlayers.size(), 1u);
    // The next tick has to drop what is kept for a destroyed entity, or its entry would stay in
    // the tables.
    world.DestroyEntity(cube);
    runtime.Tick(world, kDt);
    EXPECT_TRUE(runtime.entityPlayers.empty());
    EXPECT_TRUE(runtime.finishedEntities.empty());
}

// With a project open, a scene's sequence outside it is refused once and never plays; the file layer
// refuses Play's path there too, and without a project the path is the caller's own.
TEST(SequenceRuntime, SceneSequencesOutsideTheOpenProjectAreRefused) {
    TempFolder dir{"gameplay"};
    // The file really exists one level above Game, so the refusal comes from the path and not from
    // a missing file.
    zorv::test::WriteIn(dir, "slide.zorvseq", kSlide);
    std::filesystem::create_directories(dir / "Game");
    World world;
    const EntityID cube = zorv::test::MakeNamed(world, "Cube");
    SequenceComponent c;
    zorv::core::CopyText(c.path, "../slide.zorvseq");
    world.AddComponent(cube, c);
    CapturedLog log;
    SequenceRuntime runtime;
    zorv::asset::VirtualFileSystem& vfs = zorv::asset::VirtualFileSystem::Get();
    vfs.SetLooseRoot(dir / "Game");
    // 30 ticks are 30 chances to try again, yet one refusal is logged. Had it played, x would be
    // near 3.
    for (int i = 0; i < 30; ++i) runtime.Tick(world, kDt);
    const bool playedInside = SequenceRuntime().Play("../slide.zorvseq", false);
    // The root is reset before the expectations, and the later tests run without an open project.
    vfs.SetLooseRoot({});
    const bool played = SequenceRuntime().Play(dir / "slide.zorvseq", false);
    EXPECT_EQ(log.Count("Refusing sequence '../slide.zorvseq': the path leaves its folder"), 1u) << log.Dump();
    EXPECT_TRUE(runtime.entityPlayers.empty());
    EXPECT_EQ(world.GetComponent<Transform>(cube).position.x, 0.0f);
    EXPECT_FALSE(playedInside) << "the open project's file layer refuses it";
    EXPECT_TRUE(played) << "a path a caller gives is its own";
}

}  // namespace
