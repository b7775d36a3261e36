// The visual logger: what Log keeps and drops, the list's filters and time
// limit, the window's buttons, slider and check boxes, and the awareness
// changes it captures from the world while it records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Perception.h"
#include "editor/panels/debug/VisualLogger.h"
#include "gameplay/LifeState.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Tests the logger on two levels over a clock set by hand: one fixture calls it directly, the
// other draws its window and clicks it with simulated mouse input. Both make their own logger the
// current one in SetUp, because the static Log finds its target through that pointer, and clear
// the pointer in TearDown. Event times count from the moment recording starts, so the value of
// g_now at SetRecording(true) is the zero point of what is logged afterwards. The window tests
// check both the commands drawn in the last frame and the state of the logger.
double g_now = 0.0;
// A plain function whose address can be handed to SetClock. It reads a global, so both fixtures
// share the time and each SetUp has to reset it.
double FakeClock() { return g_now; }

// A logger of the test's own, current while the test runs, on a clock the test moves.
class VisualLoggerModel : public ::testing::Test {
protected:
    void SetUp() override {
        // At adds its seconds to this same 100, so an event's time equals the argument as long as
        // recording starts while the clock still reads 100.
        g_now = 100.0;
        logger.SetClock(&FakeClock);
        VisualLogger::SetCurrent(&logger);
    }
    // The current pointer is static and outlives the fixture, so it is cleared before the logger
    // it points to goes away.
    void TearDown() override { VisualLogger::SetCurrent(nullptr); }
    // Records `message` at `seconds` after the recording started at 100 s.
    void At(double seconds, uint32_t entity, uint8_t category, const std::string& message) {
        // The clock moves first because Log takes no time argument and reads the clock itself.
        g_now = 100.0 + seconds;
        VisualLogger::Log(entity, category, message);
    }
    // VisibleEvents gives indices into Events(), not events. Turning them into messages lets a
    // test compare content and order in one step.
    std::vector<std::string> Shown() const {
        std::vector<std::string> messages;
        for (size_t i : logger.VisibleEvents()) messages.push_back(logger.Events()[i].message);
        return messages;
    }

    VisualLogger logger;
};

// Takes away one condition at a time: first the logger is current but not recording, then
// recording but not current. The event logged through At meets both and is kept.
TEST_F(VisualLoggerModel, LogKeepsEventsOnlyWhileTheCurrentLoggerRecords) {
    VisualLogger::Log(1, VisualLogger::kAI, "not recording");
    EXPECT_TRUE(logger.Events().empty());
    logger.SetRecording(true);
    VisualLogger::SetCurrent(nullptr);
    VisualLogger::Log(1, VisualLogger::kAI, "no current logger");
    EXPECT_TRUE(logger.Events().empty());
    VisualLogger::SetCurrent(&logger);
    At(1.5, 7, VisualLogger::kGameplay, "Player DIED");
    ASSERT_EQ(logger.Events().size(), 1u);
    const VisualLoggerEvent& e = logger.Events()[0];
    // Recording began at 100 and At moved the clock to 101.5, which leaves 1.5.
    EXPECT_DOUBLE_EQ(e.time, 1.5);
    EXPECT_EQ(e.entity, 7u);
    EXPECT_EQ(e.category, VisualLogger::kGameplay);
    // The seconds take eight columns with three decimals, and the category name is padded to
    // eight: Gameplay fills them, AI would be followed by six spaces. The escaped bytes are a
    // UTF-8 em dash.
    EXPECT_EQ(logger.RowText(0), "[   1.500s] [Gameplay] E7 \xE2\x80\x94 Player DIED");
    logger.SetRecording(false);
    VisualLogger::Log(1, VisualLogger::kAI, "stopped");
    EXPECT_EQ(logger.Events().size(), 1u) << "stopping keeps the events and takes no more";
}

// The inner block destroys a logger that is both current and recording. Its destructor has to
// clear the static pointer; the fixture's logger, which it had replaced, does not become current
// again.
TEST_F(VisualLoggerModel, ADestroyedLoggerIsNoLongerCurrent) {
    {
        VisualLogger other;
        VisualLogger::SetCurrent(&other);
        other.SetRecording(true);
    }
    EXPECT_EQ(VisualLogger::Current(), nullptr);
    VisualLogger::Log(1, VisualLogger::kAI, "after the logger went");  // must not touch freed memory
}

TEST_F(VisualLoggerModel, TheListIsBoundedInEventsAndMessageBytes) {
    logger.SetRecording(true);
    // The <= logs one event more than the bound: messages 0 to 4096, so 0 is dropped and 1 is at
    // the front.
    for (size_t i = 0; i <= VisualLogger::kMaxEvents; ++i) At(static_cast<double>(i), 1, 0, std::to_string(i));
    ASSERT_EQ(logger.Events().size(), VisualLogger::kMaxEvents) << "the 4,097th event pushes out the oldest";
    EXPECT_EQ(logger.Events().front().message, "1");
    EXPECT_EQ(logger.Events().back().message, std::to_string(VisualLogger::kMaxEvents));
    // The selected row stays on its event while older ones drop out, and clears when its own does.
    logger.Select(1);
    // Row 1 held message 2. This event pushes out message 1, so message 2 moves to row 0 and the
    // selection follows it; the next event pushes out message 2 itself and the selection becomes
    // -1.
    At(static_cast<double>(VisualLogger::kMaxEvents + 1), 1, 0, "next");
    ASSERT_EQ(logger.SelectedIndex(), 0);
    EXPECT_EQ(logger.Events()[0].message, "2");
    At(static_cast<double>(VisualLogger::kMaxEvents + 2), 1, 0, "after");
    EXPECT_EQ(logger.SelectedIndex(), -1);
    // A long session of long messages: still 4,096 events of at most 512 bytes each.
    const std::string huge(1 << 20, 'x');
    // 10,000 rounds are more than the list holds, so each event left at the end comes from this
    // loop and must have been cut from 1 MiB to exactly the limit.
    for (int i = 0; i < 10000; ++i) VisualLogger::Log(2, 0, huge);
    ASSERT_EQ(logger.Events().size(), VisualLogger::kMaxEvents);
    for (const VisualLoggerEvent& e : logger.Events()) ASSERT_EQ(e.message.size(), VisualLogger::kMaxMessageBytes);
}

TEST_F(VisualLoggerModel, CategoryNamesCoverTheSixCategoriesAndNameTheRestQuestionMark) {
    // 6 is the first id past the named categories and 255 the largest a uint8_t can hold; both
    // must give the fallback name.
    const std::vector<std::pair<uint8_t, std::string>> cases = {{0, "General"}, {1, "AI"},      {2, "Physics"}, {3, "Gameplay"},
                                                                {4, "Network"}, {5, "Render"}, {6, "?"},       {255, "?"}};
    for (const auto& [category, name] : cases) EXPECT_EQ(VisualLogger::CategoryName(category), name) << int(category);
}

TEST_F(VisualLoggerModel, TheFiltersPickEventsByEntityCategoryAndText) {
    logger.SetRecording(true);
    At(1.0, 7, VisualLogger::kGameplay, "Player DIED");
    At(2.0, 3, VisualLogger::kAI, "Awareness \xE2\x86\x92 Detected");
    At(3.0, 7, VisualLogger::kPhysics, "hit the wall");
    At(4.0, 0, VisualLogger::kGeneral, "level loaded");
    // An entity of 0 in a case means no entity filter, so an event logged for entity 0, such as
    // "level loaded", cannot be picked out by entity.
    struct Case {
        const char* what;
        int32_t entity;
        int disabledCategory;  // -1: all enabled
        const char* text;
        std::vector<std::string> shown;
    };
    // In the last case entity 7 leaves "Player DIED" and "hit the wall", switching Gameplay off
    // removes the first, and "the" is found in the second. In the arrow case the letters ignore
    // case while the arrow's bytes must match exactly.
    const std::vector<Case> cases = {
        {"no filter shows every entity", 0, -1, "", {"Player DIED", "Awareness \xE2\x86\x92 Detected", "hit the wall", "level loaded"}},
        {"entity 7 only", 7, -1, "", {"Player DIED", "hit the wall"}},
        {"an entity that logged nothing", 9, -1, "", {}},
        {"lower-case text matches upper case", 0, -1, "died", {"Player DIED"}},
        {"upper-case text matches lower case", 0, -1, "WALL", {"hit the wall"}},
        {"text beyond ASCII is matched as it is", 0, -1, "\xE2\x86\x92 det", {"Awareness \xE2\x86\x92 Detected"}},
        {"a disabled category", 0, VisualLogger::kAI, "", {"Player DIED", "hit the wall", "level loaded"}},
        {"entity, category and text together", 7, VisualLogger::kGameplay, "the", {"hit the wall"}},
    };
    for (const Case& c : cases) {
        logger.SetEntityFilter(c.entity);
        // Sets all categories on each round because the cases share one logger, which would
        // otherwise keep the category disabled by an earlier case. With -1 no k is equal, so all
        // of them are enabled.
        for (uint8_t k = 0; k < VisualLogger::kCategoryCount; ++k) logger.SetCategoryEnabled(k, k != c.disabledCategory);
        logger.SetMessageFilter(c.text);
        EXPECT_EQ(Shown(), c.shown) << c.what;
    }
    // A negative entity is stored as 0, the value that shows all entities.
    logger.SetEntityFilter(-5);
    EXPECT_EQ(logger.EntityFilter(), 0);
}

TEST_F(VisualLoggerModel, TheTimeCursorHidesLaterEventsUntilItFollowsTheLatestAgain) {
    logger.SetRecording(true);
    At(1.0, 1, 0, "one");
    At(2.0, 1, 0, "two");
    At(3.0, 1, 0, "three");
    // Placing the cursor ends the following. The limit is inclusive: the event at exactly 2.0 is
    // still shown.
    logger.SetTimeCursor(2.0f);
    EXPECT_FALSE(logger.FollowsLatest());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"one", "two"}));
    logger.SetTimeCursor(-10.0f);
    EXPECT_FLOAT_EQ(logger.TimeCursor(), 1.0f) << "raised to the oldest event";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"one"}));
    logger.SetTimeCursor(99.0f);
    EXPECT_FLOAT_EQ(logger.TimeCursor(), 3.0f) << "lowered to the newest event";
    logger.FollowLatest();
    EXPECT_FLOAT_EQ(logger.TimeCursor(), 3.0f);
    EXPECT_EQ(Shown().size(), 3u);
    // An event the cursor was put on exactly stays shown, whatever the float rounding.
    At(1.0 / 3.0 + 3.0, 1, 0, "four");
    // The time is about 3.3333333 as a double, and the nearest float is about 3.33333325, slightly
    // less. A plain comparison of the event's double with the float cursor would hide the very
    // event the cursor was put on.
    logger.SetTimeCursor(static_cast<float>(logger.Events().back().time));
    EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(VisualLoggerModel, ARestartedRecordingTimesNewEventsFromItsOwnStartAndKeepsTheOld) {
    logger.SetRecording(true);
    At(5.0, 1, 0, "first run");
    logger.SetRecording(false);
    // The first event was logged at 105 and has time 5.0; the second comes at 200.5 in a recording
    // started at 200 and has 0.5. Starting again does not empty the list, so list order is not
    // always time order, and oldest and newest cannot be taken as a lower and an upper bound.
    g_now = 200.0;
    logger.SetRecording(true);
    g_now = 200.5;
    VisualLogger::Log(1, 0, "second run");
    ASSERT_EQ(logger.Events().size(), 2u);
    EXPECT_DOUBLE_EQ(logger.Events()[0].time, 5.0);
    EXPECT_DOUBLE_EQ(logger.Events()[1].time, 0.5);
    // The oldest is later than the newest: the cursor stays at the oldest and shows both.
    logger.FollowLatest();
    EXPECT_FLOAT_EQ(logger.TimeCursor(), 5.0f);
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(VisualLoggerModel, ClearEmptiesTheListAndTheSelection) {
    logger.SetRecording(true);
    At(1.0, 1, 0, "a");
    // Selects a row first, so that the -1 below is the work of Clear and not the initial value.
    logger.Select(0);
    logger.Clear();
    EXPECT_TRUE(logger.Events().empty());
    EXPECT_EQ(logger.SelectedIndex(), -1);
    EXPECT_TRUE(logger.Recording()) << "Clear does not stop the recording";
}

TEST_F(VisualLoggerModel, CaptureLogsAwarenessChangesAfterTheFirstSightingWhileRecording) {
    core::World world;
    const EntityID guard = world.CreateEntity();
    world.AddComponent(guard, PerceptionComponent{20.0f, 90.0f, 10.0f, ai::awareness::Detected});
    const EntityID other = world.CreateEntity();
    world.AddComponent(other, PerceptionComponent{});

    // Not recording: neither logged nor remembered.
    logger.CapturePerception(world);
    world.GetComponent<PerceptionComponent>(guard).awareness = ai::awareness::Suspicious;
    logger.CapturePerception(world);
    logger.SetRecording(true);
    // Stores Suspicious for the guard and the default state for the other entity. The first step
    // below is compared with these.
    logger.CapturePerception(world);
    EXPECT_TRUE(logger.Events().empty()) << "the first sighting while recording only stores the state";

    struct Step {
        uint8_t awareness;
        const char* logged;  // null: nothing
    };
    // Each step is compared with the state stored by the step before, so the second Lost logs
    // nothing. The number is compared and not its name: 9 differs from Unaware and is logged,
    // although its text falls back to Unaware as well.
    const std::vector<Step> steps = {{ai::awareness::Lost, "Awareness \xE2\x86\x92 Lost"},
                                     {ai::awareness::Lost, nullptr},
                                     {ai::awareness::Detected, "Awareness \xE2\x86\x92 Detected"},
                                     {ai::awareness::Suspicious, "Awareness \xE2\x86\x92 Suspicious"},
                                     {ai::awareness::Unaware, "Awareness \xE2\x86\x92 Unaware"},
                                     {9, "Awareness \xE2\x86\x92 Unaware"}};
    for (const Step& step : steps) {
        const size_t before = logger.Events().size();
        world.GetComponent<PerceptionComponent>(guard).awareness = step.awareness;
        logger.CapturePerception(world);
        if (!step.logged) {
            EXPECT_EQ(logger.Events().size(), before) << int(step.awareness);
            continue;
        }
        // Exactly one event more also shows that the other entity, whose state has not changed,
        // adds nothing.
        ASSERT_EQ(logger.Events().size(), before + 1) << step.logged;
        EXPECT_EQ(logger.Events().back().message, step.logged);
        EXPECT_EQ(logger.Events().back().entity, guard.index);
        EXPECT_EQ(logger.Events().back().category, VisualLogger::kAI);
    }
    // The capture writes to its own logger even when another one is current.
    VisualLogger::SetCurrent(nullptr);
    // This entity was captured on each round since recording began, so its state is already stored
    // and the new value counts as a change, not as a first sighting.
    world.GetComponent<PerceptionComponent>(other).awareness = ai::awareness::Detected;
    const size_t before = logger.Events().size();
    logger.CapturePerception(world);
    ASSERT_EQ(logger.Events().size(), before + 1);
    EXPECT_EQ(logger.Events().back().entity, other.index);
}

TEST_F(VisualLoggerModel, LifeStateWatcherLogsDeathsAndRespawnsAfterTheFirstSighting) {
    core::World world;
    const EntityID hero = world.CreateEntity();
    world.AddComponent(hero, LifeStateComponent{true, 0.0f});
    const EntityID corpse = world.CreateEntity();
    world.AddComponent(corpse, LifeStateComponent{false, 0.0f});

    // Not recording: nothing remembered, so a death before the recording is a first sighting later.
    world.GetComponent<LifeStateComponent>(hero).alive = false;
    // If this capture stored the dead flag, the one made after recording starts would find the
    // hero alive and log a respawn. The empty list shows that nothing was stored.
    logger.CaptureLifeState(world);
    world.GetComponent<LifeStateComponent>(hero).alive = true;
    logger.SetRecording(true);
    logger.CaptureLifeState(world);
    EXPECT_TRUE(logger.Events().empty()) << "first sightings (alive and dead) only store the flag";

    struct Step {
        EntityID entity;
        bool alive;
        const char* logged;  // null: nothing
    };
    // The stored flags start as hero alive and corpse dead, and each entity is compared with its
    // own last flag. The corpse's respawn between the hero's two alive steps therefore does not
    // make the second one a change.
    const std::vector<Step> steps = {{hero, false, "Died"},      {hero, false, nullptr}, {hero, true, "Respawned"},
                                     {corpse, true, "Respawned"}, {hero, true, nullptr},  {corpse, false, "Died"}};
    for (const Step& step : steps) {
        const size_t before = logger.Events().size();
        world.GetComponent<LifeStateComponent>(step.entity).alive = step.alive;
        logger.CaptureLifeState(world);
        if (!step.logged) {
            EXPECT_EQ(logger.Events().size(), before) << step.entity.index << " " << step.alive;
            continue;
        }
        ASSERT_EQ(logger.Events().size(), before + 1) << step.logged;
        EXPECT_EQ(logger.Events().back().message, step.logged);
        EXPECT_EQ(logger.Events().back().entity, step.entity.index);
        EXPECT_EQ(logger.Events().back().category, VisualLogger::kGameplay);
    }
    // Stopped: flips are neither logged nor remembered.
    logger.SetRecording(false);
    world.GetComponent<LifeStateComponent>(hero).alive = false;
    const size_t before = logger.Events().size();
    // The hero's stored flag is still alive from the steps above. A capture while stopped must
    // leave it so, and starting again must not discard it, or the death would go unlogged below.
    logger.CaptureLifeState(world);
    EXPECT_EQ(logger.Events().size(), before);
    logger.SetRecording(true);
    logger.CaptureLifeState(world);
    ASSERT_EQ(logger.Events().size(), before + 1) << "the flip made while stopped is seen against the flag kept before";
    EXPECT_EQ(logger.Events().back().message, "Died");
}

// The window drawn and clicked over a logger of the test's own.
class VisualLoggerDraw : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        // The size is set after the base SetUp, so the base cannot overwrite it.
        width = 1280.0f;
        height = 720.0f;
        // The zero point in the window tests is 10, since each starts recording while the clock
        // still reads this.
        g_now = 10.0;
        logger.SetClock(&FakeClock);
        VisualLogger::SetCurrent(&logger);
    }
    void TearDown() override { VisualLogger::SetCurrent(nullptr); }
    // Draws one frame with this window alone. Mouse input set beforehand takes effect here, and
    // Find, Rows and RecordColoured read what the latest Step drew.
    void Step() {
        Frame([&] {
            gui.Begin("Visual Logger", {0.0f, 0.0f, 1200.0f, 600.0f});
            logger.Draw(nullptr, gui);
            gui.End();
        });
    }
    // The first text that reads `text`, or begins so when `prefix` (a caption cut to its button's width).
    const ui::TextCmd* Find(const std::string& text, bool prefix = false) {
        // rfind with a start of 0 can match at the very beginning and nowhere else, which makes it
        // a starts-with test. Rows uses the same call.
        for (const ui::TextCmd* t : Texts())
            if (prefix ? t->text.rfind(text, 0) == 0 : t->text == text) return t;
        return nullptr;
    }
    // Draws first so that the caption is found where it is now, then clicks dx to the right of its
    // left edge at half its height. Returns false without clicking when the caption is not drawn,
    // so callers assert on the result.
    bool Click(const std::string& text, float dx = 3.0f, bool prefix = false) {
        Step();
        const ui::TextCmd* t = Find(text, prefix);
        if (!t) return false;
        // The position is read from the text command before ClickAt draws again; the pointer
        // belongs to the frame just drawn and is not used after that.
        ClickAt(t->position.x + dx, t->position.y + t->size * 0.5f);
        return true;
    }
    // Hover, press and release each get a frame of their own, because the widgets see the mouse
    // only while they are drawn.
    void ClickAt(float x, float y) {
        MoveMouse(x, y);
        Step();
        Press();
        Step();
        Release();
        Step();
    }
    // Picks the event rows out of all drawn text by their shape: an opening bracket first, and the
    // closing bracket of the category followed by the E of the entity. Draws nothing itself, so a
    // change needs a Step before it shows here.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const ui::TextCmd* t : Texts())
            if (t->text.rfind("[", 0) == 0 && t->text.find("] E") != std::string::npos) rows.push_back(t->text);
        return rows;
    }
    // Counts plain and rounded filled rectangles in the red of the active Record button. The
    // comparison is exact, so a hover shade is not counted; tests move the mouse off the button
    // and draw again before they rely on the count.
    size_t RecordColoured() const {
        size_t n = 0;
        for (const ui::DrawCommand& c : gui.drawList.commands) {
            ui::Color color;
            if (c.Kind() == ui::DrawCommandKind::FillRect) color = c.As<ui::FillRectCmd>().color;
            else if (c.Kind() == ui::DrawCommandKind::FillRoundedRect) color = c.As<ui::FillRoundedRectCmd>().color;
            else continue;
            if (color.r == 0.85f && color.g == 0.20f && color.b == 0.20f) ++n;
        }
        return n;
    }

    VisualLogger logger;
};

TEST_F(VisualLoggerDraw, RecordTurnsRedAndReadsStopThenClearEmptiesTheList) {
    Step();
    EXPECT_NE(Find("0 events"), nullptr);
    EXPECT_EQ(RecordColoured(), 0u);
    // The caption is cut to the button's width, so the search uses its start: the circle and one
    // letter, R for Record or S for Stop.
    ASSERT_TRUE(Click("\xE2\x97\x8F R", 3.0f, true)) << "Record";
    EXPECT_TRUE(logger.Recording());
    // Recording started at 10, so this event is 2.25 seconds in and its row reads 2.250s.
    g_now = 12.25;
    VisualLogger::Log(4, VisualLogger::kAI, "noticed");
    MoveMouse(1100.0f, 500.0f);  // not hovering: the button shows its plain colour
    Step();
    EXPECT_NE(Find("\xE2\x97\x8F S", true), nullptr) << "Stop";
    EXPECT_EQ(RecordColoured(), 1u) << "the colour is the Record button's alone";
    EXPECT_NE(Find("1 events"), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[   2.250s] [AI      ] E4 \xE2\x80\x94 noticed"}));
    // A click on the row selects it; Clear then leaves no row and no selection.
    ASSERT_TRUE(Click(Rows().front(), 40.0f));
    EXPECT_EQ(logger.SelectedIndex(), 0);
    ASSERT_TRUE(Click("Clear"));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(logger.SelectedIndex(), -1);
    ASSERT_TRUE(Click("\xE2\x97\x8F S", 3.0f, true));
    EXPECT_FALSE(logger.Recording());
    MoveMouse(1100.0f, 500.0f);
    Step();
    EXPECT_EQ(RecordColoured(), 0u);
}

TEST_F(VisualLoggerDraw, TheSliderHidesLaterEventsAndLatestShowsThemAgain) {
    logger.SetRecording(true);
    for (int i = 1; i <= 3; ++i) {
        // The clock reads 11, 12 and 13 against a start at 10, which gives event times of 1, 2 and
        // 3 seconds.
        g_now = 10.0 + i;
        VisualLogger::Log(1, 0, "event " + std::to_string(i));
    }
    Step();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_FLOAT_EQ(logger.TimeCursor(), 3.0f) << "following the newest event";
    // Press at the slider track's left end (the row's first 35% holds the label): the cursor
    // goes to the oldest event and stops following.
    const ui::TextCmd* label = Find("Time (s)");
    ASSERT_NE(label, nullptr);
    // The slider's row is 360 wide and begins at the label's left edge, so the track starts 0.35 *
    // 360 = 126 further right; one more unit puts the press inside it.
    ClickAt(label->position.x + 0.35f * 360.0f + 1.0f, label->position.y + label->size * 0.5f);
    EXPECT_FALSE(logger.FollowsLatest());
    // The press is a unit past the track's end, so the cursor may be a little above 1.0. Any value
    // below 2.0 leaves just the first event visible.
    EXPECT_LT(logger.TimeCursor(), 2.0f);
    Step();
    EXPECT_EQ(Rows().size(), 1u);
    ASSERT_TRUE(Click("Latest"));
    EXPECT_TRUE(logger.FollowsLatest());
    EXPECT_FLOAT_EQ(logger.TimeCursor(), 3.0f);
    Step();
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(VisualLoggerDraw, OneEventPutsTheCursorOnItsTime) {
    logger.SetRecording(true);
    g_now = 14.0;
    VisualLogger::Log(1, 0, "only");
    // The event is at 14 - 10 = 4 seconds and is both oldest and newest, so 0 is raised to 4. The
    // slider then has no range to move in, and drawing it must leave the cursor there.
    logger.SetTimeCursor(0.0f);
    Step();
    EXPECT_FLOAT_EQ(logger.TimeCursor(), 4.0f);
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(VisualLoggerDraw, ACategoryCheckBoxHidesItsEvents) {
    logger.SetRecording(true);
    VisualLogger::Log(1, VisualLogger::kPhysics, "bounced");
    VisualLogger::Log(1, VisualLogger::kNetwork, "packet");
    // Find compares the whole text, so it meets the check box's label and not the event row, which
    // has the same word inside a longer text. The click lands on the label, which toggles the box
    // too.
    ASSERT_TRUE(Click("Physics"));
    EXPECT_FALSE(logger.CategoryEnabled(VisualLogger::kPhysics));
    Step();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_NE(Rows()[0].find("packet"), std::string::npos);
}

}  // namespace
}  // namespace zorv::editor
