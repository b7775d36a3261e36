/*
 * Drives the sequence player with sequences built in code and checks what each Tick does to
 * entities and callbacks. The player holds a pointer to the sequence and its own time; a Tick
 * advances the time, applies the tracks and fires event keys after the old time up to and
 * including the new one. A track's kind goes with the list it fills: 3 for events, 4 for camera
 * cuts, 5 for nested sequences. Tracks refer to entities by name.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "gameplay/SequencePlayer.h"
#include "tests/core/CapturedLog.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

using zorv::EntityID;
using zorv::Transform;
using zorv::core::World;
using zorv::gameplay::LevelSequence;
using zorv::gameplay::SequencePlayer;
using zorv::gameplay::SequenceTrack;

SequenceTrack Events(std::vector<std::pair<float, std::string>> keys) {
    SequenceTrack t;
    t.kind = 3;
    for (auto& [time, name] : keys) t.eventKeys.push_back({time, name});
    return t;
}

struct Recorder {
    std::vector<std::string> events;
    void Attach(SequencePlayer& p) {
        // The callback holds this recorder's address, so the recorder must stay in place while the
        // player ticks.
        p.onEvent = [this](const std::string& name, float) { events.push_back(name); };
    }
};

TEST(SequencePlayer, MovesAnEntityAlongItsKeys) {
    World world;
    const EntityID cube = zorv::test::MakeNamed(world, "Cube");
    LevelSequence s;
    s.duration = 3.0f;
    SequenceTrack move;
    move.target = "Cube";
    move.transformKeys.push_back({0.0f, {0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}});
    move.transformKeys.push_back({3.0f, {6, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}});
    s.AddTrack(move);
    SequencePlayer p;
    p.SetSequence(&s);
    // Looping is on by default and would wrap the time instead of stopping at the end.
    p.loop = false;
    p.playing = true;
    struct Step {
        float dt;
        float x;
        bool playing;
    } steps[] = {{1.0f, 2.0f, true}, {0.5f, 3.0f, true}, {1.0f, 5.0f, true}, {1.0f, 6.0f, false}, {1.0f, 6.0f, false}};
    // Six units over 3 s are 2 per second: after 1, 1.5 and 2.5 s x is 2, 3 and 5. The fourth tick
    // would reach 3.5 s, so x is held at 6 and playing turns false; the fifth changes nothing.
    for (const Step& step : steps) {
        p.Tick(step.dt, world);
        EXPECT_NEAR(world.GetComponent<Transform>(cube).position.x, step.x, 1e-5f);
        EXPECT_EQ(p.playing, step.playing);
    }
    // A destroyed target is skipped; a stopped player re-applies its pose only to live entities.
    world.DestroyEntity(cube);
    p.Tick(0.0f, world);
}

TEST(SequencePlayer, EventsFireOncePerPassAndNotAtZero) {
    World world;
    LevelSequence s;
    s.duration = 2.0f;
    s.AddTrack(Events({{0.0f, "zero"}, {1.0f, "a"}, {1.0f, "b"}, {1.98f, "late"}}));
    SequencePlayer p;
    Recorder r;
    r.Attach(p);
    p.SetSequence(&s);
    p.playing = true;
    // The window (0, 1] leaves out the key at 0 and fires both keys at 1 in the order they were
    // added.
    p.Tick(1.0f, world);
    EXPECT_EQ(r.events, (std::vector<std::string>{"a", "b"}));
    p.Tick(0.95f, world);  // 1.95
    p.Tick(0.1f, world);   // wraps to 0.05: (1.95, 2.0] is skipped
    EXPECT_EQ(r.events, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(p.time, 0.05f, 1e-5f);
    // Runs from 0.05 to 1.05, so the second pass fires both again.
    p.Tick(1.0f, world);
    EXPECT_EQ(r.events, (std::vector<std::string>{"a", "b", "a", "b"}));
    p.Seek(0.5f);  // backwards: the keys fire again
    // The window (0.5, 1.1] holds the two keys at 1 once more, making six events.
    p.Tick(0.6f, world);
    EXPECT_EQ(r.events.size(), 6u);
}

TEST(SequencePlayer, CameraCutsReportChangesOnly) {
    World world;
    const EntityID a = zorv::test::MakeNamed(world, "CamA");
    const EntityID b = zorv::test::MakeNamed(world, "CamB");
    LevelSequence s;
    s.duration = 10.0f;
    SequenceTrack cuts;
    cuts.kind = 4;
    cuts.cameraCuts = {{0.0f, 2.0f, "CamA"}, {3.0f, 5.0f, "CamB"}};
    s.AddTrack(cuts);
    SequencePlayer p;
    std::vector<EntityID> seen;
    p.onCameraCut = [&](EntityID e) { seen.push_back(e); };
    p.SetSequence(&s);
    p.playing = true;
    for (float t : {1.0f, 0.5f, 1.0f, 1.0f, 0.5f}) p.Tick(t, world);  // 1, 1.5, 2.5 (gap), 3.5, 4
    // Two ticks on CamA give one report, the gap gives one with the default ID, and two ticks on
    // CamB give one.
    EXPECT_EQ(seen, (std::vector<EntityID>{a, EntityID{}, b}));
}

TEST(SequencePlayer, SubsequenceKeysFireInTheParentWindow) {
    World world;
    LevelSequence child;
    child.duration = 4.0f;
    child.AddTrack(Events({{0.5f, "child"}}));
    LevelSequence parent;
    parent.duration = 10.0f;
    SequenceTrack sub;
    sub.kind = 5;
    sub.subsequences.push_back({2.0f, 6.0f, "child", 0.5f});
    parent.AddTrack(sub);
    SequencePlayer p;
    std::vector<std::pair<std::string, float>> fired;
    p.onEvent = [&](const std::string& n, float t) { fired.emplace_back(n, t); };
    p.resolveSequence = [&](const std::string& path) { return path == "child" ? &child : nullptr; };
    p.SetSequence(&parent);
    p.playing = true;
    p.Tick(2.9f, world);
    EXPECT_TRUE(fired.empty());
    p.Tick(0.2f, world);  // (2.9, 3.1] holds 3.0 = 2 + 0.5 / 0.5
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, "child");
    // The callback gets the time inside the child, not the parent's 3.0.
    EXPECT_EQ(fired[0].second, 0.5f);
}

// Each nested sequence spans its parent's whole second at rate 1, so nothing but the player's own
// checks ends the descent into "self". Both roots tick twice, yet each warning may appear only
// once.
TEST(SequencePlayer, SubsequenceCyclesAndDeepChainsAreCut) {
    World world;
    zorv::test::CapturedLog log;
    // "self" nests itself; "d0" .. "d11" nest one another in a chain deeper than the limit.
    std::unordered_map<std::string, LevelSequence> docs;
    auto nest = [](const std::string& path) {
        LevelSequence s;
        s.duration = 1.0f;
        SequenceTrack sub;
        sub.kind = 5;
        sub.subsequences.push_back({0.0f, 1.0f, path, 1.0f});
        s.AddTrack(sub);
        return s;
    };
    docs["self"] = nest("self");
    for (int i = 0; i < 12; ++i) docs["d" + std::to_string(i)] = nest("d" + std::to_string(i + 1));
    docs["d12"] = LevelSequence{};
    docs["d12"].AddTrack(Events({{0.1f, "deep"}}));
    int resolved = 0;
    auto resolve = [&](const std::string& path) -> const LevelSequence* {
        ++resolved;
        // Uses find, not [], so an unknown path does not add an entry.
        const auto it = docs.find(path);
        return it == docs.end() ? nullptr : &it->second;
    };
    for (const char* root : {"self", "d0"}) {
        SequencePlayer p;
        std::vector<std::string> events;
        p.onEvent = [&](const std::string& n, float) { events.push_back(n); };
        p.resolveSequence = resolve;
        p.SetSequence(&docs[root]);
        p.playing = true;
        resolved = 0;
        p.Tick(0.5f, world);
        p.Tick(0.1f, world);
        // Allows one lookup per level in each of the two ticks.
        EXPECT_LE(resolved, 2 * static_cast<int>(SequencePlayer::kMaxSubsequenceDepth)) << root;
        EXPECT_TRUE(events.empty()) << root;  // "deep" lies past the limit
    }
    EXPECT_EQ(log.Count("it nests itself"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("nested too deep"), 1u) << log.Dump();
}

// A length of zero or less leaves no range to wrap into: subtracting zero would never bring the
// time back. The player has to stop at 0 even though looping is on.
TEST(SequencePlayer, LoopingSequenceWithoutLengthEnds) {
    World world;
    for (float duration : {0.0f, -1.0f}) {
        LevelSequence s;
        s.duration = duration;
        s.AddTrack(Events({{0.0f, "x"}}));
        SequencePlayer p;
        p.SetSequence(&s);
        p.playing = true;
        ASSERT_TRUE(p.loop);
        p.Tick(1.0f / 60.0f, world);
        EXPECT_FALSE(p.playing) << duration;
        EXPECT_EQ(p.time, 0.0f) << duration;
    }
}

TEST(SequencePlayer, SeekAndStepClampAndWithoutSequenceDoNothing) {
    LevelSequence s;
    s.duration = 2.0f;
    SequencePlayer p;
    p.Seek(1.0f);
    p.StepFrames(3);
    EXPECT_EQ(p.time, 0.0f);
    p.SetSequence(&s);
    p.Seek(-1.0f);
    EXPECT_EQ(p.time, 0.0f);
    p.Seek(9.0f);
    EXPECT_EQ(p.time, 2.0f);
    p.Seek(0.0f);
    p.StepFrames(3);
    // Three frames at the default rate of 30 per second.
    EXPECT_NEAR(p.time, 0.1f, 1e-6f);
    // A NaN time would stick: every later comparison fails. It seeks to the start.
    p.Seek(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.time, 0.0f);
    // A rate set to 0 in code steps by a frame of the default rate instead of to infinity.
    s.fps = 0.0f;
    // The NaN seek left the time at 0, so three default frames end at 0.1 again. The new rate
    // reaches the player through the pointer it was given, without another SetSequence.
    p.StepFrames(3);
    EXPECT_NEAR(p.time, 0.1f, 1e-6f);
}

}  // namespace
