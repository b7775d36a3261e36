// Text as a person reads it in the running editor (1280 x 720, UI scale 1), the
// menus, popups, tooltips and canvases opened with the mouse: a name typed in
// Latin-1 letters is drawn with them, the Edit menu is whole in the first frame
// it shows, and no tooltip, popup, menu or canvas draws a word over another,
// past an edge, cut, in blanks or too small to read.
//
// Where things stand at that size: the menu bar's Edit (72, 15), its Select All
// by Type (140, 327); the World Outliner's Crate (1043, 271), its menu's Rename
// (1099, 288); the Modes tab beside Details (1130, 397), its Landscape button
// (1027, 518), the Details tab (1005, 397); the Content Browser's Refresh
// (77, 489); Sun (1037, 300), its Details scrolled to the end and Add
// Component... there (1053, 678); the Material Editor's canvas (500, 300),
// its Constant node's title (150, 241).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

std::string Click(int x, int y, const char* button = "left") {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " " + button + " down;wait 1;input.mouse " + at + " " +
           button + " up;wait 2";
}

std::string Key(const char* key) {
    return std::string("input.key ") + key + " down;wait 1;input.key " + key + " up;wait 1";
}

bool Names(const std::string& reply, const std::string& text) {
    const std::vector<std::string> texts = EditorDrawnTexts(reply);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class CliTextShownWhole : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    }
    std::vector<std::string> Run(const std::string& exec, int frames, const fs::path& shot = {}) {
        std::vector<std::string> args = {"--window=0,0,1280,720", "--frames=" + std::to_string(frames),
                                         "--exec=wait 3;editor.open Main.json;wait 2;" + exec};
        if (!shot.empty()) args.push_back("--screenshot=" + shot.string());
        return RunForLog(ws, program, args, kSlowDeviceRun);
    }

    Workspace ws;
    fs::path program;
};

// Crate renamed in the World Outliner (its menu's Rename, the field clicked, all selected, the new name
// typed, Enter): the row shows Zäöü in its own letters, not Z and three blanks.
TEST_F(CliTextShownWhole, ANameTypedInLatin1LettersIsDrawnWithThem) {
    const fs::path shot = ws.root / "renamed.png";
    const std::vector<std::string> log =
        Run(Click(1043, 271, "right") + ";" + Click(1099, 288) + ";" + Click(1100, 271) +
                ";input.key LeftCtrl down;" + Key("A") + ";input.key LeftCtrl up;input.text Z\xC3\xA4\xC3\xB6\xC3\xBC;wait 1;" +
                Key("Enter") + ";wait 2;editor.drawn Z\xC3\xA4;editor.textclash",
            36, shot);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(Names(ExecReply(log, "editor.drawn Z\xC3\xA4"), "Z\xC3\xA4\xC3\xB6\xC3\xBC")) << ExecTrail(log);
    // The check knows which characters the font draws: a blank would be named here.
    EXPECT_EQ(ExecReply(log, "editor.textclash"), "no text clashes");

    // On screen: the row's letters ink well past the Z (its text starts at 1024; Z alone ends some 10 px
    // after, the four letters some 35 px after).
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    int rightmost = -1;
    for (int y = 262; y < 282; ++y) {
        for (int x = 1020; x < 1120; ++x) {
            const unsigned char* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            if (p[0] > 120 && p[1] > 120 && p[2] > 120) rightmost = std::max(rightmost, x);  // the light text, not the row
        }
    }
    EXPECT_GT(rightmost, 1048) << "the letters after Z are drawn";
    EXPECT_LT(rightmost, 1080) << "and nothing else in the row";
}

// The Edit menu clicked open: from the first frame that shows any of it, every row and shortcut apart and whole.
TEST_F(CliTextShownWhole, TheEditMenuIsWholeInTheFirstFrameItShows) {
    std::string exec = "input.mouse 72 15;wait 1;input.mouse 72 15 left down;wait 1;input.mouse 72 15 left up";
    for (int frame = 0; frame < 4; ++frame) exec += ";wait 1;editor.drawn Deselect All;editor.textclash";
    const std::vector<std::string> log = Run(exec, 22);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> shown = ExecReplies(log, "editor.drawn Deselect All");
    const std::vector<std::string> clashes = ExecReplies(log, "editor.textclash");
    ASSERT_EQ(shown.size(), 4u) << ExecTrail(log);
    ASSERT_EQ(clashes.size(), 4u);
    size_t first = shown.size();
    for (size_t i = 0; i < shown.size() && first == shown.size(); ++i)
        if (Names(shown[i], "Deselect All")) first = i;
    ASSERT_LT(first, 2u) << "the menu shows within two frames: " << ExecTrail(log);
    for (size_t i = first; i < shown.size(); ++i) {
        EXPECT_TRUE(Names(shown[i], "Deselect All")) << i;
        EXPECT_EQ(clashes[i], "no text clashes") << "frame " << i << " after the click, the menu shown since " << first;
    }
}

// Tooltips, popups, menus and canvases, each opened as a person opens it, then checked by what is drawn:
// the words that show it is up (the Foliage panel's and the canvas's whole, not cut to "Surface Of..."),
// and no clash in its frame.
TEST_F(CliTextShownWhole, TooltipsPopupsMenusAndCanvasesKeepTheirWordsWhole) {
    struct Screen {
        const char* name;
        std::string exec;
        const char* shows;
    };
    const std::string close = "input.mouse 700 300;" + Key("Escape") + ";" + Key("Escape") + ";";
    const std::vector<Screen> screens = {
        {"the Modes panel's tooltip", "editor.panel Modes show;wait 2;" + Click(1130, 397) + ";input.mouse 1020 518;wait 1;"
                                      "input.mouse 1027 518", "Sculpt the editor landscape"},
        {"the Content Browser's Refresh tooltip", "input.mouse 70 489;wait 1;input.mouse 77 489", "Refresh"},
        {"the Edit menu's submenu", Click(72, 15) + ";input.mouse 140 327", "Select All by Type"},
        {"the World Outliner's menu", close + Click(1043, 271, "right"), "Instantiate Prefab..."},
        // Back on the Details tab, Sun selected and its Details scrolled to the end, where Add Component... opens
        // its list at the display's bottom.
        {"the Add Component popup", close + Click(1005, 397) + ";" + Click(1037, 300) + ";input.mouse 1100 600 wheel -100;wait 18;" + Click(1053, 678),
         "Mesh Asset"},
        {"the Foliage panel's brush", close + "editor.panel Foliage show", "Surface Offset"},
        {"the Material Editor's canvas", close + "editor.assets create Material;wait 3;input.mouse 500 300", "Transmission"},
        // Its Constant node chosen: the value line of its colour in the narrow side column.
        {"the Material Editor's Properties", Click(150, 241), "A number pin"},
    };
    std::string exec;
    for (const Screen& screen : screens)
        exec += screen.exec + ";wait 3;editor.textclash;editor.drawn " + screen.shows + ";";
    const std::vector<std::string> log = Run(exec + "wait 1", 120);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> clashes = ExecReplies(log, "editor.textclash");
    ASSERT_EQ(clashes.size(), screens.size()) << ExecTrail(log);
    for (size_t i = 0; i < screens.size(); ++i) {
        const std::string drawn = ExecReply(log, std::string("editor.drawn ") + screens[i].shows);
        EXPECT_FALSE(drawn.empty() || drawn.starts_with("no drawn text contains")) << screens[i].name << ": " << drawn;
        EXPECT_EQ(clashes[i], "no text clashes") << screens[i].name;
    }
}

}  // namespace
