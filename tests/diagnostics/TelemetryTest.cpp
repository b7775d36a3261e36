// The telemetry store: gate, sampling, ring bounds, the events file, consent
// and the "telemetry" command.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "core/ConsoleSystem.h"
#include "diagnostics/Telemetry.h"
#include "diagnostics/TelemetryConsent.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv::core;
namespace fs = std::filesystem;

// Drives the process-wide telemetry store through recording, sampling, draining and flushing, and
// through the consent that opens or closes its gate. An event passes the gate, then its category's
// sampling roll, then enters the ring, from which a drain or a flush takes it out. Since the store
// outlives a case, the fixture resets it before and after, while files go to a folder made for the
// case. Consent lives on disk and is not touched by a reset, so cases that need a clean answer use
// their own folder or delete the file.
class TelemetryStore : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        folder = fs::temp_directory_path() / ("zorv_telemetry_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(folder);
        store.Reset();  // the store is process-wide: every case starts from a fresh one
    }
    void TearDown() override {
        store.Reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Each row of a case rolls a category of its own.
    std::string Fresh() { return "cat" + std::to_string(++s_counter); }
    static std::vector<std::string> Lines(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        // getline drops the line break, and a file that does not exist gives an empty list.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    Telemetry& store = Telemetry::Get();
    fs::path folder;
    // Static, so that names do not repeat between the cases of one run.
    static inline int s_counter = 0;
};

TEST_F(TelemetryStore, SamplingFollowsTheRollsOfAFreshCategory) {
    // One entry in recorded for each event sent, in order, because the outcome depends on how many
    // rolls the category has already used.
    struct Case {
        float rate;
        bool gateClosedFirst;
        std::vector<bool> recorded;
    };
    // A roll below the rate records. At 0.5 the first two rolls, 0.236 and 0.279, pass and 0.820
    // and 0.668 do not. Had the closed gate used up two rolls, that row would begin with 0.820 and
    // its first event would be dropped.
    const Case cases[] = {
        {0.25f, false, {true, false, false, false}},  // rolls 0.236, 0.279, 0.820, 0.668
        {0.5f, true, {true, true, false, false}},     // a closed gate consumed no roll
        {0.23606797f, false, {false}},                // a roll equal to the rate drops
        {-0.5f, false, {false, false}},
        {3.0f, false, {true, true, true}},
    };
    for (const Case& c : cases) {
        const std::string category = Fresh();
        store.SetSampleRate(category, c.rate);
        if (c.gateClosedFirst) {
            store.SetEnabled(false);
            EXPECT_FALSE(store.Record("e", category, nlohmann::json::object()));
            EXPECT_FALSE(store.Record("e", category, nlohmann::json::object()));
            store.SetEnabled(true);
        }
        for (size_t i = 0; i < c.recorded.size(); ++i)
            EXPECT_EQ(store.Record("e", category, nlohmann::json::object()), c.recorded[i]) << c.rate << " #" << i;
    }
    // A category without a rate of its own records everything. Rates outside 0 to 1 are clamped
    // when set, as the two below show.
    EXPECT_EQ(store.GetSampleRate("never-set"), 1.0f);
    const std::string low = Fresh(), high = Fresh();
    store.SetSampleRate(low, -0.5f);
    store.SetSampleRate(high, 3.0f);
    EXPECT_EQ(store.GetSampleRate(low), 0.0f);
    EXPECT_EQ(store.GetSampleRate(high), 1.0f);
}

// Reset forgets the ring, the rates and the rolls and opens the gate; the
// stored consent stays as it was.
TEST_F(TelemetryStore, ResetReturnsTheStoreToItsFirstState) {
    // A fixed name rather than a fresh one: the same category has to be rolled before and after
    // the reset to show that its rolls begin again.
    const std::string category = "reset";
    store.SetSampleRate(category, 0.25f);
    EXPECT_TRUE(store.Record("e", category, nlohmann::json::object()));  // roll 0.236
    EXPECT_FALSE(store.Record("e", category, nlohmann::json::object()));  // roll 0.279
    // The stored refusal closes the gate although the default passed next is true. Without a
    // closed gate the check after the reset would prove nothing.
    ASSERT_TRUE(SaveTelemetryConsent(folder.string(), false));
    (void)ApplyTelemetryConsent(folder.string(), true);
    ASSERT_FALSE(store.IsEnabled());

    store.Reset();
    EXPECT_TRUE(store.IsEnabled());
    EXPECT_EQ(store.RingCount(), 0u);
    EXPECT_EQ(store.GetSampleRate(category), 1.0f);
    EXPECT_EQ(LoadTelemetryConsent(folder.string()), std::optional<bool>(false));
    // The category's rolls start again from the first: 0.236 is below 0.25 once more.
    store.SetSampleRate(category, 0.25f);
    EXPECT_TRUE(store.Record("e", category, nlohmann::json::object()));
    EXPECT_FALSE(store.Record("e", category, nlohmann::json::object()));
    // Only the recorded event is in the ring; the one sampled out never entered it.
    EXPECT_EQ(store.RingCount(), 1u);
}

TEST_F(TelemetryStore, RingKeepsTheNewestCapacityEvents) {
    const std::uint32_t capacity = Telemetry::kDefaultCapacity;
    // The bound is inclusive, so one event more than the ring holds is recorded: n0 up to n
    // followed by the capacity. The extra one pushes out n0, and n1 becomes the oldest.
    for (std::uint32_t i = 0; i <= capacity; ++i)
        ASSERT_TRUE(store.Record("n" + std::to_string(i), "ring", nlohmann::json::object()));
    EXPECT_EQ(store.RingCount(), capacity);
    const std::vector<TelemetryEvent> events = store.RecentEvents();
    EXPECT_EQ(events.front().name, "n1");
    EXPECT_EQ(events.back().name, "n" + std::to_string(capacity));
}

TEST_F(TelemetryStore, DrainEmptiesTheRingOldestFirstAndWritesNothing) {
    EXPECT_EQ(store.RingCapacity(), Telemetry::kDefaultCapacity);
    EXPECT_TRUE(store.DrainRing().empty());
    ASSERT_TRUE(store.Record("a", "x", nlohmann::json::object()));
    ASSERT_TRUE(store.Record("b", "y", nlohmann::json::object()));
    const std::vector<TelemetryEvent> drained = store.DrainRing();
    ASSERT_EQ(drained.size(), 2u);
    EXPECT_EQ(drained[0].name, "a");
    EXPECT_EQ(drained[1].name, "b");
    EXPECT_EQ(store.RingCount(), 0u);
    // Flushing an empty ring succeeds without making a file, so the missing file below shows that
    // draining left nothing behind.
    EXPECT_TRUE(store.Flush((folder / "after.ndjson").string()));
    EXPECT_FALSE(fs::exists(folder / "after.ndjson")) << "drained events are gone, not kept for a later flush";
    EXPECT_EQ(store.RingCapacity(), Telemetry::kDefaultCapacity);
}

TEST_F(TelemetryStore, FlushAppendsOneCompactLinePerEvent) {
    // Neither folder on the way exists yet; the flush has to make them, but only once it has
    // something to write.
    const fs::path path = folder / "deep" / "Telemetry" / "events.ndjson";
    EXPECT_TRUE(store.Flush(path.string()));
    EXPECT_FALSE(fs::exists(folder / "deep")) << "an empty ring creates nothing";

    ASSERT_TRUE(Telemetry::RecordBoot("1.7.0", "Linux x64"));
    // The properties are given out of order on purpose: nlohmann::json keeps object keys sorted,
    // so they come out as a, b, text. The line break in the text must be written as an escape, or
    // the event would take up two lines.
    ASSERT_TRUE(store.Record("caf\xc3\xa9", "engine", {{"text", "a\nb"}, {"b", 1}, {"a", true}}));
    // A plain dump() in nlohmann::json throws on a byte that is not UTF-8. Here the event must
    // still be written, with the byte replaced by U+FFFD, which is ef bf bd in the expected line.
    ASSERT_TRUE(store.Record("bad", "engine", {{"text", std::string("x\xff", 2)}}));  // invalid UTF-8
    ASSERT_TRUE(store.Flush(path.string()));
    EXPECT_EQ(store.RingCount(), 0u);
    ASSERT_TRUE(Telemetry::RecordShutdown(125));
    // The second flush must add to the file: three lines from the first and one from this make the
    // four counted below.
    ASSERT_TRUE(store.Flush(path.string()));

    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 4u);
    // The timestamp sorts last among the keys, so cutting there also takes off the closing brace.
    // That is why the expected lines end one brace short.
    auto withoutTime = [](const std::string& line) { return line.substr(0, line.rfind(",\"timestamp\":")); };
    EXPECT_EQ(withoutTime(lines[0]),
              "{\"category\":\"engine\",\"name\":\"engine.boot\",\"properties\":{\"platform\":\"Linux x64\",\"version\":\"1.7.0\"}");
    EXPECT_EQ(withoutTime(lines[1]),
              "{\"category\":\"engine\",\"name\":\"caf\xc3\xa9\",\"properties\":{\"a\":true,\"b\":1,\"text\":\"a\\nb\"}");
    EXPECT_EQ(withoutTime(lines[2]), "{\"category\":\"engine\",\"name\":\"bad\",\"properties\":{\"text\":\"x\xef\xbf\xbd\"}");
    EXPECT_EQ(withoutTime(lines[3]),
              "{\"category\":\"engine\",\"name\":\"engine.shutdown\",\"properties\":{\"sessionSeconds\":125}");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    // The last colon stands before the timestamp, and stoll stops at the brace after the number.
    // It counts whole seconds since the epoch.
    const long long written = std::stoll(lines[3].substr(lines[3].rfind(':') + 1));
    EXPECT_LE(written, seconds);
    // A minute of room, so a slow run does not fail.
    EXPECT_GE(written, seconds - 60);
}

TEST_F(TelemetryStore, FailedFlushKeepsTheEvents) {
    zorv::test::CapturedLog log;
    // A plain file stands where the path needs a folder, so the events file cannot be opened.
    std::ofstream(folder / "file") << "x";
    const std::string path = (folder / "file" / "events.ndjson").string();
    ASSERT_TRUE(store.Record("a", "engine", nlohmann::json::object()));
    ASSERT_TRUE(store.Record("b", "engine", nlohmann::json::object()));
    EXPECT_FALSE(store.Flush(path));
    EXPECT_TRUE(log.Has("Telemetry::Flush: cannot open '" + path + "' for append"));
    // A failed flush must leave the events in the ring in their old order, so that a later flush
    // can still write them.
    const std::vector<TelemetryEvent> events = store.RecentEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "a");
    EXPECT_EQ(events[1].name, "b");
}

TEST_F(TelemetryStore, ConsentFileShapes) {
    zorv::test::CapturedLog log;
    const std::string dir = folder.string();
    struct Case {
        const char* content;
        std::optional<bool> answer;
        bool warns;
    };
    // An answer needs a real boolean in enabled and the expected type; the string "true" is not
    // one. Another version number or text after the closing brace does not spoil it.
    const Case cases[] = {
        {"{\"enabled\": false, \"type\": \"telemetryConsent\"}", false, false},
        {"{\"enabled\": true, \"type\": \"telemetryConsent\", \"version\": 7}", true, false},
        // Valid JSON of another shape is as damaged as text that is no JSON.
        {"{\"enabled\": \"true\", \"type\": \"telemetryConsent\"}", std::nullopt, true},
        {"{\"enabled\": true, \"type\": \"telemetry\"}", std::nullopt, true},
        {"[true]", std::nullopt, true},
        {"{\"enabled\": false, \"type\": \"telemetryConsent\"} trailing", false, false},
        {"", std::nullopt, true},
        {"{\"enabled\": tr", std::nullopt, true},
    };
    for (const Case& c : cases) {
        std::ofstream(TelemetryConsentPath(dir), std::ios::trunc) << c.content;
        // One log covers the whole table, so each row compares the count before and after its own
        // load.
        const size_t warnings = log.Count("LoadTelemetryConsent: ");
        EXPECT_EQ(LoadTelemetryConsent(dir), c.answer) << c.content;
        EXPECT_EQ(log.Count("LoadTelemetryConsent: ") - warnings, c.warns ? 1u : 0u) << c.content;
        // A file that cannot be read is kept beside, never overwritten later.
        EXPECT_EQ(fs::exists(TelemetryConsentPath(dir) + ".corrupt"), c.warns) << c.content;
        // A copy left by this row would make the check fail for a later row that expects none.
        fs::remove(TelemetryConsentPath(dir) + ".corrupt");
    }
}

// A damaged answer may have been a refusal: the gate stays closed, in this run
// and the next, until the user answers again.
TEST_F(TelemetryStore, DamagedConsentKeepsTelemetryOffUntilAnswered) {
    const std::string dir = folder.string();
    // Each entry puts another kind of unreadable file at the consent path. The link to /dev/zero
    // has no end, so a loader that read until the end of the file would not return. The last one
    // is made empty first, because resize_file needs an existing file, and then grown to 1 MiB.
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"cut off", [&] { std::ofstream(TelemetryConsentPath(dir)) << "{\"enabled\": fal"; }},
        {"another shape", [&] { std::ofstream(TelemetryConsentPath(dir)) << "{\"enabled\": \"no\"}"; }},
        {"a device", [&] { fs::create_symlink("/dev/zero", TelemetryConsentPath(dir)); }},
        {"too large", [&] {
             std::ofstream(TelemetryConsentPath(dir)).close();
             fs::resize_file(TelemetryConsentPath(dir), 1 << 20);
         }},
    };
    for (const auto& [name, damage] : damages) {
        damage();
        // The default passed is true, yet the gate must close. A missing file also gives no answer
        // but follows the default, so the two have to be told apart.
        EXPECT_EQ(ApplyTelemetryConsent(dir, true), std::nullopt) << name;
        EXPECT_FALSE(store.IsEnabled()) << name;
        EXPECT_TRUE(TelemetryConsentWasDamaged(dir)) << name;
        // Stands for the next start: the damage must still be known after the first call has dealt
        // with the file.
        EXPECT_EQ(ApplyTelemetryConsent(dir, true), std::nullopt) << name;
        EXPECT_FALSE(store.IsEnabled()) << name << ": the next start too";
        ASSERT_TRUE(SaveTelemetryConsent(dir, true));
        // The default is now false, so an open gate can only come from the saved answer.
        EXPECT_EQ(ApplyTelemetryConsent(dir, false), true) << name;
        EXPECT_TRUE(store.IsEnabled()) << name;
        EXPECT_FALSE(TelemetryConsentWasDamaged(dir)) << name;
        // The next entry needs a free path, since create_symlink throws where something already
        // exists. The kept copy goes too, so it cannot pass for the next entry's damage.
        fs::remove(TelemetryConsentPath(dir));
        fs::remove(TelemetryConsentPath(dir) + ".corrupt");
    }
}

TEST_F(TelemetryStore, ConsentSavedWholeAndApplied) {
    const std::string dir = (folder / "Saved").string();
    // No answer is stored yet, so the default decides.
    EXPECT_EQ(ApplyTelemetryConsent(dir, true), std::nullopt);
    EXPECT_TRUE(store.IsEnabled());
    ASSERT_TRUE(SaveTelemetryConsent(dir, true));
    std::ifstream in(TelemetryConsentPath(dir), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exact text is fixed: sorted keys, an indent of two spaces and no line break at the end.
    EXPECT_EQ(text, "{\n  \"enabled\": true,\n  \"type\": \"telemetryConsent\",\n  \"version\": 1\n}");
    ASSERT_TRUE(SaveTelemetryConsent(dir, false));
    EXPECT_EQ(ApplyTelemetryConsent(dir, true), false);
    EXPECT_FALSE(store.IsEnabled());
    // Nothing but the answer may be left in the folder, such as a half-written file under another
    // name.
    for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename(), "telemetry_consent.json");

    zorv::test::CapturedLog log;
    // A file in place of the parent folder makes creating the folder fail.
    std::ofstream(folder / "blocker") << "x";
    EXPECT_FALSE(SaveTelemetryConsent((folder / "blocker" / "sub").string(), true));
    EXPECT_TRUE(log.Has("SaveTelemetryConsent: mkdir '"));
}

TEST_F(TelemetryStore, ConsoleCommandReplies) {
    const std::string saved = (folder / "Saved").string();
    Telemetry::RegisterConsoleCommand(saved);
    ConsoleSystem& console = ConsoleSystem::Instance();
    const std::string events = saved + "/Telemetry/events.ndjson";
    // The reply names the events file even when there is nothing to write and no file is made.
    EXPECT_EQ(console.Execute("telemetry flush"), "flushed 0 event(s) to " + events);
    EXPECT_FALSE(fs::exists(events));
    const std::string net = Fresh();
    // The rows run in order on one store, and the replies depend on the rows before. Two pings are
    // recorded, so the status says 2; the event sent while disabled adds nothing, and the flush
    // still writes the 2 with the gate closed. A missing category becomes manual, words after the
    // category are ignored, and STATUS works in capitals.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"telemetry", "telemetry enabled=true, 0 event(s) in ring"},
        {"telemetry event", "usage: telemetry event <name> [category]"},
        {"telemetry event ping", "event 'ping' [manual] recorded"},
        {"telemetry event ping " + net + " extra", "event 'ping' [" + net + "] recorded"},
        {"telemetry STATUS", "telemetry enabled=true, 2 event(s) in ring"},
        {"telemetry disable", "telemetry disabled (consent persisted)"},
        {"telemetry event x", "event 'x' [manual] dropped (disabled or sampled out)"},
        {"telemetry status", "telemetry enabled=false, 2 event(s) in ring"},
        {"telemetry flush", "flushed 2 event(s) to " + events},
        {"telemetry enable", "telemetry enabled (consent persisted)"},
    };
    for (const auto& [line, reply] : cases) EXPECT_EQ(console.Execute(line), reply) << line;
    // The last answer given in the table was enable, and it must have reached the disk.
    EXPECT_EQ(LoadTelemetryConsent(saved), true);
    EXPECT_EQ(Lines(events).size(), 2u);
    // With the gate open again, a rate of 0 alone drops the event; the reply is worded the same
    // for both reasons.
    store.SetSampleRate(net, 0.0f);
    EXPECT_EQ(console.Execute("telemetry event ping " + net), "event 'ping' [" + net + "] dropped (disabled or sampled out)");
}

}  // namespace
