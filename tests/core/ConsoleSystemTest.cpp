/*
 * Tests the text console: how a line is split into words, which command or variable answers it,
 * and what it replies. Dispatch runs a line and returns the reply; Execute does so too but also
 * records the line in the history; ExecuteContent first asks whether content may run the line at
 * all. The console, the variable registry and the frame allocator are single shared objects, so
 * each test removes the commands it adds and uses names starting with contest for its own
 * variables.
 */
#include "core/ConsoleSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ConsoleVariables.h"
#include "core/FrameAllocator.h"
#include "tests/core/CapturedLog.h"

using namespace zorv::core;
using zorv::test::CapturedLog;

namespace {

class ConsoleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { console.RegisterBuiltinCommands(); }
    // A quit handler may capture a test's local variables by reference and must not stay installed
    // once they are gone. Registering the built-ins again only restores their own names; commands
    // under other names are taken away by the tests that added them.
    void TearDown() override {
        console.SetQuitHandler(nullptr);
        console.RegisterBuiltinCommands();  // undo replaced built-ins
    }

    ConsoleSystem& console = ConsoleSystem::Instance();
};

// The replies pin the word rules. Blanks between words collapse, and echo puts one blank after
// each word, so echo a  b gives "a b " with a blank at the end. An empty pair of quotes is still a
// word: "a b"c "" d is the three words a bc, nothing and d, which leaves two blanks before the d.
// A quote left open stops the line from running. Words after the needed ones are ignored, as in
// set contest.number 5 6.
TEST_F(ConsoleSystemTest, RepliesOfBuiltinsAndVariableLines) {
    ConsoleVariableInt number("contest.number", 3, "");
    ConsoleVariableInt locked("contest.locked", 1, "", CVarFlag_ReadOnly);
    ConsoleVariableString text("contest.text", "", "");

    // Run in order: some lines change the variables for the ones after them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"echo a  b", "a b "},
        {"echo", ""},
        {"\techo   x\n", "x "},
        {"set", "Usage: set <name> <value>"},
        {"set contest.number", "Usage: set <name> <value>"},
        {"set contest.number abc", "CVar not found: contest.number"},
        {"set contest.missing 1", "CVar not found: contest.missing"},
        {"set contest.number 5 6", "contest.number = 5"},
        {"get", "Usage: get <name>"},
        {"get contest.missing", "CVar not found: contest.missing"},
        {"get contest.number", "contest.number = 5"},
        {"contest.number", "contest.number = 5"},
        {"contest.number abc", "Failed to set contest.number"},
        {"contest.number 9 10", "contest.number = 9"},
        // One rule for every word: a double-quoted part keeps its blanks, the quotes dropped.
        {"contest.text \"quoted  words\"", "contest.text = quoted  words"},
        {"echo \"a b\"c \"\" d", "a bc  d "},
        {"echo \"say \\\"hi\\\" \\\\ x\" it's", "say \"hi\" \\ x it's "},
        {"echo un\\\"quoted", "un\"quoted "},
        {"echo \"never closed", "Not run: a double quote opens and is not closed (a word with blanks goes in \"...\")"},
        {"set contest.locked 2", "CVar is read-only: contest.locked"},
        {"contest.locked 2", "CVar is read-only: contest.locked"},
        {"contest.locked", "contest.locked = 1"},
        {"clear", "[clear]"},
        {"stat.fps", "FPS display toggled (use View > Show FPS in editor)"},
        {"stat.physics", "Physics stats: active bodies=0, contacts=0, step=0.0ms"},
        {"exec", "Usage: exec <script.lua>"},
        {"spawn", "Usage: spawn <prefab_name>"},
        {"Echo hi", "Unknown command: Echo"},
        {"nosuch 1 2", "Unknown command: nosuch"},
        {"", ""},
        {" \t\r\n\v\f", ""},
    };
    for (const auto& [line, reply] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(console.Dispatch(line), reply);
    }
    // The number went from 3 to 5 through set and then to 9 by its bare name. The refused words
    // left no mark, and the locked variable kept its 1 through both forms.
    EXPECT_EQ(number.Get(), 9);
    EXPECT_EQ(locked.Get(), 1);
}

// What content (a project's start-up commands, a script) may run: what the
// owner of a command or variable opened to it, never a player's own setting.
TEST_F(ConsoleSystemTest, ContentRunsOnlyWhatItsOwnerOpenedToIt) {
    const auto reply = [](const std::vector<std::string>&) { return std::string("ran"); };
    console.RegisterCommand("contest.open", "", reply, ConsoleAccess::Content);
    console.RegisterCommand("contest.closed", "", reply);
    ConsoleVariableInt setting("contest.setting", 0, "", CVarFlag_Content);
    // Content flag and saved flag together: being saved makes it the player's setting and
    // outweighs the content flag.
    ConsoleVariableInt player("contest.player", 0, "", CVarFlag_Content | CVarFlag_Saved);
    ConsoleVariableInt plain("contest.plain", 0, "");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"contest.open 1", ""},
        {"contest.closed", "contest.closed"},
        {" \tcontest.closed x", "contest.closed"},
        {"contest.setting 2", ""},
        {"contest.plain 2", "contest.plain"},
        {"contest.plain", ""},  // showing a value changes nothing
        {"contest.player 1", "contest.player"},
        {"set contest.setting 3", ""},
        {"set contest.plain 3", "set contest.plain"},
        {"set contest.player 1", "set contest.player"},
        {"get contest.plain", ""},
        {"echo hi", ""},
        {"quit", "quit"},
        {"exec a.lua", "exec"},
        {"nosuch 1", ""},  // runs nothing but its reply
        {"", ""},
    };
    // The second text is what the refusal names, and an empty one means the line may run. For set
    // it includes the variable, since set itself is open to content and the variable decides.
    // Reading is open for every variable here, by get or by the bare name.
    for (const auto& [line, refused] : cases) EXPECT_EQ(console.RefusedForContent(line), refused) << line;

    // Registered again without it, a command is the user's again.
    console.RegisterCommand("contest.open", "", reply);
    EXPECT_EQ(console.RefusedForContent("contest.open 1"), "contest.open");
    console.UnregisterCommand("contest.open");
    console.UnregisterCommand("contest.closed");
}

// The one way content's lines run: a refused line runs nothing and leaves no
// history; a line that passes runs with the console knowing it is content's,
// also inside a command it runs, and not once it has returned.
TEST_F(ConsoleSystemTest, ContentLinesRunThroughTheListAndAreKnownAsContentWhileTheyRun) {
    // Each handler that runs adds one entry, so the list shows both how many ran and what the
    // console knew at that moment.
    std::vector<bool> seen;
    console.RegisterCommand("contest.ask", "", [&](const std::vector<std::string>&) {
        seen.push_back(console.IsRunningContent());
        return std::string("asked");
    }, ConsoleAccess::Content);
    console.RegisterCommand("contest.nested", "", [&](const std::vector<std::string>&) {
        // Uses plain Execute, so a true from contest.ask can only come from the outer content line
        // still running.
        return console.Execute("contest.ask");
    }, ConsoleAccess::Content);
    // Must never run. If it did, its entry would make the list below too long.
    console.RegisterCommand("contest.closed", "", [&](const std::vector<std::string>&) {
        seen.push_back(true);
        return std::string("ran");
    });
    const size_t history = console.GetHistory().size();
    CapturedLog log;
    // The second argument says on whose behalf the line runs, and appears unchanged in the reply
    // and in the log.
    ContentLineResult refused = console.ExecuteContent("contest.closed now", "the test's widgets");
    EXPECT_EQ(refused.refused, "contest.closed");
    EXPECT_EQ(refused.reply, "refused: the test's widgets may not run 'contest.closed'");
    EXPECT_EQ(console.GetHistory().size(), history);
    EXPECT_TRUE(log.Has("Console: a line refused: the test's widgets may not run 'contest.closed'"));
    for (const char* line : {"contest.ask", "contest.nested"}) {
        const ContentLineResult ran = console.ExecuteContent(line, "the test's widgets");
        EXPECT_TRUE(ran.refused.empty()) << line;
        EXPECT_EQ(ran.reply, "asked") << line;
    }
    // The same command typed by the user gives the last entry, false: the mark belongs to the
    // running line and not to the command.
    EXPECT_EQ(console.Execute("contest.ask"), "asked");
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(console.IsRunningContent());
    // These handlers capture the local list by reference, so they have to leave the shared console
    // before the test ends.
    for (const char* name : {"contest.ask", "contest.nested", "contest.closed"}) console.UnregisterCommand(name);
}

// The console runs no script file and spawns no prefab, whatever the program can do otherwise: both say they failed.
TEST_F(ConsoleSystemTest, ExecAndSpawnReportThatNothingHappened) {
    CapturedLog log;
    // Only the first word is taken as the script's name; the extra word does not show up in the
    // reply.
    EXPECT_EQ(console.Dispatch("exec a.lua extra"), "exec failed: the console runs no script files (a.lua not run)");
    EXPECT_EQ(console.Dispatch("spawn crate"), "spawn failed: the console spawns no prefabs (crate not created)");
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.category + " " + line.message);
    EXPECT_THAT(lines, ::testing::ElementsAre("Core exec: cannot run script 'a.lua': the console runs no script files",
                                              "Core spawn: cannot create prefab 'crate': the console spawns no prefabs"));
}

TEST_F(ConsoleSystemTest, QuitLogsAndRaisesTheInstalledQuitRequest) {
    CapturedLog log;
    EXPECT_EQ(console.Dispatch("quit"), "Shutting down...");  // no handler installed: nothing else happens

    int requests = 0;
    std::string notYet;
    // The handler's text decides the reply. Empty means the quit goes ahead and gives the usual
    // words, anything else is returned in their place. It captures notYet by reference, so the
    // change below reaches the handler already installed.
    console.SetQuitHandler([&] {
        ++requests;
        return notYet;
    });
    EXPECT_EQ(console.Execute("quit now"), "Shutting down...");
    EXPECT_EQ(requests, 1);
    // The application holds the quit back to ask first: the reply says so.
    notYet = "unsaved changes: answer first";
    EXPECT_EQ(console.Execute("quit"), notYet);
    EXPECT_EQ(requests, 2);

    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.category + " " + line.message);
    // Three quits, three lines: the request is logged without a handler and also when the
    // application holds it back.
    EXPECT_THAT(lines, ::testing::ElementsAre("App Quit requested via console", "App Quit requested via console",
                                              "App Quit requested via console"));
}

TEST_F(ConsoleSystemTest, HistoryKeepsTheLast256NonEmptyExecutedLines) {
    // Empty and blank lines are not recorded.
    console.Execute("");
    console.Execute("   \t ");
    // Sends 257 lines, echo 0 to echo 256, one more than the history holds. The oldest falls out
    // and echo 1 becomes the first. This also pushes out whatever earlier tests left, so no empty
    // history is needed at the start.
    for (int i = 0; i <= 256; ++i) console.Execute("echo " + std::to_string(i));
    const auto& history = console.GetHistory();
    ASSERT_EQ(history.size(), 256u);
    EXPECT_EQ(history.front(), "echo 1");
    EXPECT_EQ(history.back(), "echo 256");

    console.Execute("  echo padded  ");
    EXPECT_EQ(history.back(), "  echo padded  ");  // as passed in
    console.Execute("nosuch");
    EXPECT_EQ(history.back(), "nosuch");  // unknown lines are still recorded

    // Dispatch runs the line without recording it, so the last entry stays the same.
    console.Dispatch("echo dispatched");
    EXPECT_EQ(history.back(), "nosuch");
    EXPECT_EQ(history.size(), 256u);
}

TEST_F(ConsoleSystemTest, HelpListsEveryCommandWithItsHelpText) {
    const std::string help = console.Dispatch("help");
    EXPECT_TRUE(help.starts_with("Available commands:\n"));
    // The escaped bytes are a long dash in UTF-8. Matching from one line feed to the next pins the
    // whole line, not just a part of it.
    EXPECT_THAT(help, ::testing::HasSubstr("\n  quit \xE2\x80\x94 Exit the application\n"));
    EXPECT_THAT(help, ::testing::HasSubstr("\n  set \xE2\x80\x94 Set a CVar value (set <name> <value>)\n"));
    const size_t lines = static_cast<size_t>(std::count(help.begin(), help.end(), '\n'));
    // One line for each command plus the heading.
    EXPECT_EQ(lines, console.GetCommandNames().size() + 1);
}

TEST_F(ConsoleSystemTest, ListCvarsShowsEveryVariable) {
    ConsoleVariableFloat volume("contest.volume", 0.25f, "");
    ConsoleVariableBool flag("contest.flag", true, "");
    const std::string list = console.Dispatch("list_cvars");
    EXPECT_THAT(list, ::testing::HasSubstr("  contest.volume = 0.25\n"));
    EXPECT_THAT(list, ::testing::HasSubstr("  contest.flag = true\n"));
    const size_t lines = static_cast<size_t>(std::count(list.begin(), list.end(), '\n'));
    // No heading here, so lines and variables match one to one.
    EXPECT_EQ(lines, CVarRegistry::Instance().Entries().size());
}

TEST_F(ConsoleSystemTest, RegistrationReplacesAndCommandsShadowVariables) {
    CapturedLog log;
    // Takes the name of a built-in. The handler gets only the words after the command, so stat.fps
    // a b counts 2.
    console.RegisterCommand("stat.fps", "mine", [](const std::vector<std::string>& args) {
        return "fps " + std::to_string(args.size());
    });
    EXPECT_EQ(console.Dispatch("stat.fps a b"), "fps 2");
    const auto names = console.GetCommandNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "stat.fps"), 1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_THAT(console.Dispatch("help"), ::testing::HasSubstr("  stat.fps \xE2\x80\x94 mine\n"));

    ConsoleVariableInt shadowed("contest.shadow", 1, "");
    console.RegisterCommand("contest.shadow", "a command", [](const std::vector<std::string>&) {
        return std::string("command wins");
    });
    EXPECT_TRUE(console.HasCommand("contest.shadow"));
    // The command gets the 5 and the variable of the same name keeps its 1. Once the command is
    // removed, the same line sets the variable.
    EXPECT_EQ(console.Dispatch("contest.shadow 5"), "command wins");
    EXPECT_EQ(shadowed.Get(), 1);
    console.UnregisterCommand("contest.shadow");
    console.UnregisterCommand("contest.shadow");  // already gone: nothing happens
    EXPECT_FALSE(console.HasCommand("contest.shadow"));
    EXPECT_EQ(console.Dispatch("contest.shadow 5"), "contest.shadow = 5");

    // Registering the built-ins again puts the original back and reports the count.
    console.RegisterBuiltinCommands();
    EXPECT_EQ(console.Dispatch("stat.fps"), "FPS display toggled (use View > Show FPS in editor)");
    ASSERT_FALSE(log.Lines().empty());
    // Looks at the very last log line, so the stat.fps call after the registration must not log
    // anything itself.
    EXPECT_EQ(log.Lines().back().message,
              "Built-in console commands registered (" + std::to_string(console.GetCommandNames().size()) + ")");
}

TEST_F(ConsoleSystemTest, HandlerMayUnregisterItself) {
    // The handler removes itself and then still reads its arguments. The console therefore has to
    // keep both the callable and the words alive until the call returns, even though the command
    // is already gone from its list.
    console.RegisterCommand("contest.once", "", [this](const std::vector<std::string>& args) {
        console.UnregisterCommand("contest.once");
        return "ran with " + (args.empty() ? std::string("nothing") : args[0]);
    });
    EXPECT_EQ(console.Dispatch("contest.once x"), "ran with x");
    EXPECT_FALSE(console.HasCommand("contest.once"));
    EXPECT_EQ(console.Dispatch("contest.once"), "Unknown command: contest.once");
}

TEST_F(ConsoleSystemTest, CompletionsAreSortedAndKeepDuplicates) {
    EXPECT_THAT(console.GetCompletions("stat."), ::testing::ElementsAre("stat.fps", "stat.memory", "stat.physics"));
    EXPECT_TRUE(console.GetCompletions("zzz.none").empty());
    // Matching is case-sensitive, as it is for running a command.
    EXPECT_TRUE(console.GetCompletions("Stat.").empty());

    // Declared as b before a, so that the sorted result cannot come from the order of
    // registration.
    ConsoleVariableInt b("contest.b", 0, "");
    ConsoleVariableInt a("contest.a", 0, "");
    // Now contest.b is a command and a variable at once, and each gives a completion of its own.
    console.RegisterCommand("contest.b", "", [](const std::vector<std::string>&) { return std::string(); });
    EXPECT_THAT(console.GetCompletions("contest."), ::testing::ElementsAre("contest.a", "contest.b", "contest.b"));
    console.UnregisterCommand("contest.b");

    // An empty prefix matches everything, so the count is the plain sum of commands and variables
    // with shared names counted twice.
    const size_t all = console.GetCommandNames().size() + CVarRegistry::Instance().Entries().size();
    EXPECT_EQ(console.GetCompletions("").size(), all);
}

TEST_F(ConsoleSystemTest, StatMemoryReportsTheFrameAllocator) {
    FrameAllocator& frame = FrameAllocator::Instance();
    // The allocator is shared, so it is shut down first to reach the uninitialized state whatever
    // ran before.
    frame.Shutdown();
    EXPECT_EQ(console.Dispatch("stat.memory"), "Frame allocator not initialized");

    frame.Initialize(16u * 1024u * 1024u);
    // 4 MiB out of 16 MiB, which the reply shows as 4096.0 of 16384 KB and 25.0%.
    ASSERT_NE(frame.Allocate(4u * 1024u * 1024u, 16), nullptr);
    EXPECT_EQ(console.Dispatch("stat.memory"), "Frame Allocator: 4096.0 / 16384 KB (25.0%)");
    // Reset brings the used amount back to zero but keeps the capacity, unlike Shutdown.
    frame.Reset();
    EXPECT_EQ(console.Dispatch("stat.memory"), "Frame Allocator: 0.0 / 16384 KB (0.0%)");
    frame.Shutdown();
}

}  // namespace
