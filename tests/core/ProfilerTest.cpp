/*
 * Checks how the profiler records zones within a frame, keeps a ring of frame statistics and
 * writes both to a trace that can be read back. Zones go into a list that BeginFrame clears, and
 * the index from BeginZone is what EndZone takes to close one. Frame records go through
 * SubmitFrameStats into 240 slots, from which the averages are computed and which outlive
 * BeginFrame. The load tests feed hand-written traces to LoadTrace, which either accepts a whole
 * trace or returns false with both output lists empty. Most tests build their own Profiler, while
 * the scoped macro records into the shared instance.
 */
#include "core/Profiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/FileSystem.h"

using zorv::core::FrameStats;
using zorv::core::kInvalidZone;
using zorv::core::ProfileZone;
using zorv::core::Profiler;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete before the path is returned. Binary mode keeps the bytes as given.
std::string WriteText(const zorv::test::TempFolder& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.Path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

FrameStats Stats(double total, uint32_t draws = 0) {
    FrameStats s;
    s.total = total;
    s.draws = draws;
    return s;
}

}  // namespace

// The parent of a nested zone is the slot just before it, not the zone that encloses it. C is
// opened inside A, but B sits in slot 1 directly before it, so C gets parent 1. A and D open at
// depth 0 and have no parent.
TEST(Profiler, ZonesNestAndParentIsThePreviousZone) {
    auto p = std::make_unique<Profiler>();
    p->BeginFrame();
    const uint32_t a = p->BeginZone("A");
    const uint32_t b = p->BeginZone("B");
    p->EndZone(b);
    const uint32_t c = p->BeginZone("C");
    p->EndZone(c);
    p->EndZone(a);
    const uint32_t d = p->BeginZone("D");  // never closed

    struct Expect {
        const char* name;
        uint32_t depth, parent;
    };
    const std::vector<Expect> expected = {{"A", 0, kInvalidZone}, {"B", 1, 0}, {"C", 1, 1}, {"D", 0, kInvalidZone}};
    const auto& zones = p->GetZones();
    ASSERT_EQ(zones.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(zones[i].name, expected[i].name);
        EXPECT_EQ(zones[i].depth, expected[i].depth) << expected[i].name;
        EXPECT_EQ(zones[i].parent, expected[i].parent) << expected[i].name;
    }
    EXPECT_EQ(d, 3u);
    // A encloses both B and C, so its time covers their sum. The small slack allows for rounding
    // when the two durations are added.
    EXPECT_GE(zones[0].duration, zones[1].duration + zones[2].duration - 1e-9);
    EXPECT_GE(zones[2].start, zones[1].start);
    // D is still open: its duration stays 0 until EndZone, and it alone accounts for the depth of
    // 1.
    EXPECT_EQ(zones[3].duration, 0.0);
    EXPECT_EQ(p->GetCurrentDepth(), 1u);

    p->EndZone(4);  // equal to the zone count: ignored
    p->EndZone(kInvalidZone);
    EXPECT_EQ(p->GetCurrentDepth(), 1u);

    // A new frame drops the list and the depth together, even with D still open, so a forgotten
    // EndZone does not shift the next frame's depths.
    p->BeginFrame();
    EXPECT_TRUE(p->GetZones().empty());
    EXPECT_EQ(p->GetCurrentDepth(), 0u);
}

TEST(Profiler, DisabledRecordsNoZones) {
    auto p = std::make_unique<Profiler>();
    p->enabled = false;
    p->BeginFrame();
    // While disabled, BeginZone hands out kInvalidZone and EndZone ignores that value, so callers
    // can pair the two calls without testing the flag.
    const uint32_t z = p->BeginZone("Phase 1: Input");
    EXPECT_EQ(z, kInvalidZone);
    p->EndZone(z);
    EXPECT_TRUE(p->GetZones().empty());
    p->SubmitFrameStats(Stats(10));
    EXPECT_EQ(p->GetHistoryCount(), 1u) << "the ring keeps filling while disabled";
}

TEST(Profiler, ScopedZoneClosesOnEveryExit) {
    // The macro takes no profiler argument and records into this shared instance. The test
    // therefore starts a frame first, to drop zones left by others, and another at the end, to
    // leave none behind.
    Profiler& p = Profiler::Instance();
    p.BeginFrame();
    {
        ZORV_PROFILE_ZONE("Outer");
        try {
            ZORV_PROFILE_ZONE("Inner");
            // Unwinding destroys the inner scope object before the handler runs, so only Outer is
            // open afterwards and the depth is 1.
            throw 1;
        } catch (int) {
        }
        EXPECT_EQ(p.GetCurrentDepth(), 1u);
    }
    EXPECT_EQ(p.GetCurrentDepth(), 0u);
    ASSERT_EQ(p.GetZones().size(), 2u);
    EXPECT_EQ(p.GetZones()[1].parent, 0u);
    p.BeginFrame();
}

// With no records both figures are 0 rather than a division by zero. Frames of 10 and 22 ms
// average 16 ms, and 1000 / 16 gives 62.5 frames per second.
TEST(Profiler, HistoryRingAndAverages) {
    auto p = std::make_unique<Profiler>();
    EXPECT_EQ(p->GetAverageFrameMs(), 0.0);
    EXPECT_EQ(p->GetFps(), 0.0);

    p->SubmitFrameStats(Stats(10));
    p->SubmitFrameStats(Stats(22));
    EXPECT_DOUBLE_EQ(p->GetAverageFrameMs(), 16.0);
    EXPECT_DOUBLE_EQ(p->GetFps(), 62.5);

    // Two records are already in, and i from 2 to 240 adds 239 more, 241 in all. The count stops
    // at 240, the last record lands in slot 0 with draws 240, and the next write goes to slot 1.
    for (uint32_t i = 2; i < 241; ++i) p->SubmitFrameStats(Stats(16, i));
    EXPECT_EQ(p->GetHistoryCount(), 240u);
    EXPECT_EQ(p->GetHistoryWriteIndex(), 1u);
    EXPECT_EQ(p->GetHistory()[0].draws, 240u) << "the 241st record overwrites slot 0";

    auto tiny = std::make_unique<Profiler>();
    // An average this close to zero would give two million frames per second; the rate is reported
    // as 0 instead.
    tiny->SubmitFrameStats(Stats(0.0005));
    EXPECT_EQ(tiny->GetFps(), 0.0);
}

TEST(Profiler, SaveTraceWritesSortedMembersInSlotOrder) {
    zorv::test::TempFolder dir("profiler");
    auto p = std::make_unique<Profiler>();
    const std::string emptyPath = (dir.Path() / "empty.zorvtrace").string();
    ASSERT_TRUE(p->SaveTrace(emptyPath));
    // The whole text is compared, which pins the two-space indent, the sorted members and the
    // missing newline at the end. A profiler with nothing recorded still writes both lists, empty.
    EXPECT_EQ(*zorv::platform::ReadFileToString(emptyPath),
              "{\n  \"history\": [],\n  \"type\": \"zorvtrace\",\n  \"zones\": []\n}");

    p->BeginFrame();
    p->BeginZone("Phase 6: Render \xc3\xa9");  // stays UTF-8, not escaped
    // Each record carries its own number. Slot i holds i until the 241st record puts 240 into slot
    // 0, so slot 1 still holds 1 and slot 5 holds 5 in the checks below.
    for (uint32_t i = 0; i < 241; ++i) p->SubmitFrameStats(Stats(i, i));
    const std::string path = (dir.Path() / "frame.zorvtrace").string();
    ASSERT_TRUE(p->SaveTrace(path));
    const std::string text = *zorv::platform::ReadFileToString(path);
    EXPECT_NE(text.find("\"name\": \"Phase 6: Render \xc3\xa9\""), std::string::npos);
    // A zone without a parent is saved as the plain number behind kInvalidZone, the largest 32-bit
    // unsigned value, and not as null or a missing member.
    EXPECT_NE(text.find("\"parent\": 4294967295"), std::string::npos);

    const auto doc = nlohmann::json::parse(text);
    ASSERT_EQ(doc["history"].size(), 240u);
    EXPECT_EQ(doc["history"][0]["draws"], 240) << "slot 0 first, even after the ring wrapped";
    EXPECT_EQ(doc["history"][1]["draws"], 1);
    std::vector<std::string> keys;
    for (auto& [k, v] : doc["history"][0].items()) keys.push_back(k);
    // The parser keeps object members sorted by key, so this list checks which members a record
    // has; their order in the file is pinned by the exact text of the empty trace above.
    EXPECT_EQ(keys, (std::vector<std::string>{"cpu", "draws", "gpu", "pres", "rndr", "sim", "total", "tris"}));
    keys.clear();
    for (auto& [k, v] : doc["zones"][0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"depth", "dur", "name", "parent", "start"}));
    EXPECT_EQ(doc["zones"][0]["dur"], 0.0);

    // Round trip through LoadTrace.
    std::vector<ProfileZone> zones;
    std::vector<FrameStats> history;
    // The loaded lists keep the slot order of the file, so slot 0 is again the newest record and
    // not the oldest.
    ASSERT_TRUE(Profiler::LoadTrace(path, zones, history));
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].name, p->GetZones()[0].name);
    EXPECT_DOUBLE_EQ(zones[0].start, p->GetZones()[0].start);
    EXPECT_EQ(zones[0].parent, kInvalidZone);
    ASSERT_EQ(history.size(), 240u);
    EXPECT_EQ(history[0].draws, 240u);
    EXPECT_DOUBLE_EQ(history[5].total, 5.0);

    // A folder that cannot exist: a regular file stands in its place.
    const std::string blocker = WriteText(dir, "blocker", "x");
    EXPECT_FALSE(p->SaveTrace(blocker + "/x.zorvtrace"));
}

// One bad member spoils the whole trace: nothing is partly loaded, even when the other list is
// well formed. Missing members are fine and take defaults, but "type" must be present and hold the
// right string.
TEST(Profiler, LoadTraceCases) {
    zorv::test::TempFolder dir("profiler");
    // Zone names are drawn on the timeline every frame: a long one is no zone name.
    const auto named = [](size_t bytes) {
        return "{\"type\": \"zorvtrace\", \"zones\": [{\"name\": \"" + std::string(bytes, 'n') + "\"}]}";
    };
    // The two names sit on either side of the limit: 256 bytes load, 257 do not. The strings are
    // named locals because the table keeps only their c_str() pointers, which must stay valid
    // through the loop.
    const std::string longestName = named(256), tooLongName = named(257);
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        bool ok;
        size_t zones, history;
    };
    // Several rows come in pairs around a limit: depth 1023 loads and 1024 does not. 4294967296 is
    // one more than 32 bits can hold and would become 0 if it were simply cut down. A parent must
    // have a smaller index than its zone, so the first zone cannot name parent 0.
    const std::vector<Case> cases = {
        {"missing file", nullptr, false, 0, 0},
        {"not json", "zones: none", false, 0, 0},
        {"comment", "// c\n{\"type\": \"zorvtrace\", \"zones\": []}", false, 0, 0},
        {"cut short", "{\"type\": \"zorvtrace\", \"zones\": [{\"name\": \"A\", \"sta", false, 0, 0},
        {"root array", "[1, 2]", false, 0, 0},
        {"no type", "{}", false, 0, 0},
        {"type of another document", "{\"type\": \"other\", \"zones\": [{}], \"history\": [{}]}", false, 0, 0},
        {"type not a string", "{\"type\": 7}", false, 0, 0},
        {"no members but the type", "{\"type\": \"zorvtrace\"}", true, 0, 0},
        {"defaults", "{\"type\": \"zorvtrace\", \"zones\": [{}], \"history\": [{}]}", true, 1, 1},
        {"zones not an array", "{\"type\": \"zorvtrace\", \"zones\": 3, \"history\": [{\"total\": 1}]}", false, 0, 0},
        {"zone not an object", "{\"type\": \"zorvtrace\", \"zones\": [1]}", false, 0, 0},
        {"string for number", "{\"type\": \"zorvtrace\", \"zones\": [{\"start\": \"x\"}]}", false, 0, 0},
        {"negative depth", "{\"type\": \"zorvtrace\", \"zones\": [{\"depth\": -1}]}", false, 0, 0},
        {"depth too big", "{\"type\": \"zorvtrace\", \"zones\": [{\"depth\": 4294967296}]}", false, 0, 0},
        {"depth beyond the lanes", "{\"type\": \"zorvtrace\", \"zones\": [{\"depth\": 1024}]}", false, 0, 0},
        {"deepest lane", "{\"type\": \"zorvtrace\", \"zones\": [{\"depth\": 1023}]}", true, 1, 0},
        {"parent not before the zone", "{\"type\": \"zorvtrace\", \"zones\": [{\"parent\": 0}]}", false, 0, 0},
        {"negative duration", "{\"type\": \"zorvtrace\", \"zones\": [{\"dur\": -1}]}", false, 0, 0},
        {"start out of range", "{\"type\": \"zorvtrace\", \"zones\": [{\"start\": 1e300}]}", false, 0, 0},
        {"frame time out of range", "{\"type\": \"zorvtrace\", \"history\": [{\"total\": 1e300}]}", false, 0, 0},
        {"negative frame time", "{\"type\": \"zorvtrace\", \"history\": [{\"gpu\": -2}]}", false, 0, 0},
        {"draws not an integer", "{\"type\": \"zorvtrace\", \"history\": [{\"draws\": 1.5}]}", false, 0, 0},
        {"longest zone name", longestName.c_str(), true, 1, 0},
        {"zone name too long", tooLongName.c_str(), false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path =
            c.text ? WriteText(dir, "t.zorvtrace", c.text) : (dir.Path() / "none.zorvtrace").string();
        // Both lists start with three entries, so a refused trace has to clear them and an
        // accepted one has to replace them rather than append.
        std::vector<ProfileZone> zones(3);
        std::vector<FrameStats> history(3);
        EXPECT_EQ(Profiler::LoadTrace(path, zones, history), c.ok) << c.name;
        EXPECT_EQ(zones.size(), c.zones) << c.name;
        EXPECT_EQ(history.size(), c.history) << c.name;
    }

    std::vector<ProfileZone> zones;
    std::vector<FrameStats> history;
    ASSERT_TRUE(Profiler::LoadTrace(
        WriteText(dir, "d.zorvtrace",
                  "{\"type\": \"zorvtrace\", \"zones\": [{\"name\": \"A\", \"depth\": 2}], \"history\": [{\"tris\": 9}]}"),
        zones, history));
    EXPECT_EQ(zones[0].name, "A");
    EXPECT_EQ(zones[0].depth, 2u);
    EXPECT_EQ(zones[0].parent, kInvalidZone) << "a zone without parent has none";
    EXPECT_EQ(zones[0].start, 0.0);
    EXPECT_EQ(history[0].tris, 9u);
    EXPECT_EQ(history[0].total, 0.0);
}

// Here the limits are on size and shape, not on values: 240 frames, the ring's own length, and
// 200000 zones. Values outside the two lists count as well, so a padded or deeply nested member is
// refused although a trace has no use for it.
TEST(Profiler, LoadTraceRefusesHugeCountsWithoutBuildingThem) {
    zorv::test::TempFolder dir("profiler");
    // Joins n copies with commas into the inside of a JSON array. Space is reserved up front
    // because some texts repeat an item over a million times.
    auto repeat = [](const std::string& item, size_t n) {
        std::string out;
        out.reserve(item.size() * n + n);
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // The nesting limit lies between the last two small cases: seven brackets inside the root
    // object load, eight do not. The 100000-bracket texts must come back as a plain refusal rather
    // than exhaust the stack.
    const std::vector<Case> cases = {
        {"240 frames", "{\"type\": \"zorvtrace\", \"history\": [" + repeat("{}", 240) + "]}", true},
        {"241 frames", "{\"type\": \"zorvtrace\", \"history\": [" + repeat("{}", 241) + "]}", false},
        {"200000 zones", "{\"type\": \"zorvtrace\", \"zones\": [" + repeat("{}", 200000) + "]}", true},
        {"200001 zones", "{\"type\": \"zorvtrace\", \"zones\": [" + repeat("{}", 200001) + "]}", false},
        {"countless values beside the lists", "{\"type\": \"zorvtrace\", \"pad\": [" + repeat("0", 1300000) + "]}",
         false},
        // A trace nests three levels: a nest beside its lists is no trace.
        {"deep nesting", "{\"type\": \"zorvtrace\", \"pad\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         false},
        {"nesting a trace never holds", "{\"type\": \"zorvtrace\", \"pad\": [[[[[[[[1]]]]]]]]}", false},
        {"nesting a trace may hold", "{\"type\": \"zorvtrace\", \"pad\": [[[[[[[1]]]]]]]}", true},
        {"deep nesting cut short", std::string(100000, '['), false},
    };
    for (const Case& c : cases) {
        std::vector<ProfileZone> zones(3);
        std::vector<FrameStats> history(3);
        EXPECT_EQ(Profiler::LoadTrace(WriteText(dir, "big.zorvtrace", c.text), zones, history), c.ok) << c.name;
        if (!c.ok) EXPECT_TRUE(zones.empty() && history.empty()) << c.name;
    }

    // Larger than any trace: refused by its size before it is read.
    const std::string huge = (dir.Path() / "huge.zorvtrace").string();
    { std::ofstream(huge) << "{\"type\": \"zorvtrace\"}"; }
    // The file starts as a valid small trace and is stretched with zero bytes to one byte over 32
    // MiB, which avoids building a text of that size.
    std::filesystem::resize_file(huge, (32ull << 20) + 1);
    std::vector<ProfileZone> zones;
    std::vector<FrameStats> history;
    EXPECT_FALSE(Profiler::LoadTrace(huge, zones, history));
}
