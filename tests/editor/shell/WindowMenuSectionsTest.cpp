// The Window menu: every dock window once, under its submenu, and what a
// click on an entry does to the dock tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "editor/shell/EditorPanels.h"
#include "editor/shell/WindowMenuSections.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// Sections are pointer ranges into the item table. The row count catches gaps, and the set catches
// a window listed twice.
TEST(WindowMenuSections, ListEveryDockWindowOnceWithAKnownAnchor) {
    std::set<std::string_view> seen;
    size_t rows = 0;
    for (const WindowMenuSection& section : WindowMenuSections) {
        for (const WindowMenuItem* item = section.first; item != section.end; ++item, ++rows) {
            EXPECT_TRUE(IsKnownPanelName(item->panel)) << item->panel;
            EXPECT_TRUE(IsKnownPanelName(item->anchor)) << item->anchor;
            EXPECT_TRUE(seen.insert(item->panel).second) << "twice: " << item->panel;
        }
    }
    EXPECT_EQ(rows, WindowMenuItems.size()) << "the sections cover the table without gaps";
    // The names seen are distinct and known, so equal counts mean no known panel lacks an entry.
    EXPECT_EQ(seen.size(), KnownPanelNames.size());
}

// One call does both jobs: it closes a window that is docked and opens one that isn't. The second
// argument matters for placing a window on opening.
TEST_F(EditorFrames, AWindowEntryClosesADockedWindowAndDocksAClosedOneBesideItsAnchor) {
    Step();
    ui::DockSpace& dock = app->Dock();
    ASSERT_TRUE(dock.HasPanel("World Outliner"));
    app->TogglePanel("Place Actors", "World Outliner");
    Step();
    ASSERT_TRUE(dock.HasPanel("Place Actors"));
    const ui::DockPanelRect placed = dock.GetPanelRect("Place Actors");
    EXPECT_TRUE(placed.active) << "opened as the active tab";
    const ui::DockPanelRect outliner = dock.GetPanelRect("World Outliner");
    // Tabs of one dock area share its rectangle, so equal corners show that the window joined its
    // anchor's area.
    EXPECT_EQ(placed.rect.x, outliner.rect.x);
    EXPECT_EQ(placed.rect.y, outliner.rect.y);
    app->TogglePanel("Place Actors", "World Outliner");
    EXPECT_FALSE(dock.HasPanel("Place Actors"));
    // With the anchor closed the window goes to the first leaf.
    app->TogglePanel("World Outliner", "World Outliner");
    // Asserted because with the anchor still docked, the next toggle would take the ordinary path
    // and show nothing about the fallback.
    ASSERT_FALSE(dock.HasPanel("World Outliner"));
    app->TogglePanel("Place Actors", "World Outliner");
    EXPECT_TRUE(dock.HasPanel("Place Actors"));
}

}  // namespace
}  // namespace zorv::editor
