// The Console window: its level, channel and search filters, what Copy All
// Visible and Export take, the command line with its echoes and "[clear]",
// Tab completion, the export's folder bound and ill-formed text; then the
// window in a running editor, fed by the log hook and typed into.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "editor/panels/console/ConsoleLogPanel.h"
#include "editor/panels/ConsoleText.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using app::OutputLogLine;

bool Logged(test::CapturedLog& log, std::string_view text) { return log.Contains(text); }

// Binary mode keeps the bytes as written, so line endings compare exactly. A file that cannot be
// opened also comes back as an empty string, which is why callers check the export's own result
// beside the text.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Table test: one panel serves every row, and IsShown is asked directly about hand-made lines, so
// nothing has to be appended or drained.
TEST(ConsoleLogPanel, LevelChannelAndSearchSwitchesDecideWhatIsListed) {
    ConsoleLogPanel panel;
    app::OutputLog& log = panel.Model();
    // The fields are text, stamp, level and channel. The lines cover levels 0, 2, 3, 4 and 5; the
    // last one carries channel 9, which has no switch that hides it.
    const OutputLogLine verbose{"[Core] v", "", 0, 0}, info{"[Editor] hello", "", 2, 1}, warn{"WARNING here", "", 3, 0},
        error{"[Net] lost", "", 4, 7}, fatal{"boom", "", 5, 0}, stray{"[x] nine", "", 2, 9};
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<bool> shown;  // verbose, info, warn, error, fatal, channel 9
    };
    // Info off hides levels 0 and 2 alike, and Error off hides 4 and 5. With every channel off,
    // the channel 9 line is still shown. Searching "warn" finds nothing because the sample text
    // says "WARNING".
    const std::vector<Case> cases = {
        {"all on", [] {}, {true, true, true, true, true, true}},
        {"Info off", [&] { log.showInfo = false; }, {false, false, true, true, true, false}},
        {"Warn off", [&] { log.showWarnings = false; }, {true, true, false, true, true, true}},
        {"Error off", [&] { log.showErrors = false; }, {true, true, true, false, false, true}},
        {"every channel off", [&] { log.channelShown.fill(false); }, {false, false, false, false, false, true}},
        {"Editor off", [&] { log.channelShown[1] = false; }, {true, false, true, true, true, true}},
        {"search warn (case-sensitive)", [&] { std::strcpy(log.searchText, "warn"); }, {false, false, false, false, false, false}},
        {"search WARN", [&] { std::strcpy(log.searchText, "WARN"); }, {false, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        // The rows share one log, so the switches and the search go back to fully open first;
        // otherwise a row would inherit what the row before it switched off.
        log.showInfo = log.showWarnings = log.showErrors = true;
        log.channelShown.fill(true);
        log.searchText[0] = '\0';
        c.set();
        // The order here must match the order given beside the shown field, since the two vectors
        // are compared position by position.
        const std::vector<bool> shown = {panel.IsShown(verbose), panel.IsShown(info), panel.IsShown(warn),
                                         panel.IsShown(error), panel.IsShown(fatal), panel.IsShown(stray)};
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST(ConsoleLogPanel, CopyAllVisibleAppliesOnlyTheLevelSwitchesAndExportListsEveryLineWithItsLevelWord) {
    ConsoleLogPanel panel;
    app::OutputLog& log = panel.Model();
    log.Append(0, "[Core] quiet", 0);
    log.Append(2, "[Editor] editor line", 0);
    log.Append(3, "[Audio] careful", 0);
    log.Append(5, "[Core] fatal", 0);
    // Appended lines wait in the pending list until a drain; without this call ShownLines would be
    // empty and the stamps could not be read.
    log.Drain();
    // The expected text is built from the stamps the log itself holds, so the comparison does not
    // depend on when the test runs.
    std::vector<std::string> stamps;
    for (const OutputLogLine& line : log.ShownLines()) stamps.push_back(line.stamp);
    // The channel switch and the search would empty the listed window, yet the copied text ignores
    // both. Switching warnings off is what drops the third line, so stamps[2] is absent from the
    // first expectation.
    log.channelShown[1] = false;
    std::strcpy(log.searchText, "nothing matches");
    log.showWarnings = false;
    EXPECT_EQ(panel.VisibleText(), "[" + stamps[0] + "] [Core] quiet\n[" + stamps[1] + "] [Editor] editor line\n[" + stamps[3] +
                                       "] [Core] fatal\n");
    // The export ignores the level switches too, so the warning is back. Levels 0, 2, 3 and 5
    // become DEBUG, INFO, WARN and ERROR.
    EXPECT_EQ(panel.ExportText(), "[" + stamps[0] + "] [DEBUG] [Core] quiet\n[" + stamps[1] + "] [INFO] [Editor] editor line\n[" +
                                      stamps[2] + "] [WARN] [Audio] careful\n[" + stamps[3] + "] [ERROR] [Core] fatal\n");
}

TEST(ConsoleLogPanel, ACommandIsEchoedRunAndItsReplyListedAndClearTakesThePendingEchoesToo) {
    test::CapturedLog captured;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Replies with its first argument, or with an empty string when there is none, so the test
    // picks the reply by what it types. The console is one shared instance, hence the unregister
    // at the end.
    console.RegisterCommand("zzconsole.say", "test", [](const std::vector<std::string>& args) {
        return args.empty() ? std::string() : args[0];
    });
    ConsoleLogPanel panel;
    app::OutputLog& log = panel.Model();
    // With auto-scroll off and the request cleared, a request seen after the run must come from
    // the command itself.
    log.autoScroll = false;
    log.scrollRequest = false;
    panel.SetInput("zzconsole.say hi");
    EXPECT_EQ(panel.RunCommand(panel.Input()), "hi");
    EXPECT_EQ(panel.Input(), "") << "a run empties the input";
    EXPECT_TRUE(log.scrollRequest) << "a command scrolls to the end even with auto-scroll off";
    // Taken by value, so this snapshot stays as it is while later commands queue more lines. The
    // echo comes first at level 1, the reply second at level 2.
    std::vector<OutputLogLine> pending = log.PendingLines();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].text, "> zzconsole.say hi");
    EXPECT_EQ(pending[0].level, 1);
    EXPECT_EQ(pending[1].text, "hi");
    EXPECT_EQ(pending[1].level, 2);
    EXPECT_TRUE(Logged(captured, "console> zzconsole.say hi"));
    EXPECT_TRUE(Logged(captured, "console< hi"));

    EXPECT_EQ(panel.RunCommand("zzconsole.say"), "");
    EXPECT_TRUE(Logged(captured, "console< <empty>"));
    // Two lines from the first command plus the echo of this one make three; the empty reply goes
    // to the log as "<empty>" but adds no fourth line.
    EXPECT_EQ(log.PendingLines().size(), 3u) << "an empty reply lists nothing";

    // Moves the three queued lines to the shown list, so the clear below has both shown lines and
    // its own fresh pending echo to remove.
    log.Drain();
    // The registered command merely returns its argument, so the emptying is the panel's response
    // to the text "[clear]" and not something the command does.
    EXPECT_EQ(panel.RunCommand("zzconsole.say [clear]"), "[clear]");
    EXPECT_TRUE(log.PendingLines().empty());
    EXPECT_TRUE(log.ShownLines().empty()) << "the shown lines and the command's own pending echo are gone";
    EXPECT_EQ(panel.RunCommand(""), "") << "an empty line runs nothing";
    EXPECT_TRUE(log.PendingLines().empty());
    console.UnregisterCommand("zzconsole.say");
}

TEST(ConsoleLogPanel, TabWithOneCandidateCompletesTheInputAndWithSeveralListsThem) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The shared start "zztab." gives two candidates and "zzsolo" gives one; the unusual prefixes
    // keep other registered commands out of the counts.
    for (const char* name : {"zztab.alpha", "zztab.beta", "zzsolo.command"}) {
        console.RegisterCommand(name, "test", [](const std::vector<std::string>&) { return std::string(); });
    }
    ConsoleLogPanel panel;
    app::OutputLog& log = panel.Model();
    panel.SetInput("zzsolo");
    EXPECT_EQ(panel.Complete().size(), 1u);
    EXPECT_EQ(panel.Input(), "zzsolo.command");
    // A single match is written straight into the input, with no suggestion line queued.
    EXPECT_TRUE(log.PendingLines().empty());

    log.scrollRequest = false;
    panel.SetInput("zztab.");
    EXPECT_EQ(panel.Complete().size(), 2u);
    EXPECT_EQ(panel.Input(), "zztab.") << "several candidates leave the input";
    const std::vector<OutputLogLine> pending = log.PendingLines();
    ASSERT_EQ(pending.size(), 1u);
    // Several candidates go into one line, separated by spaces, at level 1 like a command echo,
    // and they request a scroll.
    EXPECT_EQ(pending[0].text, "Suggestions: zztab.alpha zztab.beta");
    EXPECT_EQ(pending[0].level, 1);
    EXPECT_TRUE(log.scrollRequest);

    panel.SetInput("zznothing");
    EXPECT_TRUE(panel.Complete().empty());
    EXPECT_EQ(panel.Input(), "zznothing");
    // Still the one line from the earlier suggestions: no match queues nothing and leaves the
    // typed text alone.
    EXPECT_EQ(log.PendingLines().size(), 1u);
    for (const char* name : {"zztab.alpha", "zztab.beta", "zzsolo.command"}) console.UnregisterCommand(name);
}

TEST(ConsoleLogPanel, ExportWritesTheFileAtomicallyInsideTheCurrentFolderOnly) {
    test::CapturedLog captured;
    // Exports use paths relative to the current folder, so this must stand before the first export
    // for the files to land under here.Folder().
    test::InTemporaryFolder here("console");
    ConsoleLogPanel panel;
    EXPECT_TRUE(panel.ExportToFile());
    EXPECT_EQ(ReadAll(here.Folder() / "console_log.txt"), "") << "an empty console writes an empty file";
    EXPECT_TRUE(Logged(captured, "Console log exported to console_log.txt"));

    panel.Model().Append(0, "verbose", 0);
    panel.Model().Append(5, "fatal", 0);
    panel.Model().Drain();
    // The test does not create "logs" beforehand, so the export has to make the parent folder as
    // well as the file.
    EXPECT_TRUE(panel.ExportToFile("logs/run.txt"));
    const std::string text = ReadAll(here.Folder() / "logs" / "run.txt");
    EXPECT_NE(text.find("] [DEBUG] verbose\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] [ERROR] fatal\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("exported"), std::string::npos) << "the success line is logged after the file was written";

    fs::create_directories(here.Folder() / "afolder");
    // This folder lies beside the temporary one, so it is removed by hand at the end. The link
    // "out" leads to it: "out/x.txt" looks like an inside path but ends up outside.
    fs::create_directories(here.Folder().parent_path() / "zorv_console_outside");
    fs::create_symlink(here.Folder().parent_path() / "zorv_console_outside", here.Folder() / "out");
    // In order: an absolute path, a step up, a ".." in the middle, an existing folder, a path
    // through the link, and an empty name. "a/../b.txt" is refused even though it would resolve to
    // a file inside the folder.
    for (const char* refused : {"/tmp/zorv_console_abs.txt", "../escape.txt", "a/../b.txt", "afolder", "out/x.txt", ""}) {
        EXPECT_FALSE(panel.ExportToFile(refused)) << refused;
        EXPECT_TRUE(Logged(captured, std::string("Failed to export console log to ") + refused)) << refused;
    }
    // A false return alone does not show that nothing was written, so the outside targets are
    // checked on disk too.
    EXPECT_FALSE(fs::exists("/tmp/zorv_console_abs.txt"));
    EXPECT_FALSE(fs::exists(here.Folder().parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(here.Folder().parent_path() / "zorv_console_outside" / "x.txt"));
    fs::remove_all(here.Folder().parent_path() / "zorv_console_outside");
}

TEST(ConsoleLogPanel, IllFormedTextIsRepairedAndLongLinesAreCut) {
    ConsoleLogPanel panel;
    app::OutputLog& log = panel.Model();
    // \xC3 lacks its continuation byte, \xFF and \xFE cannot occur in UTF-8, and \xE2\x82 is a
    // three-byte sequence missing its last byte. Replacement goes byte by byte, so that unfinished
    // tail yields two marks.
    log.Append(2, "bad \xC3 byte \xFF\xFE end \xE2\x82", 0);
    log.Append(2, std::string(3 * kLogLineBytes, 'x'), 0);
    log.Drain();
    ASSERT_EQ(log.ShownLines().size(), 2u);
    EXPECT_EQ(log.ShownLines()[0].text, "bad \xEF\xBF\xBD byte \xEF\xBF\xBD\xEF\xBF\xBD end \xEF\xBF\xBD\xEF\xBF\xBD");
    // The limit counts the kept text; the " ... (cut)" marker is added after it, so a stored line
    // may be ten bytes longer than kLogLineBytes.
    EXPECT_EQ(log.ShownLines()[1].text, std::string(kLogLineBytes, 'x') + " ... (cut)");
    EXPECT_LE(ConsoleLogPanel::ListedText(log.ShownLines()[1]).size(), ConsoleLogPanel::kShownLineBytes);
    // ValidUtf8 leaves well-formed text unchanged, so equality here means the shortened text is
    // well-formed.
    EXPECT_EQ(ValidUtf8(ConsoleLogPanel::ListedText(log.ShownLines()[1])), ConsoleLogPanel::ListedText(log.ShownLines()[1]));
}

TEST(ConsoleText, ValidUtf8KeepsWellFormedSequencesAndReplacesEveryOtherByte) {
    const std::string r = "\xEF\xBF\xBD";
    // Each rejected byte gets its own replacement mark, so a bad four-byte sequence gives four.
    // The embedded null needs the explicit length 3, because a plain literal would end at "a".
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\xC0\xAF", r + r},                // overlong
        {"\xED\xA0\x80", r + r + r},        // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\x80", r},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xE2\x82", r + r},
    };
    for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
}

// The window in the editor: the log hook feeds it, Enter runs the typed line,
// Tab completes it, and a right-click copies a line.
class ConsoleWindow : public frames::EditorFrames {};

TEST_F(ConsoleWindow, TheHookFeedsTheWindowAndTheCommandLineRunsAndCompletes) {
    test::CapturedLog captured;  // starts the logger
    auto* panel = app->Registry().FindPanelAs<ConsoleLogPanel>("Console");
    ASSERT_NE(panel, nullptr);
    // The editor has registered this panel's model as the process-wide log target, which is how
    // the line logged below reaches the window without an Append here.
    EXPECT_EQ(app::GetProcessOutputLog(), &panel->Model());
    ASSERT_TRUE(app->ShowPanel("Console", "Details"));
    core::Log<"Physics">(core::LogLevel::Warning, "zz console hook line");
    Step();
    bool listed = false;
    // The drawn text starts with a stamp that varies, so the match is made on its end. "[Physics]"
    // comes from the channel named in the Log call.
    for (const ui::TextCmd* t : Texts()) listed = listed || t->text.ends_with("] [Physics] zz console hook line");
    EXPECT_TRUE(listed) << "a logged line is listed on the next frame";
    const std::vector<OutputLogLine>& lines = panel->Model().ShownLines();
    ASSERT_FALSE(lines.empty());

    // Right-click the line, then Copy: first the view ends its scroll to the newest lines, so the
    // line stays where it was seen.
    const auto lineY = [&] {
        for (const ui::TextCmd* t : Texts())
            if (t->text.ends_with("zz console hook line")) return t->position.y;
        // A negative position stands for a line that is not drawn at the moment.
        return -1.0f;
    };
    // Lines logged while the window starts (a console that failed to start says so) move it a
    // frame late: it has stood still for a few frames before the press.
    for (int i = 0, still = 0; i < 120 && still < 3; ++i) {
        const float before = lineY();
        Step();
        // Three unchanged frames in a row are needed; any movement starts the count again, and the
        // loop gives up after 120 frames.
        still = lineY() == before ? still + 1 : 0;
    }
    std::string copied;
    gui.clipboardSet = [&copied](const std::string& text) {
        copied = text;
        return true;
    };
    for (const ui::TextCmd* t : Texts()) {
        if (!t->text.ends_with("zz console hook line")) continue;
        // The small offset and half the text height put the pointer inside the drawn line rather
        // than on its edge.
        MoveMouse(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
        // Index 1 is the right button. It is set as both held and newly pressed for the coming
        // frame; the Step after the loop delivers it, and the release is set before "Copy" is
        // clicked.
        next.mouseDown[1] = 1;
        next.mousePressed[1] = 1;
        break;
    }
    Step();
    next.mouseDown[1] = 0;
    ASSERT_TRUE(ClickText("Copy"));
    EXPECT_TRUE(copied.ends_with("] [Physics] zz console hook line")) << copied;

    core::ConsoleSystem::Instance().RegisterCommand("zzwindow.echo", "test", [](const std::vector<std::string>& args) {
        return "echo " + (args.empty() ? std::string() : args[0]);
    });
    // Focus the command field by clicking what it shows.
    panel->SetInput("zzwindow.ec");
    Step();
    for (const ui::TextCmd* t : Texts()) {
        if (t->text != "zzwindow.ec") continue;
        ClickAt({t->position.x + 3.0f, t->position.y + t->size * 0.5f});
        break;
    }
    Key(ui::GuiKey::Tab);
    Step();
    EXPECT_EQ(panel->Input(), "zzwindow.echo") << "Tab in the field completes the one candidate";
    // Typed after the completed name, so the field holds "zzwindow.echo ok" when Enter arrives.
    next.text = " ok";
    Step();
    Key(ui::GuiKey::Enter);
    Step();
    EXPECT_EQ(panel->Input(), "");
    // Running the line queues its echo and reply as pending; this further frame lets them reach
    // the shown list read below.
    Step();
    bool echoed = false, replied = false;
    for (const OutputLogLine& line : panel->Model().ShownLines()) {
        echoed = echoed || line.text == "> zzwindow.echo ok";
        replied = replied || line.text == "echo ok";
    }
    EXPECT_TRUE(echoed);
    EXPECT_TRUE(replied);
    // The same panel command line can be driven through a console command, which returns the reply
    // of the line it ran.
    EXPECT_EQ(frames::Console("editor.console run zzwindow.echo again"), "echo again");
    core::ConsoleSystem::Instance().UnregisterCommand("zzwindow.echo");
}


// Lines queued between two frames reach the shown list in arrival order, the
// newest 2048 kept; the scroll request follows only what arrived.
TEST(ConsoleLogIntake, EachDrainKeepsTheNewestLinesAndAsksForAScrollOnlyWhenSomethingArrived) {
    constexpr size_t kCap = app::OutputLog::kMaxLines;
    // With a cap of 2048, 3000 arrivals lose the first 952, so "new 952" leads. 2000 shown plus
    // 100 arriving make 2100, which drops 52 old lines and leaves "old 52" in front.
    struct Case {
        const char* name;
        size_t shownBefore, arriving;
        bool autoScroll;
        size_t expectedCount;
        std::string expectedFirst, expectedLast;
        bool expectedScroll;
    } cases[] = {
        {"3000 between two frames", 0, 3000, true, kCap, "new 952", "new 2999", true},
        {"100 onto 2000 shown", 2000, 100, true, kCap, "old 52", "new 99", true},
        {"exactly the cap", 0, kCap, true, kCap, "new 0", "new 2047", true},
        {"nothing arrived", 10, 0, true, 10, "old 0", "old 9", false},
        {"auto-scroll off", 0, 5, false, 5, "new 0", "new 4", false},
    };
    for (const Case& c : cases) {
        ConsoleLogPanel panel;
        for (size_t i = 0; i < c.shownBefore; ++i) panel.Append(2, "old " + std::to_string(i), 0);
        // Seeds the shown list. This drain may ask for a scroll itself, so the request is cleared
        // after it and not before.
        panel.DrainPending();
        panel.Model().autoScroll = c.autoScroll;
        panel.Model().scrollRequest = false;  // the user scrolled up
        for (size_t i = 0; i < c.arriving; ++i) panel.Append(2, "new " + std::to_string(i), 0);
        // The queue obeys the cap before any drain, so a long gap between frames does not let it
        // grow without bound.
        EXPECT_LE(panel.Model().PendingLines().size(), kCap) << c.name;
        panel.DrainPending();
        const std::vector<ConsoleLogEntry>& shown = panel.Model().ShownLines();
        ASSERT_EQ(shown.size(), c.expectedCount) << c.name;
        EXPECT_EQ(shown.front().text, c.expectedFirst) << c.name;
        EXPECT_EQ(shown.back().text, c.expectedLast) << c.name;
        EXPECT_EQ(panel.Model().scrollRequest, c.expectedScroll) << c.name;
        EXPECT_TRUE(panel.Model().PendingLines().empty()) << c.name;
    }
}

// Writers on many threads through the real log hook while the main thread drains.
TEST(ConsoleLogIntake, LinesFromManyThreadsKeepTheirOrderAndNoneIsShownTwice) {
    test::CapturedLog captured;  // starts the logger
    // 8 threads of 200 lines make 1600, below the 2048 cap, so the exact count can be checked. 8
    // of 1500 make 12000, so older lines must give way and the list ends up full.
    struct Case {
        int threads, linesEach;
        bool allKept;  // below the cap every line must arrive
    } cases[] = {{8, 200, true}, {8, 1500, false}};
    for (const Case& c : cases) {
        ConsoleLogPanel panel;
        // Points the log hook at this case's panel. It is unset further down, before the panel
        // goes out of scope, so that the hook does not keep a pointer to a destroyed model.
        app::SetProcessOutputLog(&panel.Model());
        std::atomic<int> running{c.threads};
        std::vector<std::thread> writers;
        for (int t = 0; t < c.threads; ++t) {
            // The thread number is copied because the loop variable changes; the case and the
            // counter are taken by reference and outlive the threads, which are joined in the same
            // pass.
            writers.emplace_back([t, &c, &running] {
                for (int i = 0; i < c.linesEach; ++i) core::Log<"Intake">(core::LogLevel::Info, "w{} {}", t, i);
                running.fetch_sub(1);
            });
        }
        // Remembers the last number seen per thread and requires each later one to be higher. Gaps
        // are allowed, since the cap may drop lines. A failed ASSERT leaves just this lambda, so
        // the joins are still reached.
        const auto check = [&] {
            const std::vector<ConsoleLogEntry>& shown = panel.Model().ShownLines();
            ASSERT_LE(shown.size(), app::OutputLog::kMaxLines);
            std::map<int, int> order;
            for (const ConsoleLogEntry& line : shown) {
                int t = 0, i = 0;
                if (std::sscanf(line.text.c_str(), "[Intake] w%d %d", &t, &i) != 2) continue;
                auto [it, fresh] = order.emplace(t, i);
                if (!fresh) {
                    ASSERT_GT(i, it->second) << "lines of one thread stay in order";
                    it->second = i;
                }
            }
        };
        while (running.load() > 0) {
            panel.DrainPending();
            check();
        }
        for (std::thread& w : writers) w.join();
        // Lines may have been queued after the loop's last drain, so one more is needed once the
        // writers have finished.
        panel.DrainPending();
        check();
        app::SetProcessOutputLog(nullptr);
        std::set<std::string> distinct;
        size_t intake = 0;
        for (const ConsoleLogEntry& line : panel.Model().ShownLines()) {
            // Other lines may reach the same hook, so just the writers' lines are counted. Thread
            // and number make each of their texts unique, so a repeated text means a line shown
            // twice.
            if (line.text.rfind("[Intake] w", 0) != 0) continue;
            ++intake;
            EXPECT_TRUE(distinct.insert(line.text).second) << "shown twice: " << line.text;
        }
        if (c.allKept) {
            EXPECT_EQ(intake, static_cast<size_t>(c.threads * c.linesEach));
        } else {
            EXPECT_EQ(panel.Model().ShownLines().size(), app::OutputLog::kMaxLines);
        }
    }
}

// Through the running editor: 3000 lines from four threads between two frames;
// the window then lists the newest 2048 and nothing older.
TEST_F(ConsoleWindow, ThreadsLoggingBetweenTwoFramesFillTheWindowUpToItsCap) {
    test::CapturedLog captured;
    auto* panel = app->Registry().FindPanelAs<ConsoleLogPanel>("Console");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(app->ShowPanel("Console", "Details"));
    Step();
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 750; ++i) core::Log<"Intake">(core::LogLevel::Info, "w{} {}", t, i);
        });
    // Joining first guarantees that the line logged next is the newest. It makes 3001 lines with
    // the 4 times 750 above, more than the cap holds.
    for (std::thread& w : writers) w.join();
    core::Log<"Intake">(core::LogLevel::Info, "zz last line");
    Step();
    const std::vector<ConsoleLogEntry>& shown = panel->Model().ShownLines();
    ASSERT_EQ(shown.size(), app::OutputLog::kMaxLines);
    EXPECT_EQ(shown.back().text, "[Intake] zz last line");
    Step();  // the scroll asked for in the last frame lands in this one
    bool listed = false;
    for (const ui::TextCmd* t : Texts()) listed = listed || t->text.ends_with("] [Intake] zz last line");
    EXPECT_TRUE(listed) << "auto-scroll shows the newest line";
    // rfind with position 0 tests for a prefix, so the rest of the reply is left open.
    EXPECT_EQ(frames::Console("editor.console lines").rfind("2048 lines, ", 0), 0u);
}

}  // namespace
}  // namespace zorv::editor
