// Keys and clicks as a hand makes them at a few frames a second, several in
// one frame, reach the editor and the games in the order they were made: a
// burst of clicks holds up what follows it by no more than a frame, a number
// field moves only by the motion made while it is held, letters typed right
// after Ctrl+Shift+P reach the palette without its modifiers, the city game's
// menus take Down, Down, Enter and a click whose mouse moves on, a menu opened
// takes the keys after its opening, and the demo's game-over card its click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"
#include "tests/cli/window/CliSampleEditor.h"

namespace {

using namespace zorv::test;

std::string Tap(const std::string& key) { return "input.key " + key + " down;input.key " + key + " up;"; }
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
// A press and its release with nothing between, as a quick hand gives them inside one slow frame.
std::string Click(int x, int y) { return "input.mouse " + At(x, y) + " left down;input.mouse " + At(x, y) + " left up;"; }

// The editor on the shipped sample, 1280 x 720 at five frames a second: the
// frame `frames` as a picture, and the log.
class EditorAsAHandUsesIt : public ::testing::Test {
protected:
    void SetUp() override { program = InstallSampleEditor(ws); }
    Image Run(const std::string& name, const std::string& exec, int frames, std::vector<std::string>& log) {
        return RunSampleEditor(ws, program, name, {"--max-fps=5", "--frames=" + std::to_string(frames), "--exec=" + exec}, log);
    }

    Workspace ws;
    fs::path program;
};

// The World Outliner's Crate row, and the viewport toolbar's Rotate button.
constexpr int kCrateRowX = 1043, kCrateRowY = 272;
constexpr int kRotateX = 37, kRotateY = 106;

TEST_F(EditorAsAHandUsesIt, EightQuickClicksOnTheViewportHoldUpARowClickOrAKeyAfterThemByAtMostAFrame) {
    // The pointer rests on the viewport's empty ground; in the thirteenth frame come
    // eight clicks there, then the last event: a click on the Crate row, or E (rotate).
    const std::string hover = "wait 10;input.mouse 600 300;wait 2;";
    std::string burst;
    for (int click = 0; click < 8; ++click) burst += Click(600, 300);
    struct Case {
        const char* name;
        std::string last;
        int x, y, w, h;  // where it shows: the row left of the pointer, the button
    } const cases[] = {
        {"a click on the Crate row", "input.mouse " + At(kCrateRowX, kCrateRowY) + ";" + Click(kCrateRowX, kCrateRowY),
         kCrateRowX - 80, kCrateRowY - 8, 70, 10},
        {"E", Tap("E"), kRotateX, kRotateY, 24, 24},
    };
    std::vector<std::string> log;
    const Image before = Run("before", hover + burst, 14, log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The thirteenth frame and the next: two frames of the last event.
        const Image soon = Run("soon", hover + burst + c.last, 14, log);
        const Image settled = Run("settled", hover + burst + c.last + "wait 6;", 20, log);
        if (soon.rgba.empty() || settled.rgba.empty() || before.rgba.empty()) continue;
        EXPECT_GT(DifferingShareIn(before, settled, c.x, c.y, c.w, c.h, 12), 0.2) << "it changed nothing that is drawn";
        EXPECT_LT(DifferingShareIn(soon, settled, c.x, c.y, c.w, c.h, 12), 0.02)
            << "two frames after the burst it is not drawn as it stays\n" << ExecTrail(log, {"Selected"});
    }
}

TEST_F(EditorAsAHandUsesIt, ANumberFieldPressedRightAfterALongMoveMovesOnlyByTheMotionWhileHeld) {
    // The crate selected, its Details show Position Y 0.50 (0.1 a pixel); the
    // toolbar's FOV shows 60 (1 a pixel). In one frame the pointer comes from
    // far off, presses the field, moves while held and lets go.
    const std::string select = "wait 10;input.mouse " + At(kCrateRowX, kCrateRowY) + ";wait 2;" + Click(kCrateRowX, kCrateRowY) +
                               "wait 3;";
    struct Case {
        const char* name;
        std::string hand;
        std::string query, shows;
    } const cases[] = {
        {"Details' Position Y", "input.mouse 300 650;input.mouse 1183 522 left down;input.mouse 1203 522;input.mouse 1203 522 left up;",
         "editor.drawn .50", "2.50"},
        {"the toolbar's FOV", "input.mouse 60 650;input.mouse 706 118 left down;input.mouse 716 118;input.mouse 716 118 left up;",
         "editor.viewport layout", "fov 656 106 100 26 shows 70.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Run("field", select + c.hand + "wait 3;" + c.query + ";", 22, log);
        const std::string reply = EditorDrawnOutsideTheLog(ExecReply(log, c.query));
        EXPECT_NE(reply.find(c.shows), std::string::npos) << reply;
    }
}

TEST_F(EditorAsAHandUsesIt, LettersTypedRightAfterCtrlShiftPGoToTheCommandPaletteWithoutItsModifiers) {
    // The crate selected; in one frame Ctrl+Shift+P, the modifiers let go before P, then "a" and "e":
    // the palette shows "ae", the crate stays selected (no Ctrl+Shift+A) and the gizmo stays Translate (no E).
    const std::string select = "wait 10;input.mouse " + At(kCrateRowX, kCrateRowY) + ";wait 2;" + Click(kCrateRowX, kCrateRowY) +
                               "wait 3;input.mouse 600 300;wait 2;";
    const std::string chord = "input.key LeftCtrl down;input.key LeftShift down;input.key P down;input.key LeftShift up;"
                              "input.key LeftCtrl up;input.key P up;";
    std::string typed;
    for (const char* letter : {"A", "E"})
        typed += std::string("input.key ") + letter + " down;input.text " + char(letter[0] - 'A' + 'a') + ";input.key " + letter + " up;";
    std::vector<std::string> log;
    Run("palette", select + chord + typed + "wait 3;editor.drawn ae;editor.drawn Selected:;editor.viewport state;", 26, log);
    EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn ae")), "ae")) << ExecReply(log, "editor.drawn ae");
    EXPECT_NE(ExecReply(log, "editor.drawn Selected:").find("Selected: Entity 2"), std::string::npos)
        << ExecReply(log, "editor.drawn Selected:");
    EXPECT_TRUE(ExecReply(log, "editor.viewport state").starts_with("gizmo translate,")) << ExecReply(log, "editor.viewport state");
}

// The games at five frames a second, from their folders: what each sequence chose, in order, and what it must not.
struct GameCase {
    const char* name;
    const char* project;  // under projects/
    std::string exec;
    std::vector<std::string> inOrder;
    std::vector<std::string> never;
};

std::vector<GameCase> GameCases() {
    // Pellmoor's title at 640 x 360: Start Game, How to Play, Settings, Credits, Quit, a row every 80 of the
    // canvas's 1080 (a third of it here) from 398: Credits' middle at y 223.
    const std::string title = "wait 12;";
    return {
        {"Down, Down, Enter at Pellmoor's title", "PellmoorSlice", title + Tap("Down") + Tap("Down") + Tap("Enter") + "wait 15;quit",
         {"[App] PellmoorSlice: settings opened"}, {"how-to-play opened"}},
        {"a click on Pellmoor's Credits whose mouse moves on in its frame", "PellmoorSlice",
         title + "input.mouse 320 223;" + Click(320, 223) + "input.mouse 60 40;wait 15;quit", {"[App] PellmoorSlice: credits opened"}, {}},
        // The pause menu's last row, Quit to Desktop, ends the run before the quit.
        {"Escape, a frame, Up, Enter while playing Pellmoor", "PellmoorSlice",
         title + Tap("Enter") + "wait 20;" + Tap("Escape") + "wait 1;" + Tap("Up") + Tap("Enter") + "wait 15;quit",
         {"[App] PellmoorSlice: game started", "[App] PellmoorSlice: paused", "[App] Main loop exited"},
         {"PellmoorSlice: resumed", "Quit requested via console"}},
        {"Escape, Up, Enter in one frame while playing Pellmoor", "PellmoorSlice",
         title + Tap("Enter") + "wait 20;" + Tap("Escape") + Tap("Up") + Tap("Enter") + "wait 15;quit",
         {"[App] PellmoorSlice: game started", "[App] PellmoorSlice: paused", "[App] Main loop exited"},
         {"PellmoorSlice: resumed", "Quit requested via console"}},
        // The demo's player walks off the world's edge; the card's Respawn is at (320, 208).
        {"a click on the demo's Respawn whose mouse moves on in its frame", "DemoGame",
         "wait 3;input.key W down;wait 80;input.key W up;wait 5;input.mouse 320 208;" + Click(320, 208) + "input.mouse 600 30;wait 5;quit",
         {"[App] Player died (fell off the world)", "[App] GameOver: Respawn clicked", "[App] Player respawned"}, {}},
    };
}

class GamesAsAHandPlaysThem : public ::testing::TestWithParam<size_t> {};

TEST_P(GamesAsAHandPlaysThem, TheMenusTakeKeysAndClicksInTheOrderTheHandMadeThem) {
    const GameCase c = GameCases()[GetParam()];
    SCOPED_TRACE(c.name);
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / c.project;
    fs::create_directories(folder);
    fs::copy(std::string(c.project) == "DemoGame" ? ZORV_DEMO_PROJECT_DIR : ZORV_PELLMOOR_PROJECT_DIR, folder,
             fs::copy_options::recursive);
    fs::create_directories(ws.root / "runtime");
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();
    std::vector<std::string> args = {"--game", "--project=projects/" + std::string(c.project) + "/" + c.project + ".zorvproj",
                                     "--window=0,0,640,360", "--max-fps=5", "--frames=200", "--exec=" + c.exec};
    if (std::string(c.project) == "PellmoorSlice") args.push_back("--peds=4");
    const std::vector<std::string> log = RunForLog(ws, program, args, kSlowDeviceRun);
    if (log.empty()) return;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, c.inOrder, &missing)) << missing << "\n" << ExecTrail(log, {"PellmoorSlice", "GameOver", "Player"});
    for (const std::string& line : c.never) EXPECT_FALSE(ContainsAny(log, line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Sequences, GamesAsAHandPlaysThem, ::testing::Range<size_t>(0, GameCases().size()));

}  // namespace
