// The editor on the shipped sample at the software device's few frames a
// second, where the hand meets what the eye was shown: the Unsaved Changes box
// is first drawn at its own size and a click on what that frame shows acts,
// popups end below their last row, a console entry of several lines takes all
// its rows, a double-click on a folder enters it once, a data table cell
// keeps Ctrl+Z to its own text until a click outside ends its edit, each
// column shows the name of its type, and a menu or popup opens at what opened it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// The default layout of a 1280 x 720 editor window, as drawn.
constexpr const char* kWindow = "--window=0,0,1280,720";
constexpr const char* kCrateRow = "1043 271";     // World Outliner
constexpr const char* kScenesRow = "250 605";     // Content Browser's list, first row
constexpr const char* kUpRow = "250 634";         // its ".." inside Scenes, whose longer path bar takes a second line
constexpr const char* kConsoleInput = "700 665";  // Console's command field
constexpr const char* kConsoleSearch = "590 519";
constexpr const char* kSchemaHeader = "90 53";    // Data Table Editor's "Schema (Columns)"
constexpr int kCellsLeft = 120, kCellsY = 160;    // its first row's cells, the schema folded
// The scene's Unsaved Changes box, in the window's middle.
constexpr int kDontSaveX = 617, kDontSaveY = 403;
constexpr const char* kQuestion = "The scene has unsaved changes. Save them before closing the editor?";

// A press and its release sent together: they reach the window in one frame.
std::string Click(const std::string& at) { return "input.mouse " + at + " left down;input.mouse " + at + " left up;"; }
std::string Tap(const std::string& key) { return "input.key " + key + " down;input.key " + key + " up;"; }
std::string CtrlTap(const std::string& key) { return "input.key LeftCtrl down;" + Tap(key) + "input.key LeftCtrl up;"; }
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

std::vector<std::string> RunSample(Workspace& ws, const std::vector<std::string>& args) {
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Sample";
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    std::vector<std::string> all = {"--project=projects/Sample/Sample.zorvproj", kWindow, "--max-fps=5"};
    all.insert(all.end(), args.begin(), args.end());
    return RunForLog(ws, program, all, kSlowDeviceRun);
}

std::array<int, 3> Pixel(const Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
}

// How far below (x, y) the colour found there goes on: where a box drawn there ends.
int RunDown(const Image& image, int x, int y) {
    const std::array<int, 3> inside = Pixel(image, x, y);
    int below = y;
    while (below + 1 < image.height && Near(Pixel(image, x, below + 1), inside, 3)) ++below;
    return below - y;
}

size_t CountLines(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

// The crate deleted from the outliner, then the window's close button: the box
// asks about the scene. `probes` frames follow, each read by what it drew.
std::string AskToQuit(int probes) {
    std::string exec = "wait 3;" + Click(kCrateRow) + "wait 3;" + Tap("Delete") + "wait 3;input.close;";
    for (int i = 0; i < probes; ++i) exec += "wait 1;editor.drawn Save them before;";
    return exec;
}

// The frame the box is first drawn in: one whose frame before it showed no box. The
// screenshot of that frame has the box at its own size, Don't Save under the spot it
// is drawn at in every later frame and the box's edge just below; a click there,
// sent as that frame is on screen, answers: the editor ends without saving.
TEST(EditorAsDrawn, TheUnsavedChangesBoxIsFirstDrawnAtItsSizeAndAClickInThatFrameActs) {
    constexpr int kProbes = 5;
    int shown = -1;  // the probe that first read the question
    int frame = 0;   // the frame it read
    {
        Workspace ws;
        const std::vector<std::string> log = RunSample(ws, {"--frames=24", "--exec=" + AskToQuit(kProbes) + "editor.confirm 3"});
        ASSERT_FALSE(log.empty());
        const std::vector<std::string> replies = ExecReplies(log, "editor.drawn Save them before");
        ASSERT_EQ(replies.size(), static_cast<size_t>(kProbes)) << ExecTrail(log);
        for (int i = 0; i < kProbes && shown < 0; ++i)
            if (DrewText(replies[static_cast<size_t>(i)], kQuestion)) shown = i;
        ASSERT_GT(shown, 0) << "the box was drawn at once or never\n" << ExecTrail(log);
        // The wait before the probe names the frame it read.
        const std::string wait = "--exec: wait 1 (resumes at frame ";
        size_t waits = 0;
        for (const std::string& line : log) {
            const size_t at = line.find(wait);
            if (at != std::string::npos && ++waits == static_cast<size_t>(shown) + 1) frame = std::atoi(line.c_str() + at + wait.size());
        }
        ASSERT_GT(frame, 0) << ExecTrail(log);
    }
    {
        Workspace ws;
        const fs::path shot = ws.root / "first.png";
        const std::vector<std::string> log =
            RunSample(ws, {"--frames=" + std::to_string(frame), "--screenshot=" + shot.string(), "--exec=" + AskToQuit(kProbes)});
        ASSERT_FALSE(log.empty());
        Image image;
        ASSERT_TRUE(LoadImage(shot, image)) << shot;
        // Below the button's words, inside the box, down to its lower edge.
        const int edge = RunDown(image, kDontSaveX, kDontSaveY + 8);
        EXPECT_GE(edge, 8) << "no box under Don't Save";
        EXPECT_LE(edge, 24) << "the box goes on below its buttons: drawn at another size than it keeps";
    }
    {
        Workspace ws;
        const fs::path scene = ws.root / "projects" / "Sample" / "Scenes" / "Main.json";
        const std::vector<std::string> log =
            RunSample(ws, {"--frames=60", "--exec=" + AskToQuit(shown + 1) + Click(At(kDontSaveX, kDontSaveY)) + "wait 10"});
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(ContainsAny(log, "[Editor] Exit requested")) << ExecTrail(log, {"Editor]"});
        EXPECT_FALSE(ContainsAny(log, "--frames limit reached")) << "the click on Don't Save did nothing";
        EXPECT_EQ(ReadWholeFile(scene), ReadWholeFile(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json"));
    }
}

// Each popup opened by hand ends one row below the middle of its last row
// rather than at a fixed height: the view combo's list, the viewport's
// right-click menu and the Sound Cue editor's palette from its "+ Node".
TEST(EditorAsDrawn, PopupsEndBelowTheirLastRow) {
    struct Row {
        const char* name;
        std::string open;
        const char* lastRow;  // its text, as drawn
        int x, y;             // a spot of the last row clear of its words
    };
    const Row rows[] = {
        {"the view combo", Click("890 118"), "Right", 940, 233},
        {"the viewport menu", "input.mouse 600 150;wait 1;input.mouse 600 150 right down;input.mouse 600 150 right up;",
         "Select All", 715, 310},
        {"the Sound Cue editor's node palette", "editor.soundcue open;wait 3;input.mouse 631 16;wait 1;" + Click("631 16"),
         "DistanceCrossfade", 700, 252},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Workspace ws;
        const fs::path shot = ws.root / "popup.png";
        const std::vector<std::string> log = RunSample(
            ws, {"--frames=12", "--screenshot=" + shot.string(), "--exec=wait 3;" + row.open + "wait 4;editor.drawn " + row.lastRow});
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(DrewText(ExecReply(log, std::string("editor.drawn ") + row.lastRow), row.lastRow)) << ExecTrail(log);
        Image image;
        ASSERT_TRUE(LoadImage(shot, image)) << shot;
        const int below = RunDown(image, row.x, row.y);
        EXPECT_GE(below, 6);
        EXPECT_LE(below, 24) << "the popup goes on below its last row";
    }
}

// r.profilegpu's table typed into the console, then another command; the log
// searched for the replies: the table's last row and the next entry are both
// drawn, neither over the other.
TEST(EditorAsDrawn, AConsoleEntryOfSeveralLinesTakesAllItsRows) {
    Workspace ws;
    const std::string exec = "wait 3;" + Click(kConsoleInput) + "wait 2;input.text r.profilegpu;" + Tap("Enter") + "wait 3;" +
                             "input.text stat.entities;" + Tap("Enter") + "wait 3;" + Click(kConsoleSearch) +
                             "wait 2;input.text console<;wait 4;editor.textclash;editor.drawn pass (ms);editor.drawn console< Entities";
    const std::vector<std::string> log = RunSample(ws, {"--frames=28", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_NE(ExecReply(log, "editor.drawn pass (ms)").find("console< pass (ms)"), std::string::npos) << ExecTrail(log);
    EXPECT_NE(ExecReply(log, "editor.drawn console< Entities").find("console< Entities: 4"), std::string::npos)
        << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.textclash"), "no text clashes");
}

// Two clicks on the Scenes folder sent together (a double-click by their own
// times) enter it and stay there; a click on ".." later goes back up.
TEST(EditorAsDrawn, ADoubleClickOnAFolderEntersItOnce) {
    Workspace ws;
    const std::string exec = "wait 3;" + Click(kScenesRow) + Click(kScenesRow) + "wait 4;editor.drawn Main.json;" + Click(kUpRow) +
                             "wait 4;editor.drawn Main.json;editor.drawn Scenes";
    const std::vector<std::string> log = RunSample(ws, {"--frames=18", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Main.json", 0), "Main.json")) << "inside Scenes\n" << ExecTrail(log);
    EXPECT_FALSE(DrewText(ExecReply(log, "editor.drawn Main.json", 1), "Main.json")) << "\"..\" went up";
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Scenes"), "> Scenes")) << ExecTrail(log);
}

// A new data table: a row added with the mouse, then its Name cell typed into.
// Ctrl+Z there takes back the typing and leaves the row; a click on the
// table's empty space ends the cell's edit, so the next Ctrl+Z takes back the
// cell as one document edit and the one after it the row.
TEST(EditorAsDrawn, ADataTableCellKeepsCtrlZToItsTextUntilAClickOutsideEndsItsEdit) {
    Workspace ws;
    const std::string exec = "wait 3;editor.datatable open;wait 3;" + Click("300 93") + "wait 2;input.text Orc;wait 2;" +
                             Click("415 92") + "wait 3;" + Click("185 188") + "wait 2;input.text grr;wait 2;editor.drawn grr;" +
                             CtrlTap("Z") + "wait 3;editor.drawn grr;editor.drawn Orc;input.text hiss;wait 2;" +
                             Click("700 450") + "wait 3;editor.drawn hiss;" + CtrlTap("Z") + "wait 3;editor.drawn hiss;" +
                             "editor.drawn Orc;" + CtrlTap("Z") + "wait 3;editor.drawn Orc";
    const std::vector<std::string> log = RunSample(ws, {"--frames=50", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> grr = ExecReplies(log, "editor.drawn grr");
    const std::vector<std::string> hiss = ExecReplies(log, "editor.drawn hiss");
    const std::vector<std::string> orc = ExecReplies(log, "editor.drawn Orc");
    ASSERT_EQ(grr.size(), 2u);
    ASSERT_EQ(hiss.size(), 2u);
    ASSERT_EQ(orc.size(), 3u);
    EXPECT_TRUE(DrewText(grr[0], "grr")) << ExecTrail(log);
    EXPECT_FALSE(DrewText(grr[1], "grr")) << "Ctrl+Z in the cell takes back its typing";
    EXPECT_TRUE(DrewText(orc[0], "Orc")) << "and leaves the document's row";
    EXPECT_TRUE(DrewText(hiss[0], "hiss"));
    EXPECT_EQ(CountLines(log, "[Editor] Recorded: Edit Data Table"), 2u) << "the row, then the cell once the click ended its edit";
    EXPECT_FALSE(DrewText(hiss[1], "hiss")) << "Ctrl+Z after the click takes back the cell";
    EXPECT_TRUE(DrewText(orc[1], "Orc"));
    EXPECT_FALSE(DrewText(orc[2], "Orc")) << "and the next one the row";
}

// A menu opens where it was asked for, as tall as its rows, so the row a person
// aims at is under the cursor: the folder tree's right-click menu on the
// project's folder (60, 584) with New Folder right under it (127, 601), and a
// Details section's gear (1231, 608 for the crate's Mesh) with Remove Component
// at its foot (1190, 699), and the Content Browser's create button (219, 489)
// with New Folder heading its rows. A box pushed up from the window's bottom had
// other rows, or nothing, there.
TEST(EditorAsDrawn, AMenuOpensAtWhatOpenedItWithTheRowAimedAtUnderTheCursor) {
    struct Row {
        const char* name;
        std::string open;
        const char* entry;  // the row clicked, as drawn
        const char* at;
        std::function<void(const Workspace&, const std::vector<std::string>&)> acted;
    };
    const Row rows[] = {
        {"the folder tree's menu", "input.mouse 60 584;wait 1;input.mouse 60 584 right down;wait 1;input.mouse 60 584 right up;",
         "New Folder", "127 601",
         [](const Workspace& ws, const std::vector<std::string>& log) {
             EXPECT_TRUE(fs::is_directory(ws.root / "projects" / "Sample" / "NewFolder")) << ExecTrail(log);
         }},
        // Its rows do not fit below the button: it stands on the window's bottom edge, New Folder first.
        {"the Content Browser's create menu", "input.mouse 219 489;wait 1;" + Click("219 489"), "New Folder", "286 458",
         [](const Workspace& ws, const std::vector<std::string>& log) {
             EXPECT_TRUE(fs::is_directory(ws.root / "projects" / "Sample" / "NewFolder")) << ExecTrail(log);
         }},
        {"a Details section's gear", "editor.select Crate;wait 3;input.mouse 1231 608;wait 1;" + Click("1231 608"),
         "Remove Component", "1190 699",
         [](const Workspace&, const std::vector<std::string>& log) {
             EXPECT_EQ(ExecReply(log, "editor.details sections"), "Transform, Material") << ExecTrail(log);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Workspace ws;
        const std::string drawn = std::string("editor.drawn ") + row.entry;
        const std::vector<std::string> log =
            RunSample(ws, {"--frames=24", "--exec=wait 3;" + row.open + "wait 3;" + drawn + ";input.mouse " + row.at + ";wait 1;" +
                                              Click(row.at) + "wait 3;editor.details sections"});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(ExecReply(log, drawn), row.entry) << ExecTrail(log);
        row.acted(ws, log);
    }
}

// A pack's Credits button (250, 577) in the Content Browser: its popup opens at the
// click, as wide as its longest line (to x = 740) and as tall as its rows, down to
// the window's foot. A box of a guessed size was 200 wide and pushed up over the bar.
TEST(EditorAsDrawn, APacksCreditsOpenAtTheButtonAsWideAsTheirLines) {
    Workspace ws;
    const fs::path pack = ws.root / "projects" / "Sample" / "Packs" / "Rocks";
    fs::create_directories(pack);
    std::ofstream(pack / "pack.json") << R"({"format": 1, "id": "rock-pack", "title": "Rock Pack", "version": "1.2.0",)"
                                         R"( "kind": "props", "license": "cc-by-4.0",)"
                                         R"( "credits": [{"files": "Meshes/*", "author": "Ann Vale", "license": "cc-by-4.0"}]})";
    const fs::path shot = ws.root / "credits.png";
    const std::vector<std::string> log =
        RunSample(ws, {"--frames=14", "--screenshot=" + shot.string(),
                       "--exec=wait 3;editor.content.folders open Packs/Rocks;wait 3;input.mouse 250 577;wait 1;" + Click("250 577") +
                           "wait 4;editor.drawn it is part of your project;editor.textclash"});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn it is part of your project"),
                         "You can change this pack's files: it is part of your project now."))
        << "on one line\n" << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.textclash"), "no text clashes");
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    const std::array<int, 3> inside = Pixel(image, 254, 625);  // its left margin, between two rows
    const auto at = [&image](int x, int y) {
        const std::array<int, 3> p = Pixel(image, x, y);
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    EXPECT_TRUE(Near(Pixel(image, 735, 625), inside, 3)) << "as wide as its lines: " << at(735, 625) << " vs " << at(254, 625);
    EXPECT_TRUE(Near(Pixel(image, 254, 581), inside, 3)) << "its top row at the click: " << at(254, 581);
    EXPECT_FALSE(Near(Pixel(image, 298, 573), inside, 3)) << "the M of More like this, above it, shows: " << at(298, 573);
}

// A hand-edited table: each column's type is drawn by name, one the editor
// does not know as "?", and the table still opens; each cell's field starts
// under its column's name.
TEST(EditorAsDrawn, EachDataTableColumnShowsItsTypeNameAndAnUnknownTypeShowsAQuestionMark) {
    Workspace ws;
    const fs::path data = ws.root / "projects" / "Sample" / "Data";
    fs::create_directories(data);
    std::ofstream(data / "Odd.zorvtable")
        << R"({"columns": [{"name": "Id", "type": 0}, {"name": "Hp", "type": 1}, {"name": "Speed", "type": 2},)"
           R"( {"name": "Boss", "type": 3}, {"name": "Later", "type": 4}, {"name": "Wild", "type": 255}],)"
           R"( "rows": [{"name": "Orc", "cells": ["orc", 12, 1.5, false, 0, 0]}]})";
    const fs::path shot = ws.root / "table.png";
    const std::vector<std::string> log =
        RunSample(ws, {"--frames=16", "--screenshot=" + shot.string(),
                       "--exec=wait 3;editor.datatable open projects/Sample/Data/Odd.zorvtable;wait 3;"
                       "editor.drawn Type:;" + Click(kSchemaHeader) + "wait 3;editor.drawn Type:;" + Click(kSchemaHeader) +
                           "wait 3"});
    ASSERT_FALSE(log.empty());
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    // The row's fields at x = 120 + 140 c: the text field of "Id" and, just inside their columns, the
    // drag fields of "Hp" and "Speed" all show the same field colour; the gap before a column does not.
    const std::array<int, 3> field = Pixel(image, kCellsLeft + 110, kCellsY);
    EXPECT_TRUE(Near(Pixel(image, kCellsLeft + 140 + 8, kCellsY), field, 6)) << "Hp's field starts under Hp";
    EXPECT_TRUE(Near(Pixel(image, kCellsLeft + 280 + 8, kCellsY), field, 6)) << "Speed's field starts under Speed";
    EXPECT_FALSE(Near(Pixel(image, kCellsLeft + 135, kCellsY), field, 6)) << "the gap between two fields";
    EXPECT_EQ(ExecReply(log, "editor.drawn Type:"), "no drawn text contains Type:") << "the schema opens folded";
    const std::string types = ExecReply(log, "editor.drawn Type:", 1);
    const std::vector<std::string> drawn = EditorDrawnTexts(types);
    for (const char* name : {"Type: String", "Type: Int", "Type: Float", "Type: Bool"})
        EXPECT_TRUE(DrewText(types, name)) << name << "\n" << types << "\n" << ExecTrail(log, {"DataTable"});
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const std::string& t) { return t.ends_with("Type: ?"); }), 2)
        << "types 4 and 255: " << types;
}

}  // namespace
