// The Memory Profiler window: byte formatting, the list's case-blind filter
// and sorting, and in the running editor the clicked headers and the hint
// shown when nothing is listed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/MemoryTracker.h"
#include "editor/panels/debug/MemoryProfilerPanel.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

// Adds nothing to EditorFrames; its name alone groups the test below, and app, Step, FindText and
// ClickFirstText come from the base.
class MemoryProfilerWindow : public frames::EditorFrames {};

TEST(FormatBytes, DividesBy1024UpToGigabytes) {
    // The cases sit on the unit borders: 1023 stays in bytes while 1024 becomes 1.0 KB, and 2048
    // GB stays in GB because no larger unit follows.
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {{0, "0.0 B"},
                 {1023, "1023.0 B"},
                 {1024, "1.0 KB"},
                 {1536, "1.5 KB"},
                 {1048576, "1.0 MB"},
                 {1073741824ull * 3, "3.0 GB"},
                 {1073741824ull * 2048, "2048.0 GB"}};
    for (const auto& c : cases) EXPECT_EQ(FormatBytes(c.bytes), c.text) << c.bytes;
}

TEST(MemoryProfilerRows, TheFilterIgnoresCaseAndEachColumnSortsBothWays) {
    // The given order, Textures audio Meshes, matches none of the orders expected below, so rows
    // returned unsorted fail every case. Sorting by column 0 keeps case in mind: the capitals M
    // and T come before the a of audio.
    const std::vector<core::MemoryTagStats> rows = {
        {"Textures", 300, 900, 5, 1}, {"audio", 100, 2000, 9, 0}, {"Meshes", 200, 100, 1, 7}};
    MemoryProfilerPanel panel;
    const auto order = [&] {
        std::string names;
        for (const core::MemoryTagStats& row : panel.ListedRows(rows)) names += row.tag + " ";
        return names;
    };
    const struct {
        int32_t column;
        bool descending;
        const char* order;
    } cases[] = {{1, true, "Textures Meshes audio "}, {1, false, "audio Meshes Textures "},
                 {2, true, "audio Textures Meshes "}, {3, true, "audio Textures Meshes "},
                 {3, false, "Meshes Textures audio "}, {0, false, "Meshes Textures audio "}, {0, true, "audio Textures Meshes "}};
    for (const auto& c : cases) {
        panel.sortColumn = c.column;
        panel.descending = c.descending;
        EXPECT_EQ(order(), c.order) << c.column << (c.descending ? " descending" : " ascending");
    }
    panel.sortColumn = 1;
    panel.descending = true;
    std::snprintf(panel.filter, sizeof(panel.filter), "%s", "AUD");
    EXPECT_EQ(order(), "audio ");
    // There is no e in audio, and the e of Textures and Meshes is not at the start: the filter
    // matches anywhere in the name, and what remains keeps the order of column 1, 300 before 200.
    std::snprintf(panel.filter, sizeof(panel.filter), "%s", "e");
    EXPECT_EQ(order(), "Textures Meshes ");
}

TEST_F(MemoryProfilerWindow, TheMemoryProfilerSortsByTheClickedHeaderAndHintsWhenNothingIsListed) {
    core::MemoryTracker& tracker = core::MemoryTracker::Instance();
    // Live bytes end at 3000 for zzTextures and 1536 for zzAudio, but zzAudio held 1536 + 4000 =
    // 5536 at its peak, so sorting by live or by peak gives opposite orders.
    tracker.AddTaggedBytes("zzTextures", 3000);
    tracker.AddTaggedBytes("zzAudio", 1536);
    tracker.AddTaggedBytes("zzAudio", 4000);
    tracker.RemoveTaggedBytes("zzAudio", 4000);
    ASSERT_TRUE(app->ShowPanel("Memory Profiler", "Details"));
    Step();
    Step();
    // A smaller y is higher up; a text that was not drawn makes the answer false instead of being
    // dereferenced.
    const auto above = [&](std::string_view a, std::string_view b) {
        const ui::TextCmd* x = FindText(a);
        const ui::TextCmd* y = FindText(b);
        return x && y && x->position.y < y->position.y;
    };
    EXPECT_NE(FindText("Total live: " + FormatBytes(tracker.TotalLiveBytes())), nullptr);
    EXPECT_NE(FindText("Live v"), nullptr) << "live bytes, descending, at start";
    EXPECT_TRUE(above("zzTextures", "zzAudio"));
    EXPECT_NE(FindText("1.5 KB"), nullptr);

    // Clicking the sorted column flips its direction; clicking Peak later moves the sort there and
    // starts it descending.
    ASSERT_TRUE(ClickFirstText("Live v"));
    Step();
    EXPECT_NE(FindText("Live ^"), nullptr);
    EXPECT_TRUE(above("zzAudio", "zzTextures"));
    ASSERT_TRUE(ClickFirstText("Peak"));
    Step();
    EXPECT_NE(FindText("Peak v"), nullptr);
    EXPECT_NE(FindText("Live"), nullptr);
    EXPECT_TRUE(above("zzAudio", "zzTextures")) << "zzAudio peaked at 5,536 bytes";

    std::snprintf(app->Registry().FindPanelAs<MemoryProfilerPanel>("Memory Profiler")->filter, 128, "%s", "nothing here");
    Step();
    EXPECT_EQ(FindText("zzAudio"), nullptr);
    bool hinted = false;
    // Compared by its opening words only, so the rest of the hint can change.
    for (const ui::TextCmd* t : Texts()) hinted = hinted || t->text.starts_with("(no allocations recorded yet");
    EXPECT_TRUE(hinted) << "the hint shows although categories exist";
}

}  // namespace
}  // namespace zorv::editor
