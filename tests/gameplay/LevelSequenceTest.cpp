/*
 * Checks how LevelSequence is read from JSON, written back, sampled over time and kept within
 * playable lengths. Reading is lenient about absent fields, which take defaults, but strict about
 * wrong types, which refuse the whole document. Each track's kind number decides which of its key
 * lists is read. Durations and frame rates out of range are corrected with a warning in the log,
 * and the frame numbers made from them are held to 32 bits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/LevelSequence.h"
#include "tests/core/CapturedLog.h"

namespace {

using nlohmann::json;
using zorv::gameplay::LevelSequence;
using zorv::gameplay::SequenceTrack;
using zorv::gameplay::SequenceTrackTypeName;

// A refused text is recorded as a failure, but a default sequence is still returned, so the
// caller's remaining checks can run without touching an empty optional.
LevelSequence Read(const char* text) {
    std::optional<LevelSequence> s = LevelSequence::FromJson(json::parse(text));
    EXPECT_TRUE(s.has_value()) << text;
    return s.value_or(LevelSequence{});
}

TEST(LevelSequence, LenientReadingTakesDefaults) {
    const LevelSequence empty = Read("{}");
    EXPECT_EQ(empty.duration, 5.0f);
    EXPECT_EQ(empty.fps, 30.0f);
    EXPECT_TRUE(empty.tracks.empty());
    // An object where the track array should be counts as no tracks at all, not as an error.
    EXPECT_TRUE(Read(R"({"tracks": {"a": 1}})").tracks.empty());

    const LevelSequence s = Read(R"({"duration": 2, "tracks": [
        {"type": 9, "name": "odd"},
        {"type": 256},
        {"type": 2, "keys": [{"a": 1}]},
        {"type": 2, "secs": [{"clip": "boom"}]},
        {"type": 0, "keys": [{"t": 1, "r": [0, 0, 1], "p": [1, 2]}]}]})");
    ASSERT_EQ(s.tracks.size(), 5u);
    EXPECT_EQ(s.duration, 2.0f);
    // Kind 9 is unknown but is kept, and shows up as "?". Kind 256 is read as 0, its value modulo
    // 256.
    EXPECT_EQ(s.tracks[0].kind, 9);
    EXPECT_STREQ(SequenceTrackTypeName(9), "?");
    EXPECT_EQ(s.tracks[1].kind, 0);
    // Beyond the playable range clamps: an infinity would be saved as null and never load again.
    const LevelSequence huge = Read(R"({"duration": 1e300, "fps": -1e300})");
    EXPECT_EQ(huge.duration, zorv::gameplay::kMaxSequenceDuration);
    EXPECT_EQ(huge.fps, zorv::gameplay::kDefaultSequenceFps);
    EXPECT_TRUE(LevelSequence::FromJson(nlohmann::json::parse(huge.ToJson().dump())));
    // Kind 2 reads its entries from "secs", so the "keys" given to this track are ignored.
    EXPECT_TRUE(s.tracks[2].audioSections.empty());
    ASSERT_EQ(s.tracks[3].audioSections.size(), 1u);
    // Only the clip was given: start 0, end 1 and volume 1 are the defaults.
    EXPECT_EQ(s.tracks[3].audioSections[0].start, 0.0f);
    EXPECT_EQ(s.tracks[3].audioSections[0].end, 1.0f);
    EXPECT_EQ(s.tracks[3].audioSections[0].volume, 1.0f);
    // The rotation has three numbers and the position two, so both are too short and fall back to
    // identity and zero. The missing scale becomes 1. A wrong type inside such an array is refused
    // instead, as the next test shows.
    const auto& key = s.tracks[4].transformKeys.at(0);
    EXPECT_EQ(key.rotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(key.position, glm::vec3(0.0f));
    EXPECT_EQ(key.scale, glm::vec3(1.0f));
}

TEST(LevelSequence, WrongTypesAreRefusedWhole) {
    // Each text has one value of the wrong kind, down to a null time or a text inside a position.
    // A track type must also be a whole number: 1.5 and 1e300 are refused, while the odd 9 and 256
    // above were accepted.
    const char* cases[] = {
        "[]",
        R"({"duration": "long"})",
        R"({"tracks": [5]})",
        R"({"tracks": [{"type": 3, "keys": [{"t": null}]}]})",
        R"({"tracks": [{"type": 0, "keys": [{"p": [1, "x", 3]}]}]})",
        R"({"tracks": [{"type": 1, "prop": 4}]})",
        R"({"tracks": [{"type": 1.5}]})",
        R"({"tracks": [{"type": 1e300}]})",
    };
    for (const char* text : cases) {
        // A refusal has to give a reason as well as no sequence.
        std::string error;
        EXPECT_FALSE(LevelSequence::FromJson(json::parse(text), &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(LevelSequence, WriteThenReadGivesTheSameModel) {
    // One track each of kinds 0, 1, 3, 4 and 5, with values unlike the defaults, so a field lost
    // in writing or reading would show.
    LevelSequence s;
    s.duration = 3.25f;
    s.fps = 24.0f;
    SequenceTrack move;
    move.kind = 0;
    move.name = "move";
    move.target = "Cube";
    move.transformKeys.push_back({0.0f, {0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}});
    // Neither 0.1 nor the parts of this rotation are exact in binary. The exact comparisons below
    // therefore also check that enough digits are written to get the same floats back.
    move.transformKeys.push_back({0.1f, {6, 0.5f, -2}, glm::angleAxis(0.7f, glm::vec3(0, 1, 0)), {2, 2, 2}});
    s.AddTrack(move);
    SequenceTrack prop;
    prop.kind = 1;
    prop.propertyPath = "light.intensity";
    prop.propertyKeys.push_back({0.3f, 0.1f});
    s.AddTrack(prop);
    SequenceTrack events;
    events.kind = 3;
    events.enabled = false;
    events.eventKeys.push_back({1.5f, "boom"});
    // AddTrack returns the new track's index, 2 for the third one.
    EXPECT_EQ(s.AddTrack(events), 2u);
    SequenceTrack cut;
    cut.kind = 4;
    cut.cameraCuts.push_back({0.0f, 2.0f, "Cam"});
    s.AddTrack(cut);
    SequenceTrack sub;
    sub.kind = 5;
    sub.subsequences.push_back({1.0f, 2.0f, "child.zorvseq", 0.5f});
    s.AddTrack(sub);

    const json doc = s.ToJson();
    EXPECT_EQ(doc["type"], "levelSequence");
    // An event track has no sections, so the "secs" entry is left out, not written empty.
    EXPECT_FALSE(doc["tracks"][2].contains("secs"));
    // Going through text, not straight from doc, puts number formatting and parsing into the test
    // as well.
    const LevelSequence back = LevelSequence::FromJson(json::parse(doc.dump(2))).value();
    // Has to be an assertion that stops the test, since the lines below index the tracks directly.
    ASSERT_EQ(back.tracks.size(), 5u);
    EXPECT_EQ(back.duration, 3.25f);
    EXPECT_EQ(back.fps, 24.0f);
    EXPECT_EQ(back.tracks[0].transformKeys[1].position, move.transformKeys[1].position);
    EXPECT_EQ(back.tracks[0].transformKeys[1].rotation, move.transformKeys[1].rotation);
    EXPECT_EQ(back.tracks[0].transformKeys[1].time, 0.1f);
    EXPECT_EQ(back.tracks[1].propertyPath, "light.intensity");
    EXPECT_EQ(back.tracks[1].propertyKeys[0].value, 0.1f);
    EXPECT_FALSE(back.tracks[2].enabled);
    EXPECT_EQ(back.tracks[2].eventKeys[0].name, "boom");
    EXPECT_EQ(back.tracks[3].cameraCuts[0].camera, "Cam");
    EXPECT_EQ(back.tracks[4].subsequences[0].timeScale, 0.5f);
}

TEST(LevelSequence, SamplingClampsAndBlends) {
    SequenceTrack t;
    // A track without keys gives the origin and a property value of 0.
    EXPECT_EQ(t.SampleTransform(1.0f).position, glm::vec3(0.0f));
    EXPECT_EQ(t.SampleProperty(1.0f), 0.0f);
    t.transformKeys.push_back({1.0f, {0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}});
    t.transformKeys.push_back({3.0f, {4, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), {3, 3, 3}});
    // Times before the first key or after the last hold that key's value; nothing is extrapolated.
    EXPECT_EQ(t.SampleTransform(0.0f).position, glm::vec3(0, 0, 0));
    EXPECT_EQ(t.SampleTransform(9.0f).position, glm::vec3(4, 0, 0));
    // Time 2 is halfway between the keys at 1 and 3, so x is 2 of 4, the scale lies midway between
    // 1 and 3, and the turn is 45 of 90 degrees.
    const zorv::Transform mid = t.SampleTransform(2.0f);
    EXPECT_NEAR(mid.position.x, 2.0f, 1e-6f);
    EXPECT_NEAR(mid.scale.x, 2.0f, 1e-6f);
    EXPECT_NEAR(glm::degrees(glm::angle(mid.rotation)), 45.0f, 1e-3f);

    // The two keys at time 1 make a jump from 10 to 50. Past it the blend starts from the later
    // key: at 1.5 it is halfway from 50 to 30, which is 40.
    t.propertyKeys = {{0.0f, 10.0f}, {1.0f, 10.0f}, {1.0f, 50.0f}, {2.0f, 30.0f}};
    EXPECT_EQ(t.SampleProperty(1.0f), 10.0f);  // two keys at one time: the earlier one
    EXPECT_NEAR(t.SampleProperty(1.5f), 40.0f, 1e-5f);
}

}  // namespace

namespace {

using zorv::gameplay::ClampSequenceDuration;
using zorv::gameplay::ClampSequenceFps;
using zorv::gameplay::SequenceFrameAt;

// A hostile file's lengths are held to what the clock and the ruler can walk, and the log says so.
TEST(LevelSequence, OutOfRangeLengthsAreClampedOnReadWithAWarning) {
    struct Case {
        const char* text;
        float duration;
        float fps;
        const char* warning;  // empty: none
    };
    // Too high a frame rate is cut to the maximum, but one too low goes to the default of 30, not
    // to a minimum. The last row sits on both upper limits, which are still in range.
    const Case cases[] = {
        {R"({"duration": 1e30})", zorv::gameplay::kMaxSequenceDuration, 30.0f, "duration 1e+30 s out of range, clamped to 86400 s"},
        {R"({"duration": 0})", zorv::gameplay::kMinSequenceDuration, 30.0f, "duration 0 s out of range"},
        {R"({"duration": -4, "fps": 0.5})", zorv::gameplay::kMinSequenceDuration, 30.0f, "frame rate 0.5 out of range, set to 30"},
        {R"({"fps": 1e9})", 5.0f, zorv::gameplay::kMaxSequenceFps, "frame rate 1e+09 out of range, set to 1000"},
        {R"({"duration": 86400, "fps": 1000})", 86400.0f, 1000.0f, ""},
    };
    for (const Case& c : cases) {
        // A new capture for each case, made before the read, so a warning cannot be carried over
        // from the row before.
        zorv::test::CapturedLog log;
        std::optional<LevelSequence> s = LevelSequence::FromJson(json::parse(c.text), nullptr, "mod.zorvseq");
        ASSERT_TRUE(s.has_value()) << c.text;
        EXPECT_EQ(s->duration, c.duration) << c.text;
        EXPECT_EQ(s->fps, c.fps) << c.text;
        if (*c.warning) {
            EXPECT_TRUE(log.Has(std::string("Sequence mod.zorvseq: ") + c.warning)) << c.text << "\n" << log.Dump();
        } else {
            EXPECT_FALSE(log.Has("out of range")) << log.Dump();
        }
    }
}

TEST(LevelSequence, LengthRulesAndFrameNumbersHoldForEveryFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ClampSequenceDuration(2.5f), 2.5f);
    // NaN compares false with everything, so plain less and greater tests would let it through; it
    // must come out as the minimum here and as the default rate below.
    EXPECT_EQ(ClampSequenceDuration(nan), 0.001f);
    EXPECT_EQ(ClampSequenceDuration(inf), 86400.0f);
    EXPECT_EQ(ClampSequenceDuration(-inf), 0.001f);
    EXPECT_EQ(ClampSequenceFps(1.0f), 30.0f);
    EXPECT_EQ(ClampSequenceFps(nan), 30.0f);
    EXPECT_EQ(ClampSequenceFps(24.0f), 24.0f);
    struct Case {
        // The frame is seconds times rate, held between 0 and the largest 32-bit value. The limit
        // has to come before the conversion, because turning an out-of-range or NaN float into an
        // unsigned integer is undefined in C++. 1e30 * 1000 is still a finite float, but far
        // beyond 32 bits.
        float seconds, fps;
        uint32_t frame;
    };
    const Case cases[] = {
        {1.25f, 30.0f, 38u},  // 37.5 rounds half up
        {5.0f, 30.0f, 150u},   {-3.0f, 30.0f, 0u},      {nan, 30.0f, 0u},
        {1.0f, nan, 0u},       {inf, 30.0f, 4294967295u}, {1e30f, 1000.0f, 4294967295u},
    };
    for (const Case& c : cases) EXPECT_EQ(SequenceFrameAt(c.seconds, c.fps), c.frame) << c.seconds << " at " << c.fps;
}

}  // namespace
