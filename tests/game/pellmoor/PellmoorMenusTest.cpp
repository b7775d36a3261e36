// The game's menus and flow on a real screen manager, driven by key presses
// through the engine's input: the title's rows with and without a profile,
// start, pause, resume and back to the title, the settings rows, new game,
// the gun shop, the console commands, and the profile kept between sessions.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ConsoleSystem.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

// Runs the game slice against a real screen manager, feeding it process-wide input one frame at a
// time and checking phase, screen stack, menu rows, log lines and the profile file. A test
// normally calls Start, which builds a game on the fixture's context, then acts through key
// presses, console lines or direct calls. EndSession followed by Start stands for a restart: the
// saved folder and the manager carry over, the game object does not. The headless test at the end
// stays outside the fixture and builds a context with no screen manager.
class PellmoorMenus : public ::testing::Test {
protected:
    void SetUp() override {
        // The HUD goes onto the stack before any game exists, because the tests expect it on top
        // during play and again once a session has ended.
        ASSERT_TRUE(manager.Register(std::make_unique<screens::HUDScreen>()));
        manager.PushScreen(screens::kHudScreenId);
        context.world = &world;
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        context.screens = &manager;
        context.savedDir = saved.Path().string();
        context.allowQuit = true;
        context.requestQuit = [this] { ++quitRequests; };
    }
    void TearDown() override {
        // Null when the test ended its last session itself. Otherwise game stays set after this
        // Shutdown, so the Frame below still runs its input step and HUD draw once on a game that
        // has been shut down.
        if (game) game->Shutdown();
        Frame({});  // the input state is process-wide
    }
    // End the running session first: the assignment destroys an earlier game without this helper
    // calling its Shutdown. A failed assert leaves only the helper, not the test that called it.
    void Start() {
        game = std::make_unique<PellmoorSlice>();
        ASSERT_TRUE(game->Initialize(context));
        Frame({});  // the title primes its input
    }
    void EndSession() {
        // Shutdown comes before the reset because it writes the profile and takes the menus off
        // the stack. With game null afterwards, Frame updates the input alone.
        game->Shutdown();
        game.reset();
    }
    void Frame(std::initializer_list<KeyCode> keys) {
        platform::Input& input = platform::Input::Instance();
        input.BeginFrame();
        // Every key from 1 up is released before the listed ones go down, so each call states the
        // whole keyboard: Escape listed in two calls running is held, and an empty list lets
        // everything go. Mouse and gamepad buttons are not touched here.
        for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<KeyCode>(k), false);
        for (KeyCode key : keys) input.SetKeyDown(key, true);
        input.EndFrame();
        if (game) {
            game->InputStep();  // a frame without a fixed step: its one input step, then the HUD
            game->DrawHud();
        }
    }
    // Down for one frame, then up: the release frame also primes a menu the press opened.
    void Press(KeyCode key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Frame({key});
            Frame({});
        }
    }
    // A press and release of the left button at a window point (the canvas itself without a window).
    void Click(float x, float y) {
        platform::Input& input = platform::Input::Instance();
        // Frame sets keys only, so the button needs its own two input frames. Unlike Frame, this
        // uses game without a check and needs a started session.
        for (bool down : {true, false}) {
            input.BeginFrame();
            input.SetMouseButton(platform::MouseButton::Left, down, x, y, true);
            input.EndFrame();
            game->InputStep();
            game->DrawHud();
        }
        Frame({});
    }
    // Null when the top screen is not a MenuScreen as well as when there is none, so tests that
    // expect the HUD on top ask the manager instead.
    screens::MenuScreen* Top() { return dynamic_cast<screens::MenuScreen*>(manager.GetTopScreen()); }
    // Looks the menu up by id, not by its place on the stack, so the pause rows can be read while
    // the title is showing. An id without a menu gives an empty list, on which front and back must
    // not be called.
    std::vector<std::string> Rows(uint8_t id) {
        std::vector<std::string> rows;
        if (auto* menu = dynamic_cast<screens::MenuScreen*>(manager.GetScreen(id)))
            for (const auto& item : menu->items) rows.push_back(item.label);
        return rows;
    }
    std::string Value(uint8_t id, const std::string& label) {
        auto* menu = dynamic_cast<screens::MenuScreen*>(manager.GetScreen(id));
        if (!menu) return "<no menu>";
        // Calls the row's value function at this moment, so the text follows the current state of
        // the game. A row that has no value function is passed over and ends in the same "<no
        // row>" as an unknown label.
        for (const auto& item : menu->items)
            if (item.label == label && item.value) return item.value();
        return "<no row>";
    }
    // Moves the selection of the top menu onto the row and confirms it.
    void Choose(const std::string& label) {
        screens::MenuScreen* menu = Top();
        ASSERT_NE(menu, nullptr);
        // The guard stops after as many presses as the menu has rows, so a label that is not there
        // fails the assert below instead of looping forever.
        for (size_t guard = 0; guard < menu->items.size() && menu->items[menu->selectedIndex].label != label; ++guard)
            Press(KeyCode::Down);
        ASSERT_EQ(menu->items[menu->selectedIndex].label, label);
        Press(KeyCode::Enter);
    }
    std::string ProfileFile() {
        // A file that cannot be opened reads as an empty string, so a search for an entry then
        // fails with an ordinary test message.
        std::ifstream in(saved.Path() / "PellmoorSlice" / "profile.sav");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteProfile(const std::string& text) {
        std::filesystem::create_directories(saved.Path() / "PellmoorSlice");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a following Start reads it.
        std::ofstream(saved.Path() / "PellmoorSlice" / "profile.sav") << text;
    }
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    zorv::test::CapturedLog log;
    zorv::test::TempFolder saved{"pellmoor_saved"};
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    screens::ScreenManager manager;
    GameContext context;
    int quitRequests = 0;
    // Declared last and so destroyed first, while the world, physics, cameras, weather and manager
    // that the context points to still exist.
    std::unique_ptr<PellmoorSlice> game;
};

TEST_F(PellmoorMenus, TheTitleOffersContinueOnlyWithAProfileAndTheQuitRowOnlyWhenAllowed) {
    // Continue and New Game take the place of Start Game as soon as a profile file is there; one
    // entry is enough. The third case also turns allowQuit off, which drops the Quit row without
    // touching the others.
    const struct {
        const char* name;
        const char* profile;  // null: no file
        bool allowQuit;
        std::vector<std::string> rows;
        const char* logLine;
    } cases[] = {
        {"first run", nullptr, true, {"Start Game", "How to Play", "Settings", "Credits", "Quit"},
         "PellmoorSlice: title screen up (Start Game / How to Play / Settings / Credits / Quit)"},
        {"cash alone", "cash 500", true, {"Continue", "New Game", "How to Play", "Settings", "Credits", "Quit"},
         "PellmoorSlice: title screen up (Continue / New Game / How to Play / Settings / Credits / Quit)"},
        {"empty file, no quit", "", false, {"Continue", "New Game", "How to Play", "Settings", "Credits"},
         "PellmoorSlice: title screen up (Continue / New Game / How to Play / Settings / Credits)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shutdown at the end of each case saves a profile, so without this the next case
        // would start from the file of the one before.
        std::filesystem::remove_all(saved.Path() / "PellmoorSlice");
        if (c.profile) WriteProfile(c.profile);
        context.allowQuit = c.allowQuit;
        log.Clear();
        Start();
        EXPECT_EQ(game->GetPhase(), GamePhase::Title);
        ASSERT_NE(Top(), nullptr);
        EXPECT_EQ(Top()->id, PellmoorSlice::kTitleMenuId);
        EXPECT_EQ(manager.StackDepth(), 1u);
        EXPECT_EQ(Rows(PellmoorSlice::kTitleMenuId), c.rows);
        EXPECT_EQ(log.Count(c.logLine), 1u) << log.Dump();
        // The pointer is tested first because a std::string must not be built from null. Only the
        // "cash 500" case may log this exact line.
        EXPECT_EQ(log.Count("PellmoorSlice: profile loaded (cash $500, 0 earned, 0 missions, rank Rookie)"),
                  c.profile && std::string(c.profile) == "cash 500" ? 1u : 0u);
        // The status line shows earnings, not cash: the case that loads $500 still reads $0
        // earned.
        EXPECT_EQ(Top()->status(), "Rookie   *   $0 earned   *   0 missions");
        // The pause menu is already built while the title is up. Without permission to quit it
        // loses its desktop row, which leaves "Quit to Title" as the last one.
        EXPECT_EQ(Rows(PellmoorSlice::kPauseMenuId).back(), c.allowQuit ? "Quit to Desktop" : "Quit to Title");
        for (const char* command : {"g.start", "g.addcash", "g.profile"})
            EXPECT_TRUE(core::ConsoleSystem::Instance().HasCommand(command)) << command;
        EndSession();
        // The game's menus leave the stack with it, so the next session can register its own.
        ASSERT_NE(manager.GetTopScreen(), nullptr);
        EXPECT_EQ(manager.GetTopScreen()->id, screens::kHudScreenId);
        // The title menu can still be looked up by id after the session, but holds no rows, so no
        // row function is left that could reach the destroyed game.
        EXPECT_TRUE(dynamic_cast<screens::MenuScreen*>(manager.GetScreen(PellmoorSlice::kTitleMenuId))->items.empty());
    }
    context.allowQuit = true;
    Start();
    Choose("Quit");
    // The row only calls requestQuit, here the fixture's counter; ending the process is up to
    // whoever supplied the callback.
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(PellmoorMenus, KeysDriveStartPauseResumeAndQuitToTitleAndTheHintShowsOnce) {
    Start();
    Press(KeyCode::Enter);  // "Start Game"
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(manager.GetTopScreen()->id, screens::kHudScreenId);
    auto* hud = dynamic_cast<screens::HUDScreen*>(manager.GetScreen(screens::kHudScreenId));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetNotificationCount(), 1u);
    EXPECT_TRUE(game->introShown);
    // The hint flag is in the file as soon as play begins, not only after a shutdown, so a session
    // that ends abruptly does not bring the hint back.
    EXPECT_NE(ProfileFile().find("intro 1\n"), std::string::npos) << ProfileFile();

    // A held Escape pauses once; the pause menu ignores the key that opened it.
    Frame({KeyCode::Escape});
    Frame({KeyCode::Escape});
    EXPECT_EQ(game->GetPhase(), GamePhase::InMenu);
    EXPECT_EQ(Top()->id, PellmoorSlice::kPauseMenuId);
    // The pause menu lies over the HUD, giving a depth of two, while the title stands alone on the
    // stack with a depth of one.
    EXPECT_EQ(manager.StackDepth(), 2u);
    Frame({});
    Press(KeyCode::Escape);
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(manager.GetTopScreen()->id, screens::kHudScreenId);

    // The gamepad: Start pauses, B resumes.
    for (platform::GamepadButton button : {platform::GamepadButton::Start, platform::GamepadButton::B}) {
        platform::Input& input = platform::Input::Instance();
        for (bool down : {true, false}) {
            input.BeginFrame();
            input.SetGamepadButton(button, down);
            input.EndFrame();
            game->InputStep();
            game->DrawHud();
        }
        // Lets the menu that Start opened see a frame without input before B is pressed. Frame
        // leaves gamepad buttons alone, so the release has to come from the loop above.
        Frame({});
        EXPECT_EQ(game->GetPhase(), button == platform::GamepadButton::Start ? GamePhase::InMenu : GamePhase::Playing);
    }
    EXPECT_EQ(manager.GetTopScreen()->id, screens::kHudScreenId);

    // Settings over the pause menu: Escape closes them back to it, the phase stays.
    Press(KeyCode::Escape);
    Choose("Settings");
    EXPECT_EQ(Top()->id, PellmoorSlice::kSettingsMenuId);
    EXPECT_EQ(game->GetPhase(), GamePhase::InMenu);
    Press(KeyCode::Escape);
    EXPECT_EQ(Top()->id, PellmoorSlice::kPauseMenuId);
    EXPECT_EQ(game->GetPhase(), GamePhase::InMenu);

    // A value no other step produces, so finding it in the game and in the file shows that
    // quitting to the title saves the profile and that the reset spares the cash.
    game->cash = 321;
    Choose("Quit to Title");
    EXPECT_EQ(game->GetPhase(), GamePhase::Title);
    EXPECT_EQ(Top()->id, PellmoorSlice::kTitleMenuId);
    EXPECT_EQ(manager.StackDepth(), 1u);
    EXPECT_EQ(game->cash, 321);
    EXPECT_NE(ProfileFile().find("cash 321\n"), std::string::npos);
    // The rows stay as built: a first-run title keeps "Start Game".
    EXPECT_EQ(Rows(PellmoorSlice::kTitleMenuId).front(), "Start Game");
    // Escape on the title does nothing (no back handler); a second start shows no hint.
    Press(KeyCode::Escape);
    EXPECT_EQ(game->GetPhase(), GamePhase::Title);
    Press(KeyCode::Enter);
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(log.Count("PellmoorSlice: first-run hint shown"), 1u);
    // Two starts against one hint: the flag set by the first start holds for the second within the
    // same session.
    EXPECT_EQ(log.Count("PellmoorSlice: game started"), 2u);
    std::string missing;
    for (const char* line : {"PellmoorSlice: paused", "PellmoorSlice: resumed", "PellmoorSlice: settings opened",
                             "PellmoorSlice: settings closed", "PellmoorSlice: game reset to a fresh start",
                             "PellmoorSlice: returned to title"})
        EXPECT_TRUE(log.Has(line)) << line;
}

TEST_F(PellmoorMenus, InfoPagesCarryTheirLinesOverTheTitleAndBackReturns) {
    Start();
    Choose("How to Play");
    ASSERT_EQ(Top()->id, PellmoorSlice::kInfoPageId);
    EXPECT_EQ(Top()->title, "HOW TO PLAY");
    ASSERT_EQ(Top()->infoLines.size(), 8u);
    // Length and last character together show that this long line reaches the page uncut.
    EXPECT_EQ(Top()->infoLines[3].size(), 65u);
    EXPECT_EQ(Top()->infoLines[3].back(), 'e');
    EXPECT_NE(Top()->infoLines[3].find("Esc pause    ` dev console"), std::string::npos);
    Press(KeyCode::Escape);
    ASSERT_EQ(Top()->id, PellmoorSlice::kTitleMenuId);
    Choose("Credits");
    // How to Play and Credits share one screen id, so only the title and the lines tell which page
    // is open.
    EXPECT_EQ(Top()->title, "CREDITS");
    ASSERT_EQ(Top()->infoLines.size(), 10u);
    // The credits name the physics library the build links.
    EXPECT_EQ(Top()->infoLines[4], "C++20  *  Vulkan  *  Bullet Physics  *  LuaJIT");
    Press(KeyCode::Enter);  // "Back"
    EXPECT_EQ(Top()->id, PellmoorSlice::kTitleMenuId);
    EXPECT_EQ(game->GetPhase(), GamePhase::Title);

    // A click on a row chooses it: "Credits" is the title's fourth row.
    const screens::MenuScreen::RowLayout rows = Top()->Layout();
    // Rows count from zero, so index 3 is the fourth. Half the row height moves the point from the
    // row's top edge to its middle.
    Click(960.0f, rows.RowTop(3) + rows.height / 2.0f);
    ASSERT_EQ(Top()->id, PellmoorSlice::kInfoPageId);
    EXPECT_EQ(Top()->title, "CREDITS");
}

TEST_F(PellmoorMenus, SettingsRowsStepWithinTheirRangesAndPersistIntoTheNextSession) {
    Start();
    Choose("Settings");
    screens::MenuScreen* settings = Top();
    ASSERT_EQ(settings->id, PellmoorSlice::kSettingsMenuId);
    const uint8_t id = PellmoorSlice::kSettingsMenuId;
    EXPECT_EQ(Value(id, "Master Volume"), "100%");  // no audio engine
    EXPECT_EQ(Value(id, "Display"), "Windowed");    // no window
    // Stepping stops at the end of a range instead of wrapping: the field of view climbs by 5 and
    // reaches 100 on the eighth press, and the ninth leaves it there. Sensitivity does the same at
    // 3.00x, then two steps of 0.25 down give 2.50x. Volume and display keep their values, having
    // no engine or window to act on.
    const struct {
        const char* row;
        KeyCode key;
        // Must not exceed the number of entries in seen, which is indexed by press.
        int presses;
        std::vector<std::string> seen;  // after each press
    } steps[] = {
        {"Field of View", KeyCode::Right, 9, {"65", "70", "75", "80", "85", "90", "95", "100", "100"}},
        {"Mouse Sensitivity", KeyCode::Right, 9,
         {"1.25x", "1.50x", "1.75x", "2.00x", "2.25x", "2.50x", "2.75x", "3.00x", "3.00x"}},
        {"Mouse Sensitivity", KeyCode::Left, 2, {"2.75x", "2.50x"}},
        {"Brightness", KeyCode::Right, 1, {"-1.75"}},
        {"Invert Look Y", KeyCode::Left, 1, {"On"}},
        {"Master Volume", KeyCode::Left, 1, {"100%"}},
        {"Display", KeyCode::Right, 1, {"Windowed"}},
    };
    EXPECT_EQ(Value(id, "Brightness"), "-2.00");
    for (const auto& s : steps) {
        SCOPED_TRACE(s.row);
        while (settings->items[settings->selectedIndex].label != s.row) Press(KeyCode::Down);
        for (int i = 0; i < s.presses; ++i) {
            Press(s.key);
            EXPECT_EQ(Value(id, s.row), s.seen[static_cast<size_t>(i)]) << i;
        }
    }
    const auto& history = core::ConsoleSystem::Instance().GetHistory();
    ASSERT_FALSE(history.empty());
    // Brightness is applied through a console command. Three more rows are stepped after it, yet
    // this is still the newest history entry, so those rows go another way.
    EXPECT_EQ(history.back(), "r.exposure -1.75");
    Choose("Back");
    EXPECT_EQ(Top()->id, PellmoorSlice::kTitleMenuId);
    // Leaving the settings saves at once, before any shutdown. The whole text is compared, so
    // adding, renaming or reordering an entry in the profile format means changing this string and
    // the one in the new game test.
    EXPECT_EQ(ProfileFile(),
              "version 1\ncash 0\nearnings 0\nmissions 0\nbeststreak 0\nrankcomplete 0\nintro 0\nweapons 1\n"
              "volume 1\nsens 2.5\ninverty 1\nfov 100\nexposure -1.75\n");

    EndSession();
    Start();
    EXPECT_TRUE(game->profileFound);
    EXPECT_FLOAT_EQ(game->fieldOfView, 100.0f);
    EXPECT_FLOAT_EQ(game->mouseSensitivity, 2.5f);
    EXPECT_TRUE(game->invertLookY);
    EXPECT_FLOAT_EQ(game->exposure, -1.75f);
    EXPECT_EQ(Rows(PellmoorSlice::kTitleMenuId).front(), "Continue");
}

// A value too large for its field costs only that entry; a profile that did not load
// whole is moved beside before the session's saves, or left alone when it cannot be.
TEST_F(PellmoorMenus, AProfileThatDidNotLoadWholeIsNeverWrittenOver) {
    const std::filesystem::path folder = saved.Path() / "PellmoorSlice";
    const std::string profilePath = (folder / "profile.sav").string();
    // An out-of-range number is skipped alone: missions 4 after it is still read, the file counts
    // as loaded and is saved over without a backup. A word or a missing value stops the reading
    // there, so cash 70 before it survives and the original is moved aside. A file that is not
    // text yields nothing, hence cash 0.
    const struct {
        const char* name;
        // A std::string with an explicit length, since a plain C string would end at the zero
        // byte. "cash 5" fills bytes 0 to 5, which makes the zero byte number 6, the one the
        // warning names.
        std::string text;
        int takenBackups;      // damaged copies already beside it
        const char* warning;   // after the path
        const char* keptAs;    // null: nothing moved
        const char* savedHas;  // in the file the session ends with
    } cases[] = {
        {"a number too large", "cash 99999999999\nmissions 4\nfov 90\n", 0,
         " entry 'cash' skipped: '99999999999' is out of range", nullptr, "cash 0\nearnings 0\nmissions 4\n"},
        {"a word for a number", "cash 70\nmissions lots\nfov 90\n", 0,
         " read up to 'missions': 'lots' is not a number; later entries skipped", "profile.damaged.sav", "cash 70\n"},
        {"cut short", "cash 70\nmissions", 1, " read up to 'missions': the value is missing",
         "profile.damaged-2.sav", "cash 70\n"},
        {"not text", std::string("cash 5\0\x9c", 8), 0, " refused (byte 6 is not text; not a profile)",
         "profile.damaged.sav", "cash 0\n"},
        {"every backup name taken", "cash 70\nmissions lots\n", 16, " did not load whole and cannot be moved aside (",
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The first backup name carries no number and the second ends in -2. One taken name
        // therefore sends the next copy to -2, and sixteen taken names, up to -16, make the game
        // give up.
        for (int n = 1; n <= c.takenBackups; ++n)
            std::ofstream(folder / (n == 1 ? "profile.damaged.sav" : "profile.damaged-" + std::to_string(n) + ".sav"))
                << "older";
        // Binary mode here and in the read below keeps the bytes unchanged on every platform, so
        // the kept copy can be compared exactly.
        std::ofstream(folder / "profile.sav", std::ios::binary) << c.text;
        log.Clear();
        Start();
        EndSession();  // the shutdown's save
        EXPECT_TRUE(log.Has("PellmoorSlice: profile " + profilePath + c.warning)) << log.Dump();
        if (c.keptAs) {
            EXPECT_TRUE(log.Has("PellmoorSlice: profile " + profilePath + " did not load whole; kept as " +
                                (folder / c.keptAs).string()))
                << log.Dump();
            std::ifstream kept(folder / c.keptAs, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.text);
        } else {
            // Holds for both cases without a backup: the file that counted as loaded, and the one
            // for which no name was free.
            EXPECT_FALSE(log.Has("kept as")) << log.Dump();
        }
        if (c.savedHas) {
            EXPECT_NE(ProfileFile().find(c.savedHas), std::string::npos) << ProfileFile();
        } else {
            // With no free backup name the session gives up its own save, so the text on disk is
            // still the damaged original.
            EXPECT_EQ(ProfileFile(), c.text);
            EXPECT_TRUE(log.Has("PellmoorSlice: profile " + profilePath +
                                " not saved: the file that did not load is left as it is"))
                << log.Dump();
        }
    }
}

TEST_F(PellmoorMenus, NewGameWipesProgressionButKeepsSettingsAndTheHintFlag) {
    // Entries may be separated by spaces as well as the line breaks the game writes, and no
    // version entry is needed. In weapons the pistol counts 1, the shotgun 2 and the SMG 4, so 7
    // means all three.
    WriteProfile("cash 4000 earnings 60000 missions 9 beststreak 4 rankcomplete 1 intro 1 weapons 7 fov 90 sens 2");
    Start();
    EXPECT_EQ(game->RankName(), "Kingpin");
    EXPECT_TRUE(game->ownsSmg);
    Choose("New Game");
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(game->cash, 0);
    EXPECT_EQ(game->earnings, 0);
    EXPECT_EQ(game->missionsCompleted, 0);
    EXPECT_EQ(game->bestStreak, 0);
    EXPECT_FALSE(game->rankComplete);
    EXPECT_FALSE(game->ownsShotgun);
    EXPECT_FALSE(game->ownsSmg);
    EXPECT_TRUE(game->ownsPistol);
    // The first rank check after the wipe takes Rookie in without announcing it.
    EXPECT_EQ(game->rankIndex, 0);
    EXPECT_FALSE(log.Has("RANK UP"));
    EXPECT_EQ(log.Count("PellmoorSlice: first-run hint shown"), 0u);
    // Saved as soon as the new game starts. Sensitivity, field of view and the hint flag keep
    // their loaded values, volume, invert and exposure were not in the file and show their
    // defaults, and weapons falls back to 1, the pistol.
    EXPECT_EQ(ProfileFile(),
              "version 1\ncash 0\nearnings 0\nmissions 0\nbeststreak 0\nrankcomplete 0\nintro 1\nweapons 1\n"
              "volume 1\nsens 2\ninverty 0\nfov 90\nexposure -2\n");
    EXPECT_TRUE(log.Has("PellmoorSlice: new game started (profile wiped)"));
}

TEST_F(PellmoorMenus, ConsoleCommandsStartGrantAndReport) {
    Start();
    EXPECT_EQ(Run("g.profile"), "rank Rookie, cash $0, $0 earned, 0 missions, best streak 0");
    // The rows build on each other. No number, a word or one out of range grants the default 1000,
    // while "250xyz" counts its leading 250. A negative amount lowers cash only: 3250 - 5000 gives
    // -1750 with earnings still at 3250, and the last grant then makes 48250 and 53250.
    const struct {
        const char* line;
        const char* reply;
        int32_t cash;
    } grants[] = {
        {"g.addcash", "g.addcash: +$1000 (rank Rookie, $1000 earned)", 1000},
        {"g.addcash abc", "g.addcash: +$1000 (rank Rookie, $2000 earned)", 2000},
        {"g.addcash 250xyz", "g.addcash: +$250 (rank Rookie, $2250 earned)", 2250},
        {"g.addcash 99999999999", "g.addcash: +$1000 (rank Hustler, $3250 earned)", 3250},
        {"g.addcash -5000", "g.addcash: +$-5000 (rank Hustler, $3250 earned)", -1750},
        {"g.addcash 50000", "g.addcash: +$50000 (rank Kingpin, $53250 earned)", 48250},
    };
    for (const auto& g : grants) {
        SCOPED_TRACE(g.line);
        EXPECT_EQ(Run(g.line), g.reply);
        EXPECT_EQ(game->cash, g.cash);
    }
    // The first check only took Rookie in; the grant past 50000 announced the top rank at once.
    EXPECT_EQ(log.Count("PellmoorSlice: RANK UP -> Hustler (3250 earned)"), 1u);
    EXPECT_EQ(log.Count("RANK UP"), 2u);
    EXPECT_EQ(log.Count("PellmoorSlice: RANK UP -> Kingpin (53250 earned)"), 1u);
    EXPECT_EQ(log.Count("PellmoorSlice: TOP RANK reached - Kingpin of Pellmoor"), 1u);
    EXPECT_TRUE(game->rankComplete);
    // The grant itself writes the profile, so the top rank is on disk without a shutdown or a
    // return to the title.
    EXPECT_NE(ProfileFile().find("rankcomplete 1\n"), std::string::npos);
    EXPECT_EQ(Run("g.profile"), "rank Kingpin, cash $48250, $53250 earned, 0 missions, best streak 0");

    EXPECT_EQ(Run("g.start"), "g.start: game started");
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(Run("g.start"), "g.start: not on the title screen");
    // From here the phase is InMenu instead of Playing; the command must be refused in both and
    // must not close the pause menu.
    Press(KeyCode::Escape);
    EXPECT_EQ(Run("g.start"), "g.start: not on the title screen");
    EXPECT_EQ(game->GetPhase(), GamePhase::InMenu);
}

TEST_F(PellmoorMenus, CashAndEarningsSaturateInsteadOfWrapping) {
    Start();
    game->cash = std::numeric_limits<int32_t>::max() - 10;
    game->earnings = std::numeric_limits<int64_t>::max() - 10;
    // One grant drives both totals past their limits, cash in 32 bits and earnings in 64; each
    // stops at its own maximum. The negative grant further down stops cash at the minimum and
    // takes nothing from earnings.
    game->AddCash(1000);
    EXPECT_EQ(game->cash, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(game->earnings, std::numeric_limits<int64_t>::max());
    game->cash = std::numeric_limits<int32_t>::min() + 10;
    game->AddCash(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(game->cash, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(game->earnings, std::numeric_limits<int64_t>::max());
    // Earnings past 32 bits show whole in the title line and survive the file.
    game->earnings = 5000000000;
    EXPECT_EQ(Top()->status(), "Kingpin   *   $5000000000 earned   *   0 missions");
    EndSession();
    Start();
    EXPECT_EQ(game->earnings, 5000000000);
}

TEST_F(PellmoorMenus, TheGunShopSellsOncePerWeaponAndRefusesWhatCannotBePaid) {
    WriteProfile("cash 1800 intro 1");
    Start();
    EXPECT_EQ(Run("g.start"), "g.start: game started");
    game->OpenGunShop();
    ASSERT_EQ(Top()->id, PellmoorSlice::kGunShopMenuId);
    EXPECT_EQ(game->GetPhase(), GamePhase::InMenu);
    // The shop was opened by a direct call, not by Press, so no release frame has primed it; the
    // first key needs this one.
    Frame({});
    const uint8_t id = PellmoorSlice::kGunShopMenuId;
    EXPECT_EQ(Top()->status(), "Cash: $1800");
    EXPECT_EQ(Value(id, "Shotgun"), "$1500");
    // Set low so that the purchase visibly fills the shotgun to 40, not just marks it as owned.
    game->ammo[1] = 3;
    Press(KeyCode::Left);  // Left buys nothing
    EXPECT_EQ(game->cash, 1800);
    Press(KeyCode::Enter);  // Shotgun
    EXPECT_EQ(game->cash, 300);
    EXPECT_TRUE(game->ownsShotgun);
    EXPECT_EQ(game->ammo[1], 40);
    EXPECT_EQ(Value(id, "Shotgun"), "OWNED");
    // 1 for the pistol plus 2 for the shotgun, written at the moment of purchase.
    EXPECT_NE(ProfileFile().find("weapons 3\n"), std::string::npos);
    Press(KeyCode::Right);  // owned: costs nothing
    EXPECT_EQ(game->cash, 300);
    Press(KeyCode::Down);
    Press(KeyCode::Enter);  // SMG: not enough
    EXPECT_FALSE(game->ownsSmg);
    EXPECT_EQ(game->cash, 300);

    // Armor costs 500 and is refused as already full from 99.5 up: 99.4 with 600 in cash ends at
    // 100 and 100. The price may take the last dollar, so 500 is enough and 499 is not.
    const struct {
        const char* name;
        float armour;
        int32_t cash;
        float armourAfter;
        int32_t cashAfter;
    } armourCases[] = {{"full at 99.5", 99.5f, 600, 99.5f, 600},
                       {"refilled at 99.4", 99.4f, 600, 100.0f, 100},
                       {"exactly affordable", 0.0f, 500, 100.0f, 0},
                       {"not affordable", 0.0f, 499, 0.0f, 499}};
    Press(KeyCode::Down);  // Body Armor
    for (const auto& a : armourCases) {
        SCOPED_TRACE(a.name);
        // Written straight into the game while the shop stays open, so each Enter has to judge the
        // current armor and cash, not values taken when the shop opened.
        game->armour = a.armour;
        game->cash = a.cash;
        Press(KeyCode::Enter);
        EXPECT_FLOAT_EQ(game->armour, a.armourAfter);
        EXPECT_EQ(game->cash, a.cashAfter);
    }
    // Refill without the SMG resets the pistol and shotgun only, and is paid even so.
    Press(KeyCode::Down);
    // Exactly the price of a refill. The three ammo counts differ from each other and from full,
    // so each weapon's outcome can be told apart.
    game->cash = 300;
    game->ammo[0] = 1;
    game->ammo[1] = 2;
    game->ammo[2] = 3;
    Press(KeyCode::Enter);
    EXPECT_EQ(game->cash, 0);
    EXPECT_EQ(game->ammo[0], 180);
    EXPECT_EQ(game->ammo[1], 40);
    EXPECT_EQ(game->ammo[2], 3);

    // A fresh value, so finding it in the file shows that closing the shop saves again after the
    // purchases.
    game->cash = 77;
    Press(KeyCode::Escape);
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(manager.GetTopScreen()->id, screens::kHudScreenId);
    EXPECT_NE(ProfileFile().find("cash 77\n"), std::string::npos);
    // A stray close with the shop not open leaves the screens and the phase alone.
    game->CloseGunShop();
    EXPECT_EQ(manager.StackDepth(), 1u);
    EXPECT_EQ(log.Count("PellmoorSlice: gun shop closed"), 1u);
}

TEST_F(PellmoorMenus, QuitToTitleResetsTheWorldAndAFailedSaveOnlyWarns) {
    // Comes before Start so that the game creates its player character in a working physics world;
    // the test moves that character and reads its position back.
    ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
    Start();
    Press(KeyCode::Enter);
    const EntityID car = game->GetCars().front();
    // A copy, not a reference, because the car's transform is overwritten on the next line. From
    // here each piece of state is pushed away from its starting value, so that the reset has
    // something to undo.
    const glm::vec3 carStart = world.GetComponent<Transform>(car).position;
    world.GetComponent<Transform>(car).position = {30.0f, 1.0f, 30.0f};
    world.GetComponent<CarDamageComponent>(car).health = 12.0f;
    world.GetComponent<CarDamageComponent>(car).exploded = true;
    physics.SetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()), {20.0f, 0.95f, -20.0f});
    weather.ApplyPreset(rhi::WeatherKind::Rain);
    weather.timeOfDay.hours = 22.0f;
    game->armour = 80.0f;
    game->ammo[0] = 3;
    game->cash = 999;

    // The saved folder turns into a file: the save fails, the game goes on.
    std::filesystem::remove_all(saved.Path());
    // With a plain file under this name no folder can be created beneath it, so writing the
    // profile has to fail.
    std::ofstream(saved.Path()) << "not a folder";
    game->PauseGame();
    Frame({});
    Choose("Quit to Title");
    EXPECT_EQ(log.Count("PellmoorSlice: failed to save profile to " + saved.Path().string() +
                        "/PellmoorSlice/profile.sav"),
              1u)
        << log.Dump();
    EXPECT_EQ(game->GetPhase(), GamePhase::Title);
    EXPECT_EQ(world.GetComponent<Transform>(car).position, carStart);
    EXPECT_FLOAT_EQ(world.GetComponent<CarDamageComponent>(car).health, 100.0f);
    EXPECT_FALSE(world.GetComponent<CarDamageComponent>(car).exploded);
    const glm::vec3 player = physics.GetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()));
    // The player is back at the start point. Its position comes through the physics world, so a
    // small tolerance replaces exact equality.
    EXPECT_NEAR(glm::length(player - glm::vec3(0.0f, 0.95f, 0.0f)), 0.0f, 1e-3f);
    EXPECT_EQ(weather.current.kind, rhi::WeatherKind::Clear);
    EXPECT_FLOAT_EQ(weather.timeOfDay.hours, 13.0f);
    EXPECT_FLOAT_EQ(game->armour, 0.0f);
    EXPECT_EQ(game->ammo[0], 180);
    // Cash lives on in memory: neither the world reset nor the failed save takes it away.
    EXPECT_EQ(game->cash, 999);
    EXPECT_FLOAT_EQ(game->GetFollowCamera().distance, 6.0f);
    // Clears the file and puts the folder back, because the shutdown in TearDown saves once more
    // and the temp folder is still to be cleaned up.
    std::filesystem::remove(saved.Path());
    std::filesystem::create_directories(saved.Path());
}

// A headless or server run has no menus, but the title flow's commands are
// there, so a scripted run can start the city; until then the title stays.
TEST(PellmoorMenusHeadless, WithoutAScreenManagerThereAreNoMenusButTheCommandsAndTheTitleStays) {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder saved{"pellmoor_headless"};
    core::World world;
    physics::PhysicsWorld physics;
    // Screens, cameras and weather stay unset and the physics world is never initialized;
    // Initialize has to succeed even so.
    GameContext context;
    context.world = &world;
    context.physicsWorld = &physics;
    context.savedDir = saved.Path().string();
    PellmoorSlice game;
    ASSERT_TRUE(game.Initialize(context));
    for (const char* command : {"g.start", "g.addcash", "g.profile"})
        EXPECT_TRUE(core::ConsoleSystem::Instance().HasCommand(command)) << command;
    EXPECT_FALSE(log.Has("title screen up"));
    game.InputStep();
    game.DrawHud();
    // Pausing applies to play, so on the title it must change nothing, and with no screen manager
    // there is no menu to open either.
    game.PauseGame();
    EXPECT_EQ(game.GetPhase(), GamePhase::Title);
    game.Shutdown();
    // Shutdown saves even without menus; a second Shutdown writes nothing more.
    EXPECT_TRUE(std::filesystem::exists(saved.Path() / "PellmoorSlice" / "profile.sav"));
    // A second save would have to create this folder again, so its absence afterwards shows that
    // the repeated Shutdown did not write.
    std::filesystem::remove_all(saved.Path() / "PellmoorSlice");
    game.Shutdown();
    EXPECT_FALSE(std::filesystem::exists(saved.Path() / "PellmoorSlice"));
}

}  // namespace
}  // namespace zorv::game::test
