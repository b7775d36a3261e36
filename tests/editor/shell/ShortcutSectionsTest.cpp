/*
 * Walks the shortcut sections as half-open row ranges: a section must start where the one before
 * ended, and the last must end with the table, so no row is skipped or repeated.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/ShortcutSections.h"

namespace {

TEST(StaticTables, ShortcutSectionsCoverEveryRowOnceInOrder) {
    const auto& sections = zorv::editor::ShortcutSections;
    // Asserted because front() and back() need a section.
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
    EXPECT_EQ(rows, 44u);
    EXPECT_EQ(next, zorv::editor::ShortcutRows.data() + zorv::editor::ShortcutRows.size());
}

}  // namespace
