// The take recorder: what a frame captures and when, replay into a world that
// changed since, the ".take" document both ways (and what it refuses), and
// the level sequence a take becomes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/world/TakeRecorder.h"
#include "editor/world/TakeSequenceExport.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Records frames of a small world, replays them, saves and loads them, and turns them into a level
// sequence. Spawn makes the entities: each gets a transform, which is what makes the recorder
// capture it, and a name only when one is passed. Ticks are given their time step by hand, so the
// expected stamps are exact sums. The file tests load over a take that is already present, which
// shows whether a load replaced it or left it alone.
EntityID Spawn(core::World& world, glm::vec3 position, const char* name = nullptr) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = position;
    world.AddComponent(e, t);
    if (name) {
        NameComponent n;
        // At most sizeof(n.name) - 1 characters are copied, so a longer name is cut and the last
        // byte is not touched.
        std::strncpy(n.name, name, sizeof(n.name) - 1);
        world.AddComponent(e, n);
    }
    return e;
}

// Each test gets its own world and recorder. The folder carries the process id, so test processes
// running side by side do not share files.
class Take : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("zorv_take_" + std::to_string(::getpid()));
    core::World world;
    TakeRecorder recorder;

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        fs::remove_all(folder, ec);
    }
    // Returns the full path so that the call can stand directly inside LoadTake. Binary mode
    // writes the text byte for byte, and the temporary stream is closed before the path is
    // returned.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
};

TEST_F(Take, FramesAreStampedFromRecordAndStopAtTheCap) {
    const EntityID a = Spawn(world, {0, 0, 0});
    (void)world.CreateEntity();  // no transform: not captured
    recorder.Tick(world, 0.5);  // not recording: time only
    EXPECT_TRUE(recorder.frames.empty());
    recorder.StartRecording();
    recorder.Tick(world, 0.25);
    world.GetComponent<Transform>(a).position.x = 3.0f;
    recorder.Tick(world, 0.125);
    ASSERT_EQ(recorder.frames.size(), 2u);
    // The 0.5 s ticked before recording does not count. Each step is added before its frame is
    // stamped, giving 0.25 and then 0.25 + 0.125 = 0.375.
    EXPECT_DOUBLE_EQ(recorder.frames[0].t, 0.25);
    EXPECT_DOUBLE_EQ(recorder.frames[1].t, 0.375);
    ASSERT_EQ(recorder.frames[1].entities.size(), 1u);
    EXPECT_EQ(recorder.frames[1].entities[0], a);
    EXPECT_FLOAT_EQ(recorder.frames[1].transforms[0].position.x, 3.0f);

    // Two frames are already held, so this asks for 12 more than the cap allows. The extra ticks
    // add nothing, and recording stays on.
    for (uint32_t i = 0; i < TakeRecorder::kMaxFrames + 10; ++i) recorder.Tick(world, 1.0 / 60.0);
    EXPECT_EQ(recorder.frames.size(), TakeRecorder::kMaxFrames);
    EXPECT_TRUE(recorder.recording);

    // Record again: a new take from frame 0.
    recorder.scrubIndex = 3000;
    recorder.StartRecording();
    EXPECT_TRUE(recorder.frames.empty());
    // An index left at 3000 would point past the end of the emptied list.
    EXPECT_EQ(recorder.scrubIndex, 0);
}

TEST_F(Take, ReplaySkipsEntitiesThatAreGoneAndLeavesNewOnes) {
    const EntityID kept = Spawn(world, {1, 0, 0});
    const EntityID gone = Spawn(world, {2, 0, 0});
    recorder.StartRecording();
    recorder.Tick(world, 0.1);
    recorder.StopRecording();
    world.DestroyEntity(gone);
    // This entity may take the index that was just freed, but its generation differs. The recorded
    // x = 2 must not be written to it, so it stays at 5.
    const EntityID fresh = Spawn(world, {5, 0, 0});
    world.GetComponent<Transform>(kept).position.x = 9.0f;

    EXPECT_FALSE(recorder.playing);
    recorder.TogglePlay();
    EXPECT_TRUE(recorder.playing);
    recorder.Scrub(world, 7);  // clamped to the one frame; stops playback
    EXPECT_FALSE(recorder.playing);
    EXPECT_EQ(recorder.scrubIndex, 0);
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(kept).position.x, 1.0f);
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(fresh).position.x, 5.0f);

    recorder.Clear();
    recorder.TogglePlay();
    EXPECT_FALSE(recorder.playing) << "nothing to play";
}

TEST_F(Take, DocumentRoundTripsAndAbsentOrShortArraysTakeTheirDefaults) {
    Spawn(world, {1, 2, 3});
    const EntityID b = Spawn(world, {4, 5, 6});
    // All four parts are equal, so the check on the file's "rot" array holds whatever order the
    // parts are written in.
    world.GetComponent<Transform>(b).rotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    world.GetComponent<Transform>(b).scale = {2, 2, 2};
    recorder.StartRecording();
    recorder.Tick(world, 0.5);
    recorder.Tick(world, 0.25);
    // A copy, because Clear empties the recorder's own list before the comparison.
    const std::vector<TakeFrame> recorded = recorder.frames;
    // The folder "sub" does not exist yet, so saving has to create it.
    const std::string path = (folder / "sub" / "a.take").string();
    ASSERT_TRUE(recorder.SaveTake(path));
    const json saved = json::parse(std::ifstream(path));
    EXPECT_EQ(saved["frameCount"], 2);
    EXPECT_EQ(saved["frames"][0]["entries"][1]["rot"], json::parse("[0.5, 0.5, 0.5, 0.5]"));

    recorder.Clear();
    ASSERT_TRUE(recorder.LoadTake(path));
    ASSERT_EQ(recorder.frames.size(), recorded.size());
    for (size_t f = 0; f < recorded.size(); ++f) {
        EXPECT_DOUBLE_EQ(recorder.frames[f].t, recorded[f].t);
        ASSERT_EQ(recorder.frames[f].entities, recorded[f].entities);
        for (size_t i = 0; i < recorded[f].transforms.size(); ++i) {
            EXPECT_EQ(recorder.frames[f].transforms[i].position, recorded[f].transforms[i].position);
            EXPECT_EQ(recorder.frames[f].transforms[i].rotation, recorded[f].transforms[i].rotation);
            EXPECT_EQ(recorder.frames[f].transforms[i].scale, recorded[f].transforms[i].scale);
        }
    }
    EXPECT_TRUE(recorder.recording) << "loading does not stop a recording";

    // The first frame has three numbers for a rotation that needs four and no scale at all. The
    // second is an empty object, which is accepted as a frame without entities.
    ASSERT_TRUE(recorder.LoadTake(Write("short.take", R"({"frames": [{"t": 1, "entries": [{"id": 4, "gen": 0, "rot": [1, 2, 3]}]}, {}]})")));
    ASSERT_EQ(recorder.frames.size(), 2u);
    const Transform& t = recorder.frames[0].transforms[0];
    // glm's constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(t.rotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(t.scale, glm::vec3(1));
    EXPECT_FALSE(world.IsAlive(recorder.frames[0].entities[0])) << "generation 0 names no entity";
    EXPECT_TRUE(recorder.frames[1].entities.empty());

    // An empty list is a valid take and replaces the two frames loaded before it.
    ASSERT_TRUE(recorder.LoadTake(Write("empty.take", R"({"frameCount": 0, "frames": []})")));
    EXPECT_TRUE(recorder.frames.empty());
}

// One frame is recorded first. After every failed load the count must still be 1, so nothing may
// be cleared or filled in before the whole document has been accepted.
TEST_F(Take, WhatIsNotATakeLeavesTheTakeAsItWas) {
    Spawn(world, {1, 0, 0});
    recorder.StartRecording();
    recorder.Tick(world, 0.1);
    recorder.StopRecording();
    // More values than the most entries a take may hold, refused before they are built.
    const std::string flood = R"({"frames": [], "pad": )" + test::JsonArrayOfValues(16014417) + "}";
    // A null text means that no file is written, which gives the case of a path that cannot be
    // read.
    const struct {
        const char* file;
        const char* text;
        const char* why;
    } cases[] = {
        {"none.take", nullptr, "failed to read"},
        {"text.take", "not json", "parse error"},
        {"array.take", "[1, 2]", "no \"frames\" array"},
        {"object.take", R"({"other": 1})", "no \"frames\" array"},
        {"frame.take", R"({"frames": [3]})", "a frame is not an object"},
        {"time.take", R"({"frames": [{"t": "soon"}]})", "\"t\" is not"},
        {"entries.take", R"({"frames": [{"entries": {}}]})", "\"entries\" is not an array"},
        {"id.take", R"({"frames": [{"entries": [{"id": -1}]}]})", "\"id\""},
        {"pos.take", R"({"frames": [{"entries": [{"pos": [1, "a", 3]}]}]})", "pos"},
        {"deep.take", R"({"frames": [{"entries": [{"pos": [[[[[[[[[[1]]]]]]]]]]}]}]})", "nested deeper than 8 levels"},
        {"flood.take", flood.c_str(), "more than 16014416 values"},
    };
    for (const auto& c : cases) {
        const std::string path = c.text ? Write(c.file, c.text) : (folder / c.file).string();
        // A new capture for each case, so that a reason logged by an earlier one cannot satisfy
        // the check.
        test::CapturedLog log;
        EXPECT_FALSE(recorder.LoadTake(path)) << c.file;
        EXPECT_TRUE(log.Has(c.why)) << c.file;
        ASSERT_EQ(recorder.frames.size(), 1u) << c.file;
    }
    json many = {{"frames", json::array()}};
    // One frame over the cap. The test above shows that an empty object is accepted as a frame, so
    // it is the number of frames that is refused here.
    for (uint32_t i = 0; i <= TakeRecorder::kMaxFrames; ++i) many["frames"].push_back(json::object());
    EXPECT_FALSE(recorder.LoadTake(Write("many.take", many.dump())));
    EXPECT_EQ(recorder.frames.size(), 1u);

    // A folder in the way of the file: the write fails and says so.
    fs::create_directories(folder / "taken.take");
    test::CapturedLog log;
    EXPECT_FALSE(recorder.SaveTake((folder / "taken.take").string()));
    EXPECT_TRUE(log.Has("TakeRecorder: failed to write"));
}

// The frames are built by hand rather than recorded, which allows a start time other than 0 and an
// entity that appears late.
TEST_F(Take, SequenceHasATrackPerEntityKeyedFromTheFirstFrame) {
    const EntityID a = Spawn(world, {0, 0, 0}, "Twin");
    // Two entities share a name on purpose: tracks follow the entity id, so the name must not
    // merge them into one.
    const EntityID b = Spawn(world, {1, 0, 0}, "Twin");
    const EntityID c = Spawn(world, {2, 0, 0}, "Doomed");
    std::vector<TakeFrame> frames(3);
    for (size_t f = 0; f < frames.size(); ++f) {
        // The stamps are 2.0, 2.5 and 3.0, so the sequence has to subtract the first one.
        frames[f].t = 2.0 + 0.5 * static_cast<double>(f);
        frames[f].entities = {a, b};
        frames[f].transforms = {world.GetComponent<Transform>(a), world.GetComponent<Transform>(b)};
        // Only the frame's copy is changed. The first entity's x runs 0, 1, 2 over the take while
        // the world keeps 0.
        frames[f].transforms[0].position.x = static_cast<float>(f);
    }
    frames[2].entities.push_back(c);  // seen only in the last frame
    frames[2].transforms.push_back(world.GetComponent<Transform>(c));
    // Destroyed before the export, so its name can no longer be looked up and the track is named
    // from its index and generation.
    world.DestroyEntity(c);

    const gameplay::LevelSequence sequence = TakeToLevelSequence(world, frames);
    // The last stamp minus the first: 3.0 - 2.0.
    EXPECT_FLOAT_EQ(sequence.duration, 1.0f);
    // The rate is not taken from the spacing of the frames, which are half a second apart.
    EXPECT_FLOAT_EQ(sequence.fps, 60.0f);
    ASSERT_EQ(sequence.tracks.size(), 3u);
    EXPECT_EQ(sequence.tracks[0].name, "Twin");
    EXPECT_EQ(sequence.tracks[1].target, "Twin");
    EXPECT_EQ(sequence.tracks[2].name, "Entity_" + std::to_string(c.index) + "_" + std::to_string(c.generation));
    ASSERT_EQ(sequence.tracks[0].transformKeys.size(), 3u);
    EXPECT_FLOAT_EQ(sequence.tracks[0].transformKeys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(sequence.tracks[0].transformKeys[2].position.x, 2.0f);
    ASSERT_EQ(sequence.tracks[2].transformKeys.size(), 1u);
    // Times count from the first frame of the take, not from the entity's own first frame: 3.0 -
    // 2.0 = 1.0.
    EXPECT_FLOAT_EQ(sequence.tracks[2].transformKeys[0].time, 1.0f);

    const gameplay::LevelSequence single = TakeToLevelSequence(world, {frames[0]});
    // One frame spans no time, so the duration takes a minimum of 0.1 instead of 0.
    EXPECT_FLOAT_EQ(single.duration, 0.1f);
    EXPECT_EQ(single.tracks[0].transformKeys.size(), 1u);
}

}  // namespace
}  // namespace zorv::editor
