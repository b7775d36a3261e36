/*
 * Checks the table of keyboard shortcuts and the height of the list that shows it. Each section
 * holds a pair of pointers into one shared row array, its end lying one past its last row. The
 * tests walk the sections with a pointer to where the next must begin, so a gap, an overlap or a
 * leftover row shows up. The height is checked as a plain function of two numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/shell/app/ShortcutSections.h"

namespace {

TEST(StaticTables, ShortcutSectionsCoverEveryRowOnceInOrder) {
    const auto& sections = zorv::editor::ShortcutSections;
    ASSERT_EQ(sections.size(), 7u);
    EXPECT_STREQ(sections.front().title, "Scene");
    EXPECT_STREQ(sections.back().title, "Console and text viewer");
    const zorv::editor::ShortcutRow* next = zorv::editor::ShortcutRows.data();
    size_t rows = 0;
    for (const auto& s : sections) {
        EXPECT_EQ(s.first, next) << s.title;
        EXPECT_LT(s.first, s.end) << s.title;
        rows += static_cast<size_t>(s.end - s.first);
        next = s.end;
    }
    // The row counts of the seven sections add up: 8 + 8 + 11 + 5 + 3 + 5 + 4 = 44.
    EXPECT_EQ(rows, 44u);
    EXPECT_EQ(next, zorv::editor::ShortcutRows.data() + zorv::editor::ShortcutRows.size());
}

}  // namespace

namespace zorv::editor {
namespace {

TEST(ShortcutSections, SevenGroupsHoldTheFortyFourRowsInOrder) {
    struct Group {
        const char* title;
        std::size_t rows;
        const char* firstKeys;
        const char* lastAction;
    };
    const Group groups[] = {
        {"Scene", 8, "Ctrl+N", "Command palette"},
        {"Selection", 8, "Ctrl+X / C / V", "Rename the selected entity (Outliner)"},
        {"Viewport", 11, "W / E / R", "Store camera bookmark"},
        {"Play", 5, "F5", "Leave Pilot mode"},
        {"Blueprints", 3, "F9", "Step one node, when stopped at a breakpoint"},
        {"Text fields", 5, "Ctrl+A", "Stop editing"},
        {"Console and text viewer", 4, "Tab", "Find (text viewer)"},
    };
    ASSERT_EQ(ShortcutSections.size(), std::size(groups));
    const ShortcutRow* next = ShortcutRows.data();
    for (std::size_t i = 0; i < std::size(groups); ++i) {
        const ShortcutSection& section = ShortcutSections[i];
        SCOPED_TRACE(groups[i].title);
        EXPECT_EQ(std::string(section.title), groups[i].title);
        EXPECT_EQ(section.first, next) << "the groups follow each other without a gap";
        // Asserted before the first and last rows are read, since an empty section would have
        // neither.
        ASSERT_EQ(static_cast<std::size_t>(section.end - section.first), groups[i].rows);
        EXPECT_EQ(std::string(section.first->keys), groups[i].firstKeys);
        EXPECT_EQ(std::string((section.end - 1)->action), groups[i].lastAction);
        next = section.end;
    }
    EXPECT_EQ(next, ShortcutRows.data() + ShortcutRows.size());
    // F5 stands twice, with two meanings.
    std::vector<std::string> f5;
    for (const ShortcutRow& row : ShortcutRows)
        if (std::string(row.keys) == "F5") f5.push_back(row.action);
    EXPECT_EQ(f5, (std::vector<std::string>{"Play in editor", "Continue, when a blueprint is stopped at a breakpoint"}));
}

TEST(ShortcutSections, TheListIsAsHighAsTheDisplayAllowsUntilItsContentIsMeasured) {
    struct Case {
        float display;
        float measured;
        float height;
    };
    // A measured height of 0 means not measured yet, so the limit itself is used: 480 on a 700
    // high display, 160 on one of 300 or 0. Measured content of 900 is cut to 480, while 100 stays
    // 100, even below 160.
    const Case cases[] = {
        {700.0f, 0.0f, 480.0f},    {300.0f, 0.0f, 160.0f},   {700.0f, 900.0f, 480.0f},
        {700.0f, 250.0f, 250.0f}, {300.0f, 100.0f, 100.0f}, {0.0f, 0.0f, 160.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ShortcutListHeight(c.display, c.measured), c.height) << c.display << " " << c.measured;
}

}  // namespace
}  // namespace zorv::editor
