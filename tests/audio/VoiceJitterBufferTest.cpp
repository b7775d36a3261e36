// The talker's jitter buffer under reordering, loss, duplicates, late frames
// and sequence wrap: each case is an arrival script and the frames it plays.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "audio/VoiceJitterBuffer.h"

namespace zorv::audio {
namespace {

// One step of a script: a frame arrives (its first byte tags which copy it
// is), or one frame is popped.
struct Step {
    enum Kind { Arrive, Pop } kind;
    uint16_t sequence = 0;
    uint8_t tag = 0;
};
Step In(uint16_t sequence, uint8_t tag = 0) { return {Step::Arrive, sequence, tag}; }
Step Out() { return {Step::Pop}; }

struct Case {
    const char* name;
    uint32_t depth;
    std::vector<Step> steps;
    // One entry per pop: the sequence and tag played, or a gap ("-").
    std::string played;
};

std::string Play(const Case& c) {
    VoiceJitterBuffer buffer(c.depth);
    std::string played;
    for (const Step& step : c.steps) {
        if (step.kind == Step::Arrive) {
            const uint8_t bytes[3] = {step.tag, static_cast<uint8_t>(step.sequence & 0xFF),
                                      static_cast<uint8_t>(step.sequence >> 8)};
            buffer.Push(step.sequence, bytes, sizeof bytes);
            continue;
        }
        std::vector<uint8_t> out;
        if (!played.empty()) played += ' ';
        if (!buffer.Pop(out)) {
            played += '-';
            continue;
        }
        const uint16_t sequence = static_cast<uint16_t>(out[1] | (out[2] << 8));
        played += std::to_string(sequence);
        if (out[0]) played += "/" + std::to_string(out[0]);
    }
    return played;
}

TEST(VoiceJitterBuffer, ArrivalScripts) {
    const Case cases[] = {
        {"waits for the target depth", 3, {In(10), In(11), Out(), In(12), Out(), Out(), Out()}, "- 10 11 12"},
        {"reordered arrivals play in order", 3, {In(12), In(10), In(11), Out(), Out(), Out()}, "10 11 12"},
        {"starts at the earliest across the wrap", 3,
         {In(0), In(65535), In(65534), Out(), Out(), Out(), In(1), Out()}, "65534 65535 0 1"},
        {"a lost frame is concealed once and skipped for good", 3,
         {In(100), In(101), In(102), Out(), Out(), In(104), Out(), Out()}, "100 101 102 -"},
        {"a gap before a stored frame", 1, {In(100), Out(), In(102), Out(), Out()}, "100 - 102"},
        {"a late frame is dropped", 1, {In(100), Out(), In(99), In(101), Out(), Out()}, "100 101 -"},
        {"a duplicate keeps the second copy", 1, {In(100), In(101, 1), In(101, 2), Out(), Out()}, "100 101/2"},
        {"far ahead counts as late", 1, {In(100), Out(), In(101 + 32768), In(101), Out(), Out()}, "100 101 -"},
        {"depth 0 acts as 1", 0, {In(5), Out()}, "5"},
        {"nothing plays while waiting", 3, {Out(), In(1), Out(), In(2), Out()}, "- - -"},
    };
    for (const Case& c : cases) EXPECT_EQ(Play(c), c.played) << c.name;
}

TEST(VoiceJitterBuffer, ResetForgetsFramesButKeepsTheDepth) {
    VoiceJitterBuffer buffer(2);
    const uint8_t byte = 1;
    buffer.Push(7, &byte, 1);
    buffer.Push(8, &byte, 1);
    ASSERT_TRUE(buffer.IsPlaying());
    EXPECT_EQ(buffer.NextSequence(), 7);
    buffer.Reset();
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.StoredFrames(), 0u);
    EXPECT_EQ(buffer.NextSequence(), 0);
    EXPECT_EQ(buffer.TargetDepth(), 2u);
    buffer.Push(900, &byte, 1);
    EXPECT_FALSE(buffer.IsPlaying());  // a new spurt waits for the full depth again
}

}  // namespace
}  // namespace zorv::audio
