// Live-capture frames: the decoder's type rules and texts, bounded names,
// encoding round trips, and which pushed frames a subject keeps, across the
// end of the 32-bit sequence range too.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "anim/LiveCapture.h"

namespace {

using namespace zorv::anim;

// Builds a frame's text from raw JSON fragments. They are pasted in unquoted, so a case can supply
// a wrong type, such as null or a quoted string.
std::string Frame(const std::string& sequence, const std::string& timestamp = "1.5",
                  const std::string& controls = R"([{"name": "Jaw_Open", "weight": 0.25}])") {
    return R"({"subject": "ada", "sequence": )" + sequence + R"(, "timestamp": )" + timestamp +
           R"(, "controls": )" + controls + "}";
}

TEST(LiveCaptureFrame, DecodesAndRefusesByTheTypeRules) {
    struct Case {
        std::string text;
        const char* error;  // empty: decodes
        // Compared just for texts that decode.
        uint32_t sequence;
    };
    // One byte over the limit; the 63-byte name among the cases is the longest that decodes.
    const std::string longName(64, 'n');
    // The JSON type decides, not the value: 5.0 is refused as a sequence because it is written as
    // a float, while the integer 12 is fine as a timestamp. 4294967296 is 2^32 and is kept modulo
    // 2^32, as 0, rather than refused. An empty controls array is a valid frame.
    const Case cases[] = {
        {Frame("5"), "", 5},
        {Frame("4294967296"), "", 0},
        {Frame("7", "12"), "", 7},
        {Frame("1", "1", "[]"), "", 1},
        {Frame("-5"), "livecapture frame: 'sequence' missing or not an unsigned integer", 0},
        {Frame("5.0"), "livecapture frame: 'sequence' missing or not an unsigned integer", 0},
        {Frame("5", "\"now\""), "livecapture frame: 'timestamp' missing or not a number", 0},
        {Frame("5", "1", "null"), "livecapture frame: 'controls' missing or not an array", 0},
        {Frame("5", "1", "[3]"), "livecapture frame: 'controls' entry not an object", 0},
        {Frame("5", "1", R"([{"weight": 1}])"), "livecapture frame: control entry 'name' missing or not a string", 0},
        {Frame("5", "1", R"([{"name": "a", "weight": "1"}])"),
         "livecapture frame: control entry 'weight' missing or not a number", 0},
        {Frame("5", "1", R"([{"name": ")" + std::string(63, 'n') + R"(", "weight": 1}])"), "", 5},
        {Frame("5", "1", R"([{"name": ")" + longName + R"(", "weight": 1}])"),
         "livecapture frame: control entry 'name' longer than 63 bytes", 0},
        {R"({"subject": ")" + longName + R"(", "sequence": 1, "timestamp": 0, "controls": []})",
         "livecapture frame: 'subject' longer than 63 bytes", 0},
        {R"({"sequence": 1, "timestamp": 0, "controls": []})", "livecapture frame: 'subject' missing or not a string", 0},
        {"[1]", "livecapture frame must be a JSON object", 0},
    };
    for (const Case& c : cases) {
        LiveCaptureFrame f;
        std::string error;
        const bool ok = DecodeLiveCaptureFrame(c.text, f, error);
        // An empty error text in the table stands for success.
        EXPECT_EQ(ok, *c.error == '\0') << c.text << " -> " << error;
        if (ok) {
            EXPECT_EQ(f.sequence, c.sequence) << c.text;
        } else {
            EXPECT_EQ(error, c.error) << c.text;
        }
    }
    LiveCaptureFrame f;
    std::string error;
    EXPECT_FALSE(DecodeLiveCaptureFrame("{", f, error));
    // Just the prefix is compared, since the rest of the message is the JSON library's own
    // wording.
    EXPECT_EQ(error.rfind("livecapture JSON parse error: ", 0), 0u);

    // A weight beyond the float range clamps to it rather than becoming infinite.
    ASSERT_TRUE(DecodeLiveCaptureFrame(Frame("5", "1", R"([{"name": "a", "weight": -1e39}])"), f, error)) << error;
    // -1e39 fits a double but not a float, whose largest magnitude is about 3.4e38. The sign is
    // kept.
    EXPECT_EQ(f.controls.at(0).weight, -std::numeric_limits<float>::max());
}

TEST(LiveCaptureFrame, EncodesCompactlyAndDecodesToAnEqualFrame) {
    LiveCaptureFrame f;
    f.subject = "ada";
    f.sequence = 9;
    f.timestamp = 2.0;
    // The same name twice: controls are a list, so both entries and their order must survive the
    // round trip. The weights are exact in binary, which keeps their text short and lets the
    // frames be compared for equality.
    f.controls = {{"Eye_Blink_L", 0.5f}, {"Eye_Blink_L", -0.25f}};
    const std::string text = EncodeLiveCaptureFrame(f);
    // Keys come out in alphabetical order without spaces, and the timestamp keeps its ".0".
    EXPECT_EQ(text, R"({"controls":[{"name":"Eye_Blink_L","weight":0.5},{"name":"Eye_Blink_L","weight":-0.25}],)"
                    R"("sequence":9,"subject":"ada","timestamp":2.0})");
    LiveCaptureFrame back;
    std::string error;
    ASSERT_TRUE(DecodeLiveCaptureFrame(text, back, error)) << error;
    EXPECT_EQ(back, f);
    EXPECT_EQ(EncodeLiveCaptureFrame(LiveCaptureFrame{}), R"({"controls":[],"sequence":0,"subject":"","timestamp":0.0})");
}

TEST(LiveCaptureSubject, KeepsOnlyNewerFramesAndCountsTheRest) {
    LiveCaptureSubject s;
    // The control is named after its sequence number, so the applied weights reveal which frame
    // the subject kept.
    auto push = [&](uint32_t sequence) {
        LiveCaptureFrame f;
        f.sequence = sequence;
        f.controls = {{"c" + std::to_string(sequence), 1.0f}};
        return s.Push(f);
    };
    EXPECT_TRUE(push(3));
    // An equal and an older number are both refused, and both count as dropped.
    EXPECT_FALSE(push(3));
    EXPECT_FALSE(push(2));
    EXPECT_TRUE(push(4));
    EXPECT_EQ(s.droppedFrames, 2u);
    EXPECT_EQ(s.lastSequence, 4u);
    {
        std::unordered_map<std::string, float> weights{{"kept", 0.5f}};
        // Returns the number of controls written. They are merged into the map: "kept" stays, c4
        // is added, and c3 is absent because frame 4 replaced frame 3.
        EXPECT_EQ(s.ApplyTo(weights), 1u);
        EXPECT_EQ(weights.size(), 2u);
        EXPECT_EQ(weights.at("c4"), 1.0f);
        EXPECT_EQ(weights.at("kept"), 0.5f);
    }
    s.Reset();
    EXPECT_FALSE(s.hasFrame);
    EXPECT_EQ(s.droppedFrames, 0u);
    // Without the reset, 0 would be behind 4 and be refused.
    EXPECT_TRUE(push(0));  // the first frame after a reset, whatever its number
}

// A source that reaches the largest sequence number carries on from 0: the
// subject follows it instead of refusing every later frame.
TEST(LiveCaptureSubject, TheLargestSequenceNumberDoesNotFreezeTheSubject) {
    LiveCaptureSubject s;
    LiveCaptureFrame f;
    const uint32_t sequences[] = {4294967294u, 4294967295u, 0u, 1u};
    for (const uint32_t sequence : sequences) {
        f.sequence = sequence;
        EXPECT_TRUE(s.Push(f)) << sequence;
    }
    EXPECT_EQ(s.lastSequence, 1u);
    // Counting forward from 4294967295 to 1 takes two steps across the wrap, so this frame is
    // older although its number is larger.
    f.sequence = 4294967295u;  // now behind
    EXPECT_FALSE(s.Push(f));
    EXPECT_EQ(s.droppedFrames, 1u);
    // In 32-bit arithmetic 0 - 4294967295 is 1, one step ahead, while the opposite difference is
    // 4294967295, which counts as behind. A plain comparison would answer both lines the other way
    // round.
    EXPECT_TRUE(LiveCaptureSequenceIsNewer(0u, 4294967295u));
    EXPECT_FALSE(LiveCaptureSequenceIsNewer(4294967295u, 0u));
}

}  // namespace
