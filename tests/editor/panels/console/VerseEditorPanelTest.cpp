// The Verse window: Check leaves the host alone, Reload loads and keeps
// globals, Run shows each kind of result and each failure, a runaway script
// ends at the step budget, the logs and the source stay bounded and a source
// file is read from inside the current folder only; then the window in a
// running editor, driven by its buttons and its console command.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/panels/console/VerseEditorPanel.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Bump returns the global it has just raised, so its result tells how often it has run on the same
// globals: a fourth call gives 4, and a lost global would start over at 1. The same text serves as
// the content of the source file read further down.
const char* kCounter =
    "var counter: int = 0\n"
    "Bump(): int = {\n"
    "    set counter = counter + 1\n"
    "    return counter\n"
    "}\n";

// A panel over a world of its own, natives bound as the first draw binds them.
struct Bench {
    // Both members exist by the time this body runs. The world is declared before the panel, so it
    // is also destroyed after it, and the natives bound here never outlive the world they act on.
    Bench() { panel.EnsureDefaultNatives(world); }
    // Returns what Reload returns, so a test can stop at a source that does not compile instead of
    // running functions that are not there.
    bool Load(const std::string& source) {
        panel.SetSource(source);
        return panel.Reload();
    }
    // An empty output gives an empty text, since back() on an empty container is undefined; the
    // comparison in the test then fails with a readable message.
    std::string LastOutput() const { return panel.Output().empty() ? "" : panel.Output().back().text; }
    // Comparing the whole list checks the number and order of the messages too, so one left over
    // from an earlier Check or Reload fails the test.
    std::vector<std::string> DiagnosticTexts() const {
        std::vector<std::string> texts;
        for (const auto& d : panel.Diagnostics()) texts.push_back(d.text);
        return texts;
    }
    core::World world;
    VerseEditorPanel panel;
};

TEST(VerseEditorPanel, FormatsEachKindOfValue) {
    verse::Value array = verse::Value::MakeArray({verse::Value::MakeInt(1)});
    // An empty text marks the one case checked by length. INT64_MIN is here because it has no
    // positive counterpart to negate into. A string is shown in quotes with its inner quotes left
    // unescaped, and an array shows only a question mark.
    const struct {
        verse::Value value;
        const char* text;
    } cases[] = {
        {verse::Value::MakeInt(-42), "-42"},
        {verse::Value::MakeInt(INT64_MIN), "-9223372036854775808"},
        {verse::Value::MakeFloat(2.5), "2.500000"},
        {verse::Value::MakeFloat(-1e300), ""},  // checked below: all digits, no truncation
        {verse::Value::MakeLogic(true), "true"},
        {verse::Value::MakeLogic(false), "false"},
        {verse::Value::MakeString("hi \"x\""), "\"hi \"x\"\""},
        {verse::Value::MakeVoid(), "void"},
        {array, "?"},
    };
    for (const auto& c : cases) {
        const std::string text = VerseEditorPanel::FormatValue(c.value);
        // Fixed notation gives -1e300 a sign, 301 digits and ".000000", which is 2 + 300 + 7 = 309
        // characters. Only the length is compared, because the digits after the leading ones come
        // from the nearest double and are not round zeros.
        if (*c.text) EXPECT_EQ(text, c.text);
        else EXPECT_EQ(text.size(), std::string("-1").size() + 300 + std::string(".000000").size()) << text;
    }
}

TEST(VerseEditorPanel, CheckReportsWithoutTouchingTheHostAndReloadCountsReplacements) {
    Bench b;
    b.panel.SetSource(kCounter);
    EXPECT_TRUE(b.panel.Check());
    EXPECT_EQ(b.DiagnosticTexts(), std::vector<std::string>{"Compiled OK."});
    EXPECT_TRUE(b.panel.Diagnostics()[0].info);
    EXPECT_FALSE(b.panel.Loaded()) << "Check loads nothing";
    // The number counts replacements of a loaded program, not loads: it is 0 here, still 0 after
    // the first Reload, and 1 only once a second program has taken over.
    EXPECT_EQ(b.panel.StatusText(), "reloads: 0  [unloaded]");

    ASSERT_TRUE(b.panel.Reload());
    EXPECT_EQ(b.DiagnosticTexts(), std::vector<std::string>{"Loaded OK."});
    EXPECT_EQ(b.panel.StatusText(), "reloads: 0  [loaded]");
    b.panel.Run("Bump");
    b.panel.Run("Bump");
    EXPECT_EQ(b.LastOutput(), "Bump => 2");

    // Check of a broken source, then a Reload of it: errors only, the program stays.
    b.panel.SetSource("Bump(): int = {\n    return \"text\"\n}\n");
    // This source parses but returns a string from an int function, so the refusal comes from its
    // types and not from its syntax.
    EXPECT_FALSE(b.panel.Check());
    EXPECT_FALSE(b.panel.Reload());
    // The loop below would pass on an empty list without checking anything, so at least one
    // diagnostic is required first.
    ASSERT_FALSE(b.panel.Diagnostics().empty());
    for (const auto& d : b.panel.Diagnostics()) {
        EXPECT_FALSE(d.info) << d.text;
        EXPECT_NE(d.text, "Reloaded OK.");
    }
    EXPECT_EQ(b.panel.StatusText(), "reloads: 0  [loaded]");
    // The source buffer now holds the broken text, yet Run still uses the program loaded before
    // it: the counter stood at 2 and goes to 3.
    b.panel.Run("Bump");
    EXPECT_EQ(b.LastOutput(), "Bump => 3") << "the old program and its globals are untouched";

    b.panel.SetSource(kCounter);
    // The source declares the counter with 0 again, but the value 3 from the running program wins
    // over that initial value, so the next Bump gives 4 and not 1.
    ASSERT_TRUE(b.panel.Reload());
    EXPECT_EQ(b.DiagnosticTexts(), std::vector<std::string>{"Reloaded OK."});
    EXPECT_EQ(b.panel.StatusText(), "reloads: 1  [loaded]");
    b.panel.Run("Bump");
    EXPECT_EQ(b.LastOutput(), "Bump => 4") << "globals carry over by name";
    EXPECT_TRUE(b.panel.Check());
    EXPECT_EQ(b.panel.StatusText(), "reloads: 1  [loaded]") << "a passing Check changes nothing either";
}

TEST(VerseEditorPanel, ParseErrorsNameTheirLineAndColumn) {
    Bench b;
    // The parenthesis opened on the third line is never closed, which makes this a syntax error,
    // unlike the type error in the test above.
    b.panel.SetSource("var a: int = 1\nMain(): int = {\n    return (a +\n}\n");
    EXPECT_FALSE(b.panel.Check());
    ASSERT_FALSE(b.panel.Diagnostics().empty());
    // rfind with start position 0 can only match at the very beginning, so this is a prefix test;
    // the tests below use it the same way.
    EXPECT_EQ(b.panel.Diagnostics()[0].text.rfind("[", 0), 0u) << b.panel.Diagnostics()[0].text;
    EXPECT_NE(b.panel.Diagnostics()[0].text.find(":"), std::string::npos);
    EXPECT_FALSE(b.panel.Loaded());
}

TEST(VerseEditorPanel, RunShowsResultsAndFailures) {
    Bench b;
    ASSERT_TRUE(b.Load(
        "Half(): float = {\n    return 2.5\n}\n"
        "Word(): string = {\n    return \"abc\"\n}\n"
        "Yes(): logic = {\n    return true\n}\n"
        "Nothing(): void = {\n    Print(\"said\")\n}\n"
        "Spawned(): int = {\n    SpawnEntity()\n    return EntityCount()\n}\n"
        "Forever(): int = {\n    var n: int = 0\n    loop {\n        set n = n + 1\n    }\n    return n\n}\n"))
        << (b.panel.Diagnostics().empty() ? "" : b.panel.Diagnostics()[0].text);
    // The order of the rows matters. Spawned expects 1 because it is the first to add an entity to
    // an empty world, and Forever must stay next to last, as its line is looked up by position
    // after the loop.
    const struct {
        const char* function;
        const char* output;  // the whole line, or its start for a failure
        bool ok;
    } cases[] = {
        {"Half", "Half => 2.500000", true},
        {"Word", "Word => \"abc\"", true},
        {"Yes", "Yes => true", true},
        {"Nothing", "Nothing => void", true},
        {"Spawned", "Spawned => 1", true},
        {"Forever", "Forever: ", false},
        {"Missing", "Missing: ", false},
    };
    for (const auto& c : cases) {
        b.panel.Run(c.function);
        ASSERT_FALSE(b.panel.Output().empty());
        const auto& line = b.panel.Output().back();
        EXPECT_EQ(line.ok, c.ok) << c.function << ": " << line.text;
        if (c.ok) EXPECT_EQ(line.text, c.output);
        else EXPECT_EQ(line.text.rfind(c.output, 0), 0u) << line.text;
    }
    // Missing added the last line, so the one before it belongs to Forever.
    EXPECT_NE(b.panel.Output()[b.panel.Output().size() - 2].text.find("step budget"), std::string::npos)
        << "the runaway loop ends at the machine's budget";
    EXPECT_EQ(b.world.GetEntityCount(), 1u) << "the ECS natives act on the world they were bound to";
    // Print writes its line before the result line of the function that called it, so the text is
    // searched for in the whole output and not just at the end.
    bool printed = false;
    for (const auto& line : b.panel.Output()) printed = printed || (line.ok && line.text == "said");
    EXPECT_TRUE(printed) << "Print goes to the output";

    // A panel with no program and no natives still answers Run with one failed line that names the
    // function.
    VerseEditorPanel idle;
    idle.Run("Main");
    ASSERT_EQ(idle.Output().size(), 1u);
    EXPECT_EQ(idle.Output()[0].text, "Main: no module loaded");
    EXPECT_FALSE(idle.Output()[0].ok);
}

TEST(VerseEditorPanel, TheOutputKeepsTheNewest256LinesAndClearKeepsTheDiagnostics) {
    Bench b;
    // The counter is raised before it is printed, so the lines run from 1 to 300 and the result
    // line makes 301. Keeping 256 drops the oldest 45, which leaves 46 in front.
    ASSERT_TRUE(b.Load(
        "Spam(): int = {\n    var i: int = 0\n    while (i < 300) {\n        set i = i + 1\n"
        "        Print(IntToStr(i))\n    }\n    return i\n}\n"));
    b.panel.Run("Spam");
    ASSERT_EQ(b.panel.Output().size(), VerseEditorPanel::kMaxOutputLines);
    EXPECT_EQ(b.panel.Output().front().text, "46");
    EXPECT_EQ(b.panel.Output().back().text, "Spam => 300");
    b.panel.ClearOutput();
    EXPECT_TRUE(b.panel.Output().empty());
    EXPECT_EQ(b.DiagnosticTexts(), std::vector<std::string>{"Loaded OK."});
}

TEST(VerseEditorPanel, TheSourceIsCutAtItsBufferAndAHugePrintIsBounded) {
    VerseEditorPanel panel;
    const struct {
        size_t length;
        size_t kept;
    } cases[] = {{0, 0}, {5, 5}, {16383, 16383}, {16384, 16383}, {100000, 16383}};
    for (const auto& c : cases) {
        panel.SetSource(std::string(c.length, 'x'));
        EXPECT_EQ(panel.SourceText().size(), c.kept) << c.length;
    }
    panel.SetSource("short");
    EXPECT_EQ(panel.SourceText(), "short") << "a shorter text leaves nothing of the longer one behind";

    Bench b;
    // Sixteen characters doubled sixteen times make 16 * 65536 = 1048576. The result line shows
    // that the script's own string keeps its full length, while the printed copy must come out
    // shorter.
    ASSERT_TRUE(b.Load(
        "Big(): int = {\n    var s: string = \"xxxxxxxxxxxxxxxx\"\n    var i: int = 0\n    while (i < 16) {\n"
        "        set s = s + s\n        set i = i + 1\n    }\n    Print(s)\n    return Len(s)\n}\n"));
    b.panel.Run("Big");
    ASSERT_EQ(b.panel.Output().size(), 2u);
    EXPECT_LT(b.panel.Output()[0].text.size(), 16u * 65536u) << "a printed line is kept bounded";
    EXPECT_EQ(b.LastOutput(), "Big => 1048576");
}

TEST(VerseEditorPanel, ASourceFileIsReadFromInsideTheCurrentFolderOnly) {
    test::CapturedLog captured;
    // This has to come before any file is written, because the relative paths below are meant to
    // land in the temporary folder.
    test::InTemporaryFolder here("verse");
    fs::create_directories("scripts");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the panel reads it.
    std::ofstream("scripts/counter.verse") << kCounter;
    // A file of exactly the buffer's size is refused, whereas SetSource would cut a text of that
    // length.
    std::ofstream("huge.verse") << std::string(VerseEditorPanel::kSourceBytes, ' ');
    fs::create_directories(here.Folder().parent_path() / (here.Folder().filename().string() + "_outside"));
    const fs::path outside = here.Folder().parent_path() / (here.Folder().filename().string() + "_outside");
    std::ofstream(outside / "x.verse") << "var stolen: int = 1\n";
    // The path out/x.verse looks as if it stays inside the folder and has no ".." in it; only
    // following the link shows that it leads outside.
    fs::create_symlink(outside, "out");

    VerseEditorPanel panel;
    std::string why;
    ASSERT_TRUE(panel.LoadSourceFile("scripts/counter.verse", why)) << why;
    EXPECT_EQ(panel.SourceText(), kCounter);
    EXPECT_TRUE(captured.Contains("Verse source loaded from scripts/counter.verse"));
    // In order: an absolute path, a climb through the parent, a link leading out, a folder, a
    // missing file, one that is too large, and an empty name.
    for (const std::string& refused :
         {(outside / "x.verse").string(), std::string("../") + outside.filename().string() + "/x.verse",
          std::string("out/x.verse"), std::string("scripts"), std::string("missing.verse"), std::string("huge.verse"),
          std::string("")}) {
        EXPECT_FALSE(panel.LoadSourceFile(refused, why)) << refused;
        EXPECT_FALSE(why.empty()) << refused;
        EXPECT_TRUE(captured.Contains("Failed to load verse source " + refused)) << refused;
        EXPECT_EQ(panel.SourceText(), kCounter) << "a refused file leaves the source as it was: " << refused;
    }
    // The outside folder lies beside the temporary one, not in it, so it is removed here by name.
    fs::remove_all(outside);
}

// The window in the editor: drawn as the "Verse" dock window, its buttons and
// its console command reach the same Check, Reload and Run.
class VerseWindow : public frames::EditorFrames {
protected:
    // The whole text has to match, so looking for "Loaded OK." is not satisfied by "Reloaded OK.".
    bool Drawn(const std::string& text) {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }
};

TEST_F(VerseWindow, ButtonsAndTheConsoleCommandCheckReloadAndRun) {
    auto* panel = app->Registry().FindPanelAs<VerseEditorPanel>("Verse");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(app->ShowPanel("Verse", "Details"));
    Step();
    EXPECT_TRUE(Drawn("Verse Editor"));
    EXPECT_TRUE(Drawn("reloads: 0  [unloaded]"));

    panel->SetSource("Main(): int = {\n    return EntityCount()\n}\n");
    // The button differs from calling Run directly: with nothing loaded it adds no line at all,
    // where the direct call reports that no module is loaded.
    ASSERT_TRUE(ClickText("Run"));
    EXPECT_TRUE(panel->Output().empty()) << "Run with nothing loaded does nothing";
    ASSERT_TRUE(ClickText("Check"));
    EXPECT_TRUE(Drawn("Compiled OK."));
    EXPECT_FALSE(panel->Loaded());
    ASSERT_TRUE(ClickText("Reload"));
    EXPECT_TRUE(Drawn("Loaded OK."));
    EXPECT_TRUE(Drawn("reloads: 0  [loaded]"));
    ASSERT_TRUE(ClickText("Run"));
    // The script only counts entities and adds none, so the number read after the click is the one
    // it saw.
    const std::string expected = "Main => " + std::to_string(world.GetEntityCount());
    ASSERT_FALSE(panel->Output().empty());
    EXPECT_EQ(panel->Output().back().text, expected) << "the natives are bound to the editor's world";
    Step();
    EXPECT_TRUE(Drawn(expected));

    // The rows build on each other. Main is already loaded, so the reload here is the first
    // replacement; the broken source then fails both check and reload, and status still reports 1.
    // The clear row is what leaves the output empty after the loop.
    const struct {
        const char* line;
        const char* reply;  // its start
    } commands[] = {
        {"editor.verse source Twice(): int = { return 2 * 21 }", "source set ("},
        {"editor.verse check", "Compiled OK."},
        {"editor.verse reload", "Reloaded OK. (reloads: 1  [loaded])"},
        {"editor.verse run Twice", "Twice => 42"},
        {"editor.verse run Gone", "error: Gone: "},
        {"editor.verse source Broken(): int = { return (1 + }", "source set ("},
        {"editor.verse check", "error: ["},
        {"editor.verse reload", "error: ["},
        {"editor.verse status", "reloads: 1  [loaded]"},
        {"editor.verse load ../escape.verse", "error: "},
        {"editor.verse clear", "output cleared"},
        {"editor.verse bogus", "usage: editor.verse"},
        {"editor.verse", "usage: editor.verse"},
    };
    for (const auto& c : commands) {
        const std::string reply = frames::Console(c.line);
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.line << " -> " << reply;
    }
    EXPECT_TRUE(panel->Output().empty());
    EXPECT_EQ(panel->FunctionName(), "Gone") << "a named run fills the field as typing it would";
    Step();
    // The diagnostics that must survive are the errors left by the failed reload in the table
    // above.
    ASSERT_TRUE(ClickText("Clear"));
    EXPECT_FALSE(panel->Diagnostics().empty()) << "Clear keeps the diagnostics";
}

}  // namespace
}  // namespace zorv::editor
