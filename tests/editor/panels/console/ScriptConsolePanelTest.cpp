// The Script Console: its history and arrows, how replies are told apart as
// errors, the editor's own Lua engine with its budget, and the bounds of what
// the pane keeps; then the window in a running editor, typed into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "editor/panels/ConsoleText.h"
#include "editor/panels/console/ScriptConsolePanel.h"
#include "scripting/ScriptEngine.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using Line = ScriptConsolePanel::OutputLine;

// A "lua" console command that answers `reply`, for as long as it lives.
struct LuaCommand {
    // An empty `reply` makes the command answer "ran " and its arguments joined by single spaces,
    // which shows how the console split the code.
    explicit LuaCommand(std::string reply) {
        core::ConsoleSystem::Instance().RegisterCommand("lua", "test", [reply](const std::vector<std::string>& args) {
            std::string joined;
            for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
            return reply.empty() ? "ran " + joined : reply;
        });
    }
    // The console system is shared by the whole process. A command left behind would answer in
    // later tests that expect the editor's engine to run the code.
    ~LuaCommand() { core::ConsoleSystem::Instance().UnregisterCommand("lua"); }
};

TEST(ScriptConsolePanel, HistoryKeepsTheLast64CommandsAndUpRecallsTheNewest) {
    ScriptConsolePanel panel;
    // One command more than the bound, so cmd1 is dropped. No host is set: commands enter the
    // history even when they cannot run.
    for (int i = 1; i <= 65; ++i) panel.Run("cmd" + std::to_string(i));
    ASSERT_EQ(panel.History().size(), 64u);
    EXPECT_EQ(panel.History().front(), "cmd2");
    EXPECT_EQ(panel.Input(), "") << "a run empties the input";
    panel.BrowseHistory(true);
    EXPECT_EQ(panel.Input(), "cmd65");
}

TEST(ScriptConsolePanel, UpStopsAtTheOldestAndDownFromTheNewestEmptiesTheInput) {
    ScriptConsolePanel panel;
    panel.BrowseHistory(true);
    EXPECT_EQ(panel.Input(), "") << "no history: nothing to recall";
    panel.Run("first");
    panel.Run("second");
    // After a run the position is past the newest entry. Two ups reach "first" and a third stays
    // there; one down gives "second", the next leaves the entries and empties the input, and
    // another changes nothing. The final up finds "second" again, so the extra presses were not
    // counted.
    const struct {
        bool up;
        const char* input;
    } steps[] = {{true, "second"}, {true, "first"}, {true, "first"}, {false, "second"}, {false, ""}, {false, ""}, {true, "second"}};
    for (const auto& step : steps) {
        panel.BrowseHistory(step.up);
        EXPECT_EQ(panel.Input(), step.input) << (step.up ? "up" : "down");
    }
}

TEST(ScriptConsolePanel, TheConsolesLuaCommandRunsTheCodeAndItsErrorReplyIsCaseSensitive) {
    const struct {
        const char* reply;
        bool isError;
    } cases[] = {{"error: boom", true}, {"Error: boom", false}, {"42", false}};
    // The command is created inside the loop, so each one is unregistered before the next takes
    // the same name.
    for (const auto& c : cases) {
        LuaCommand lua(c.reply);
        ScriptConsolePanel panel;
        const Line* reply = panel.Run("print(1)");
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->text, c.reply);
        EXPECT_EQ(reply->isError, c.isError) << c.reply;
        ASSERT_EQ(panel.Output().size(), 2u);
        EXPECT_TRUE(panel.Output()[0].isCommand);
        EXPECT_EQ(panel.Output()[0].text, "print(1)");
    }
    LuaCommand echo("");
    ScriptConsolePanel panel;
    // The console splits the code into words, so the double spaces arrive as single ones.
    EXPECT_EQ(panel.Run("x  =  1")->text, "ran x = 1") << "the console's words, the code as typed";
}

TEST(ScriptConsolePanel, WithoutTheCommandTheEditorsEngineRunsTheCodeWithinItsBudget) {
    scripting::ScriptEngine lua;
    ASSERT_TRUE(lua.Initialize());
    ScriptConsolePanel panel;
    panel.SetScriptHost(&lua);
    // The cases share one engine and depend on their order: x stays 20 from the first, so x * 2 +
    // 2 gives 42. The endless loop must be stopped by the budget and not hang the test, and x + 1
    // giving 21 afterwards shows that the engine and its globals survive the stop. Code without a
    // value answers "ok".
    const struct {
        const char* code;
        const char* replyPart;
        bool isError;
    } cases[] = {
        {"x = 20", "ok", false},
        {"x * 2 + 2", "42", false},
        {"error('bad thing')", "bad thing", true},
        {"while true do end", "script stopped", true},
        {"x + 1", "21", false},
    };
    for (const auto& c : cases) {
        const Line* reply = panel.Run(c.code);
        ASSERT_NE(reply, nullptr) << c.code;
        EXPECT_NE(reply->text.find(c.replyPart), std::string::npos) << c.code << " -> " << reply->text;
        EXPECT_EQ(reply->isError, c.isError) << c.code;
    }
}

TEST(ScriptConsolePanel, WithoutAWorkingHostTheReplyIsAnError) {
    // Never initialised, so the panel has to check the engine's state and not just the pointer.
    scripting::ScriptEngine idle;
    for (scripting::ScriptEngine* host : {static_cast<scripting::ScriptEngine*>(nullptr), &idle}) {
        ScriptConsolePanel panel;
        panel.SetScriptHost(host);
        const Line* reply = panel.Run("1");
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->text, "(scripting is not available)");
        EXPECT_TRUE(reply->isError);
    }
    ScriptConsolePanel panel;
    // Null means that nothing was run. A failed run, in contrast, returns its error line.
    EXPECT_EQ(panel.Run(""), nullptr);
    EXPECT_TRUE(panel.Output().empty()) << "an empty input does nothing";
    EXPECT_TRUE(panel.History().empty());
}

TEST(ScriptConsolePanel, ClearEmptiesTheOutputAndUpStillRecalls) {
    ScriptConsolePanel panel;
    panel.Run("kept");
    // Clear leaves the history alone here, unlike the Python Console, where it empties that too.
    panel.Clear();
    EXPECT_TRUE(panel.Output().empty());
    panel.BrowseHistory(true);
    EXPECT_EQ(panel.Input(), "kept");
}

TEST(ScriptConsolePanel, ThePaneKeepsItsNewestLinesAndCutsLongReplies) {
    scripting::ScriptEngine lua;
    ASSERT_TRUE(lua.Initialize());
    ScriptConsolePanel panel;
    panel.SetScriptHost(&lua);
    // Each run adds its echo and its reply, 1200 lines in all. With the first 100 runs dropped,
    // 100 is in front, and the reply to 599 is last.
    for (int i = 0; i < 600; ++i) panel.Run(std::to_string(i));
    ASSERT_EQ(panel.Output().size(), ScriptConsolePanel::kMaxOutputLines);
    EXPECT_EQ(panel.Output().front().text, "100");
    EXPECT_EQ(panel.Output().back().text, "599");
    const Line* reply = panel.Run("string.rep('x', 100000)");
    ASSERT_NE(reply, nullptr);
    // The 16 spare bytes leave room for the note, which is added after the cut and takes 10.
    EXPECT_LE(reply->text.size(), kConsoleEntryBytes + 16);
    EXPECT_TRUE(reply->text.ends_with("... (cut)"));
}

TEST(ConsoleText, BoundsBytesAtACharacterBoundaryAndRows) {
    // Each accented letter takes two bytes. With one "a" in front, the letters start at odd
    // offsets, so a cut at the byte limit would split one; the whole letter is dropped and one
    // byte less is kept.
    std::string accents;
    for (int i = 0; i < 10000; ++i) accents += "\xC3\xA9";
    std::string rows;
    // Only 1200 bytes, so it is the row limit that cuts. Each row is four bytes with its newline,
    // and the newline after the last kept row goes too, hence the minus one.
    for (int i = 0; i < 300; ++i) rows += "row\n";
    const struct {
        std::string text;
        size_t keptBytes;  // before the note; the whole text when nothing is cut
        bool cut;
    } cases[] = {
        {"short\nreply", 11, false},
        {std::string(kConsoleEntryBytes, 'a'), kConsoleEntryBytes, false},
        {std::string(kConsoleEntryBytes + 1, 'a'), kConsoleEntryBytes, true},
        {"a" + accents, kConsoleEntryBytes - 1, true},
        {rows, 4 * kConsoleEntryRows - 1, true},
    };
    for (const auto& c : cases) {
        const std::string bounded = BoundConsoleText(c.text);
        EXPECT_EQ(bounded.ends_with(" ... (cut)"), c.cut) << c.text.size();
        // Takes the note off again, so that only text from the input is counted and compared.
        const size_t kept = c.cut ? bounded.size() - std::string(" ... (cut)").size() : bounded.size();
        EXPECT_EQ(kept, c.keptBytes) << c.text.size();
        EXPECT_EQ(bounded.compare(0, kept, c.text, 0, kept), 0);
    }
}

// The window in the editor: the editor's own engine answers, Enter in the
// focused field runs what was typed and Up brings it back.
class ScriptConsoleWindow : public frames::EditorFrames {};

TEST_F(ScriptConsoleWindow, RunsTypedLuaInTheEditorsEngineAndRecallsIt) {
    ASSERT_NE(app->Scripting().Lua(), nullptr);
    EXPECT_TRUE(app->Scripting().Lua()->IsInitialized());
    ASSERT_TRUE(app->ShowPanel("Script Console", "Details"));
    Step();
    EXPECT_EQ(frames::Console("editor.lua 6 * 7"), "42");
    EXPECT_EQ(frames::Console("editor.lua error('no')"), "(error) no")
        << "no \"lua\" command here: the editor's engine ran it";
    Step();  // the run asked for the field's focus
    // Text and Enter go into separate frames, so the field already holds the code when Enter runs
    // it.
    next.text = "2 + 3";
    Step();
    Key(ui::GuiKey::Enter);
    Step();
    auto* panel = app->Registry().FindPanelAs<ScriptConsolePanel>("Script Console");
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(panel->Output().size(), 2u);
    // Counted from the end, because the two console commands above may have left lines of their
    // own: a run appends its echo, then its reply.
    EXPECT_EQ(panel->Output()[panel->Output().size() - 2].text, "2 + 3");
    EXPECT_EQ(panel->Output().back().text, "5");
    // Another frame, so that the drawn texts include the finished run. The "> " is put in front
    // while drawing and is not stored.
    Step();
    bool shown = false;
    for (const ui::TextCmd* t : Texts()) shown = shown || t->text == "> 2 + 3";
    EXPECT_TRUE(shown) << "the pane draws the command";
    Key(ui::GuiKey::Up);
    Step();
    EXPECT_EQ(panel->Input(), "2 + 3");
}

}  // namespace
}  // namespace zorv::editor
