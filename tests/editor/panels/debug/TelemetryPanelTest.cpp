// The Telemetry window: what a frame reads from the store and the experiments,
// what it draws, and what its widgets and its command change there.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Experiments.h"
#include "diagnostics/Telemetry.h"
#include "tests/editor/EditorFramesFixture.h"
#include "editor/panels/debug/TelemetryPanel.h"

namespace zorv::editor {
namespace {

using core::Telemetry;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// The limit counts bytes of kept text and the three dots come on top: 81 bytes at a limit of 80
// give 83, while text exactly at the limit comes back unchanged. A limit of 0 keeps nothing, so
// "abc" becomes the dots alone.
TEST(TelemetryText, TruncateWithEllipsisKeepsAtMostTheLimitThenMarksTheCut) {
    const std::string eighty(80, 'p');
    struct Case {
        std::string text;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"", 80, ""},
        {eighty, 80, eighty},
        {eighty + "q", 80, eighty + "..."},
        {"abc", 0, "..."},
        {"ab\xC3\xA9", 3, "ab\xC3..."},  // a byte cut, inside the character
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateWithEllipsis(c.text, c.limit), c.shown) << c.text << " / " << c.limit;
}

// The store and the registry are process-wide: each case starts from a fresh store.
class TelemetrySnapshot : public ::testing::Test {
protected:
    // Clears what a test outside this fixture may have left; the exact counts below, such as 0 /
    // 1024 and 4 events, hold only for an empty ring.
    void SetUp() override { Telemetry::Get().Reset(); }
    void TearDown() override { Telemetry::Get().Reset(); }
    TelemetryPanel panel;
};

TEST_F(TelemetrySnapshot, FreshStoreShowsAnOpenGateAnEmptyRingAndTheDefaultCapacity) {
    const TelemetryPanelSnapshot snapshot = panel.TakeSnapshot();
    EXPECT_EQ(TelemetryPanel::StatusText(snapshot), "Enabled: yes    Ring: 0 / 1024");
    EXPECT_TRUE(snapshot.categories.empty());
    EXPECT_TRUE(snapshot.events.empty());
    EXPECT_EQ(snapshot.probeUid, "user-1");
    EXPECT_EQ(snapshot.probeExperiment, "");
    EXPECT_EQ(snapshot.lastAssignedVariant, "");
}

// Events keep the order of their Record calls; categories are gathered from those events and
// sorted. Upper, a and b therefore come out in an order that differs from the recorded b, Upper,
// a, b.
TEST_F(TelemetrySnapshot, RowsFollowTheRingAndRatesOnlyItsCategoriesInByteOrder) {
    Telemetry& store = Telemetry::Get();
    store.SetSampleRate("net", 0.5f);   // no net event: stored, not listed
    store.SetSampleRate("ui", 0.0f);    // listed once a ui event is in, although it drops new ones
    ASSERT_TRUE(store.Record("b1", "b", Json{{"k", 1}, {"s", "x y"}}));
    ASSERT_TRUE(store.Record("u1", "Upper", Json::object()));
    ASSERT_TRUE(store.Record("a1", "a", Json::object()));
    ASSERT_TRUE(store.Record("b2", "b", Json::object()));
    // Set after a1 was recorded: the list shows the rate in force when the snapshot is taken, not
    // the one the event was stored under.
    store.SetSampleRate("a", 0.25f);
    const std::vector<core::TelemetryEvent> ring = store.RecentEvents();

    const TelemetryPanelSnapshot snapshot = panel.TakeSnapshot();
    EXPECT_EQ(snapshot.ringCount, 4u);
    ASSERT_EQ(snapshot.events.size(), 4u);
    const char* names[] = {"b1", "u1", "a1", "b2"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(snapshot.events[i].name, names[i]);
        EXPECT_EQ(snapshot.events[i].category, ring[i].category);
        // The recording time is not known in advance, so the row is checked against the ring's own
        // stamp, which the panel divides by ten million.
        EXPECT_EQ(snapshot.events[i].time, ring[i].timestamp / 10000000);
    }
    EXPECT_EQ(snapshot.events[0].properties, R"({"k":1,"s":"x y"})");
    EXPECT_EQ(snapshot.events[1].properties, "{}");

    // Four events give three categories, because b1 and b2 share one. net has a rate but no event,
    // and ui likewise, so neither gets a row.
    ASSERT_EQ(snapshot.categories.size(), 3u);
    EXPECT_EQ(snapshot.categories[0].name, "Upper");  // byte order: capitals first
    EXPECT_FLOAT_EQ(snapshot.categories[0].rate, 1.0f);
    EXPECT_EQ(snapshot.categories[1].name, "a");
    EXPECT_FLOAT_EQ(snapshot.categories[1].rate, 0.25f);
    EXPECT_EQ(snapshot.categories[2].name, "b");
    EXPECT_FLOAT_EQ(store.GetSampleRate("net"), 0.5f);
}

TEST_F(TelemetrySnapshot, ExperimentsKeepTheirVariantsInRegisteredOrder) {
    // The order zeta, alpha, mid follows neither the names nor the weights 5, 0, 2, so a panel
    // that sorted by either would fail below. The weight of 0 does not remove alpha from the list.
    core::Experiments::Instance().Register({"zz.snapshot", {{"zeta", 5}, {"alpha", 0}, {"mid", 2}}});
    const TelemetryPanelSnapshot snapshot = panel.TakeSnapshot();
    const auto it = std::find_if(snapshot.experiments.begin(), snapshot.experiments.end(),
                                 [](const TelemetryExperimentRow& row) { return row.name == "zz.snapshot"; });
    // The registry may hold experiments of other tests, so the row is looked up by name. The
    // assertion is fatal because the next line would dereference end().
    ASSERT_NE(it, snapshot.experiments.end());
    ASSERT_EQ(it->variants.size(), 3u);
    EXPECT_EQ(it->variants[0].name, "zeta");
    EXPECT_EQ(it->variants[0].weight, 5u);
    EXPECT_EQ(it->variants[1].name, "alpha");
    EXPECT_EQ(it->variants[2].name, "mid");
    EXPECT_TRUE(std::is_sorted(snapshot.experiments.begin(), snapshot.experiments.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
}

TEST_F(TelemetrySnapshot, FieldsAreCutToTheirCapacity) {
    panel.SetProbeUid(std::string(70, 'u'));
    EXPECT_EQ(panel.ProbeUid(), std::string(63, 'u'));
    panel.SetCategory(std::string(100, 'c'));
    EXPECT_EQ(std::string(panel.Category()), std::string(63, 'c'));
    panel.SetFlushPath(std::string(300, 'f'));
    EXPECT_EQ(std::string(panel.FlushPath()), std::string(255, 'f'));
}

// The window in the editor, driven by clicks and by its command.
class TelemetryWindow : public frames::EditorFrames {
protected:
    // The order counts: the store is emptied before the editor is set up, the panel is then taken
    // from the registry of that app, and the final Step() draws the shown window, so its texts
    // exist for the first search or click.
    void SetUp() override {
        Telemetry::Get().Reset();
        EditorFrames::SetUp();
        panel = app->Registry().FindPanelAs<TelemetryPanel>("Telemetry");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(app->ShowPanel("Telemetry", "Details"));
        Step();
    }
    void TearDown() override {
        EditorFrames::TearDown();
        Telemetry::Get().Reset();
    }
    bool Drawn(std::string_view text) {
        return FindText(text) != nullptr;
    }
    // Borrowed from the app's registry; the fixture never deletes it.
    TelemetryPanel* panel = nullptr;
};

TEST_F(TelemetryWindow, FreshStoreDrawsTheStatusAndTheEmptySections) {
    for (const char* text : {"Telemetry", "Enabled: yes    Ring: 0 / 1024", "Enabled gate", "Drain ring", "Clear all",
                             TelemetryPanel::kNoCategories, "(ring is empty)", "Flush"})
        EXPECT_TRUE(Drawn(text)) << text;
}

TEST_F(TelemetryWindow, EventsAndExperimentsAreListedAndLongPropertiesCut) {
    core::Experiments::Instance().Register({"zz.window", {{"red", 1}, {"blue", 3}}});
    // The frame {"p":""} takes 8 bytes, which leaves 72 letters for a printed text of exactly 80,
    // the longest that is shown whole.
    const std::string exactly80 = std::string(80 - std::string(R"({"p":""})").size(), 'e');
    ASSERT_TRUE(Telemetry::Get().Record("short.one", "ui", Json{{"p", exactly80}}));
    ASSERT_TRUE(Telemetry::Get().Record("long.one", "net", Json{{"p", exactly80 + "x"}}));
    Step();
    const std::string shortShown = R"({"p":")" + exactly80 + "\"}";
    ASSERT_EQ(shortShown.size(), 80u);
    // One letter more gives 81 bytes. The cut counts the whole printed JSON, not the value alone,
    // so the row loses its closing brace and ends in dots.
    const std::string longShown = (R"({"p":")" + exactly80 + "x\"}").substr(0, 80) + "...";
    for (const std::string& text : {std::string("Enabled: yes    Ring: 2 / 1024"), std::string("Name"), std::string("Properties"),
                                    std::string("short.one"), std::string("long.one"), shortShown, longShown,
                                    std::string("zz.window"), std::string("red  (weight 1)"), std::string("blue  (weight 3)")})
        EXPECT_TRUE(Drawn(text)) << text;
    EXPECT_FALSE(Drawn("(ring is empty)"));
    EXPECT_FALSE(Drawn(TelemetryPanel::kNoCategories));
}

// The steps share one store and build on each other: the event recorded here first has to stay in
// the ring through the gate and rate clicks until Flush writes it.
TEST_F(TelemetryWindow, ButtonsChangeTheStore) {
    Telemetry& store = Telemetry::Get();
    ASSERT_TRUE(store.Record("one", "ui", Json::object()));

    ASSERT_TRUE(ClickText("Enabled gate"));
    EXPECT_FALSE(store.IsEnabled());
    Step();  // the status is read before the click is taken
    EXPECT_TRUE(Drawn("Enabled: no    Ring: 1 / 1024"));
    ASSERT_TRUE(ClickText("Enabled gate"));
    EXPECT_TRUE(store.IsEnabled());

    // "Set" with an empty category changes nothing; with one it sets that category at the new rate.
    panel->SetNewRate(0.3f);
    ASSERT_TRUE(ClickText("Set"));
    // 1 is what a category without a rate of its own returns, so 0.3 was not stored under the
    // empty name.
    EXPECT_FLOAT_EQ(store.GetSampleRate(""), 1.0f);
    panel->SetCategory("audio");
    ASSERT_TRUE(ClickText("Set"));
    EXPECT_FLOAT_EQ(store.GetSampleRate("audio"), 0.3f);
    EXPECT_EQ(std::string(panel->Category()), "audio") << "the field keeps its text";

    const std::string path = (root / "out" / "events.ndjson").string();
    panel->SetFlushPath(path);
    ASSERT_TRUE(ClickText("Flush"));
    EXPECT_EQ(store.RingCount(), 0u);
    std::ifstream in(path);
    std::stringstream written;
    // If the file could not be opened, written stays empty and the search for the name fails.
    written << in.rdbuf();
    EXPECT_NE(written.str().find("\"name\":\"one\""), std::string::npos) << written.str();

    ASSERT_TRUE(store.Record("two", "ui", Json::object()));
    ASSERT_TRUE(ClickText("Drain ring"));
    EXPECT_EQ(store.RingCount(), 0u);
    ASSERT_TRUE(ClickText("Flush"));
    std::ifstream again(path);
    std::stringstream after;
    after << again.rdbuf();
    // The flush finds an empty ring and the same path. Comparing the whole text catches both an
    // appended "two" and a file emptied by the second flush.
    EXPECT_EQ(after.str(), written.str()) << "drained events are not written";
}

TEST_F(TelemetryWindow, AssignShowsTheVariantFromTheNextFrameAndClearAllEmptiesIt) {
    // With a single variant the answer is the same for whatever uid is asked, so the test does not
    // rest on how uids are spread over weights.
    core::Experiments::Instance().Register({"zz.assign", {{"only", 1}}});
    panel->SetProbeExperiment("zz.assign");
    Step();
    ASSERT_TRUE(ClickText("Assign variant"));
    EXPECT_EQ(panel->LastAssignedVariant(), "only");
    Step();
    EXPECT_TRUE(Drawn("-> only"));

    Telemetry::Get().SetSampleRate("ui", 0.5f);
    ASSERT_TRUE(Telemetry::Get().Record("one", "ui", Json::object()));
    ASSERT_TRUE(ClickText("Clear all"));
    Step();
    EXPECT_FALSE(Drawn("-> only"));
    EXPECT_EQ(panel->LastAssignedVariant(), "");
    EXPECT_EQ(Telemetry::Get().RingCount(), 0u);
    EXPECT_FLOAT_EQ(Telemetry::Get().GetSampleRate("ui"), 1.0f);
    EXPECT_TRUE(Drawn("Enabled: yes    Ring: 0 / 1024"));

    // No answer for an unknown experiment or an empty uid empties the last one.
    struct Case {
        const char* experiment;
        const char* uid;
    } noAnswer[] = {{"zz.missing", "user-1"}, {"zz.assign", ""}};
    for (const Case& c : noAnswer) {
        panel->SetProbeExperiment("zz.assign");
        panel->SetProbeUid("user-1");
        // A real answer comes first in each round; without it an empty result after the click
        // could just be the state left by Clear all or by the round before.
        ASSERT_EQ(panel->AssignVariant(), "only");
        panel->SetProbeExperiment(c.experiment);
        panel->SetProbeUid(c.uid);
        Step();
        ASSERT_TRUE(ClickText("Assign variant"));
        EXPECT_EQ(panel->LastAssignedVariant(), "") << c.experiment << " / " << c.uid;
    }
}

TEST_F(TelemetryWindow, CommandRunsTheWindowsActionsAndRefusesBadInput) {
    core::Experiments::Instance().Register({"zz.command", {{"only", 1}}});
    Telemetry& store = Telemetry::Get();
    ASSERT_TRUE(store.Record("one", "ui", Json::object()));
    // A file named at the console is written inside the current folder only.
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process, so the earlier one is kept in previous and
    // set again at the end. Until then relative names such as cmd.ndjson resolve against root.
    fs::current_path(root);
    const std::string flushed = "cmd.ndjson";
    struct Case {
        // Numbers outside 0 to 1 are clamped, 7 to 1 and -2 to 0, while nan and 0.5x are not taken
        // as numbers and get the usage text.
        std::string line;
        std::string reply;
    } cases[] = {
        {"editor.telemetry", "usage: editor.telemetry status"},
        {"editor.telemetry bogus", "usage: editor.telemetry status"},
        {"editor.telemetry gate maybe", "usage: editor.telemetry gate on|off"},
        {"editor.telemetry gate off", "Enabled: no    Ring: 1 / 1024"},
        {"editor.telemetry gate on", "Enabled: yes    Ring: 1 / 1024"},
        {"editor.telemetry rate ui", "usage: editor.telemetry rate"},
        {"editor.telemetry rate ui nan", "usage: editor.telemetry rate"},
        {"editor.telemetry rate ui 0.5x", "usage: editor.telemetry rate"},
        {"editor.telemetry rate ui 7", "rate ui = 1"},
        {"editor.telemetry rate ui -2", "rate ui = 0"},
        {"editor.telemetry rate ui 0.25", "rate ui = 0.25"},
        {"editor.telemetry rate net 0.5", "rate net = 0.5"},
        {"editor.telemetry status", "Enabled: yes    Ring: 1 / 1024; rates: ui=0.25; experiments: "},
        {"editor.telemetry events", "1 event(s); one [ui] {}"},
        {"editor.telemetry assign zz.command", "usage: editor.telemetry assign"},
        {"editor.telemetry assign zz.command user-9", "zz.command[user-9] -> only"},
        {"editor.telemetry assign zz.nothing user-9", "zz.nothing[user-9] -> (no answer)"},
        {"editor.telemetry flush a b", "usage: editor.telemetry flush [path]"},
        {"editor.telemetry flush ../outside.ndjson", "flush refused: "},
        // A full path is taken inside the project only.
        {"editor.telemetry flush " + (root.parent_path() / "abs.ndjson").string(), "flush refused: "},
        {"editor.telemetry flush " + flushed, "flushed 1 event(s) to " + flushed},
        {"editor.telemetry flush level.json/x", "flushed 0 event(s)"},
        {"editor.telemetry drain", "Enabled: yes    Ring: 0 / 1024"},
        {"editor.telemetry clear", "Enabled: yes    Ring: 0 / 1024"},
        {"editor.telemetry status", "Enabled: yes    Ring: 0 / 1024; rates: (none); experiments: "},
    };
    // The lines run in order against one store. Event one is counted as 1 until the flush to
    // cmd.ndjson takes it, and as 0 after that. status lists ui but not net, as only ui has an
    // event in the ring.
    for (const Case& c : cases) {
        const std::string reply = frames::Console(c.line);
        // Only the start is compared: the status reply goes on with the registered experiments,
        // which depend on the tests run before.
        EXPECT_TRUE(reply.starts_with(c.reply)) << c.line << "\n  got: " << reply;
    }
    EXPECT_FLOAT_EQ(store.GetSampleRate("ui"), 1.0f) << "clear forgets the rates";
    EXPECT_TRUE(fs::exists(root / flushed));
    // A refusal has to leave the disk alone too, which the reply by itself would not show.
    EXPECT_FALSE(fs::exists(root.parent_path() / "outside.ndjson"));
    EXPECT_FALSE(fs::exists(root.parent_path() / "abs.ndjson"));

    // A failed flush keeps the events and says so.
    ASSERT_TRUE(store.Record("kept", "ui", Json::object()));
    // In the table above this path was answered with "flushed 0 event(s)", as the ring was empty.
    // Now there is an event to write, the write fails, and the event stays for another try.
    const std::string bad = "level.json/x";
    EXPECT_EQ(frames::Console("editor.telemetry flush " + bad), "flush failed: " + bad);
    EXPECT_EQ(store.RingCount(), 1u);
    fs::current_path(previous);
}

}  // namespace
}  // namespace zorv::editor
