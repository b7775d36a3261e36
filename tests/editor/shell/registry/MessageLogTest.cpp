// The editor's message log: counts by severity, the window's filters and the
// map check's scan of the level.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/shell/registry/MessageLog.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Drives the log through its static calls, with a fresh log and a fresh world for each test. The
// fixture installs its own log as the one that Append and RunMapCheck write to, then reads the
// outcome from that member. Map check results are compared as whole texts in the order they were
// added, so both the wording and the order are part of what is checked. The filter test works
// differently: it hands entries straight to Shows without adding them to the log.
class MessageLogTest : public ::testing::Test {
protected:
    // Append and RunMapCheck are given no log, so the installed pointer is what leads their
    // entries to this member.
    void SetUp() override { MessageLog::Install(&log); }
    // The member log dies with the fixture, so the pointer is cleared first and cannot dangle into
    // the next test.
    void TearDown() override { MessageLog::Install(nullptr); }

    // A null name leaves the NameComponent off altogether, which is how a test makes an unnamed
    // entity.
    EntityID Place(glm::vec3 position, glm::vec3 scale, const char* name) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        t.scale = scale;
        world.AddComponent(e, t);
        if (name) {
            NameComponent n;
            std::snprintf(n.name, sizeof(n.name), "%s", name);
            world.AddComponent(e, n);
        }
        return e;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const MessageLogEntry& e : log.Entries()) out.push_back(e.text);
        return out;
    }

    MessageLog log;
    core::World world;
};

TEST_F(MessageLogTest, CountsEachSeverityAndClearEmptiesTheLogAndItsSelection) {
    const MessageSeverity order[] = {MessageSeverity::Info, MessageSeverity::Error, MessageSeverity::Warning,
                                     MessageSeverity::Error, MessageSeverity::Info};
    for (MessageSeverity s : order) MessageLog::Append(MessageCategory::General, s, "m", "");
    EXPECT_EQ(log.CountBySeverity(MessageSeverity::Info), 2u);
    EXPECT_EQ(log.CountBySeverity(MessageSeverity::Warning), 1u);
    EXPECT_EQ(log.CountBySeverity(MessageSeverity::Error), 2u);
    // Index 3 is valid among five entries but points at nothing once they are gone, so Clear has
    // to reset it to -1.
    log.selected = 3;
    log.Clear();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(log.selected, -1);
    EXPECT_EQ(log.CountBySeverity(MessageSeverity::Error), 0u);
}

TEST_F(MessageLogTest, TheFiltersHideBySeverityCategoryAndTextInAnyCase) {
    const MessageLogEntry build{MessageSeverity::Info, MessageCategory::Build, "Staged build complete", "", 0.0};
    const MessageLogEntry general{MessageSeverity::Info, MessageCategory::General, "hello", "", 0.0};
    const MessageLogEntry warning{MessageSeverity::Warning, MessageCategory::General, "careful", "", 0.0};
    const MessageLogEntry odd{static_cast<MessageSeverity>(7), static_cast<MessageCategory>(9), "odd", "", 0.0};
    EXPECT_TRUE(log.Shows(build));
    std::snprintf(log.filter.data(), log.filter.size(), "BUILD");
    EXPECT_TRUE(log.Shows(build));
    EXPECT_FALSE(log.Shows(general));
    // A terminator in the first byte empties the text filter, so from here on only the switches
    // can hide an entry.
    log.filter[0] = '\0';
    log.showCategory[5] = false;  // "General" off, "Info" still on
    EXPECT_FALSE(log.Shows(general));
    EXPECT_TRUE(log.Shows(build));
    log.showCategory[5] = true;
    log.showWarning = false;
    EXPECT_FALSE(log.Shows(warning));
    // This entry has the same category as the hidden warning, so it was the severity switch that
    // made the difference.
    EXPECT_TRUE(log.Shows(general));
    // A severity or category outside the switches is never hidden by them.
    log.showInfo = log.showError = false;
    EXPECT_TRUE(log.Shows(odd));
    EXPECT_STREQ(MessageSeverityTag(7), "?");
    EXPECT_STREQ(MessageLog::CategoryName(9), "?");
    EXPECT_STREQ(MessageLog::CategoryName(1), "Blueprint Compile");
}

TEST_F(MessageLogTest, TheMapCheckCountsUnnamedZeroScaleAndStackedEntitiesOfTheLevel) {
    // 10 live entities, 4 with a transform, one of those unnamed.
    for (int i = 0; i < 6; ++i) world.CreateEntity();
    Place({1, 0, 0}, {1, 1, 1}, "A");
    Place({2, 0, 0}, {1, 1, 1}, "B");
    Place({3, 0, 0}, {1, 1, 1}, "C");
    Place({0, 0, 1e-6f}, {1, 1, 1}, nullptr);  // not at the origin
    MessageLog::RunMapCheck(world);
    // The six bare entities have no name either, yet the count is 1: only entities with a
    // transform are checked for a name.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Map Check complete: 10 entities scanned", "1 entities have no NameComponent"}));
    EXPECT_EQ(log.Entries()[1].severity, MessageSeverity::Warning);
    EXPECT_EQ(log.Entries()[0].category, MessageCategory::MapCheck);

    // Clear empties the log but not the world, so the next scan sees the 10 earlier entities plus
    // 4 new ones.
    log.Clear();
    Place({5, 0, 0}, {1, 0, 0}, "Flat");      // two zero axes count once
    Place({6, 0, 0}, {-0.0f, 1, 1}, "Neg");   // negative zero is zero
    Place({7, 0, 0}, {1e-8f, 1, 1}, "Tiny");  // small is not zero
    Place({0, 0, 0}, {1, 1, 1}, "Origin");    // one at the origin alone is no overlap
    MessageLog::RunMapCheck(world);
    // Flat and Neg make the 2; Tiny adds nothing, and Origin alone brings no overlap line.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Map Check complete: 14 entities scanned", "1 entities have no NameComponent",
                                                 "2 entities have a zero-scale axis"}));
    EXPECT_EQ(log.Entries()[2].severity, MessageSeverity::Error);

    log.Clear();
    // With Origin this makes two entities at exactly zero, the smallest number that is reported as
    // an overlap.
    Place({0, 0, 0}, {1, 1, 1}, "Origin2");
    MessageLog::RunMapCheck(world);
    EXPECT_EQ(Texts().back(), "2 entities overlap at world origin");
}

}  // namespace
}  // namespace zorv::editor
