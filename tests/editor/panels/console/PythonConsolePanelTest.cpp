// The Python Console: what one run logs and in which order, the bounds of its
// log and history, the notices without an interpreter, and Clear; then the
// window in a running editor bound to the program's interpreter, or inert.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/panels/console/PythonConsolePanel.h"
#include "scripting/python/PythonInterpreter.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using scripting::PythonExecResult;
using Panel = PythonConsolePanel;

// Answers every run with what `answer` makes of the code.
class FakePython : public scripting::PythonInterpreter {
public:
    // Set to false, this stands for an interpreter that exists but is not running, which the panel
    // must tell apart from a null one.
    bool initialised = true;
    // May stay empty; a run then gets a default-constructed result.
    std::function<PythonExecResult(const std::string&)> answer;
    // The code of each run in call order, which shows both what reached the interpreter and that
    // nothing did.
    std::vector<std::string> ran;

    bool IsInitialized() const override { return initialised; }
    PythonExecResult ExecString(const std::string& code) override {
        ran.push_back(code);
        return answer ? answer(code) : PythonExecResult{};
    }
};

// Flattens the panel's log to pairs that compare and print easily. Kind 0 is the echo of the
// command, 1 is printed output, and 2 covers the error stream, exception text and the panel's own
// notices.
std::vector<std::pair<int, std::string>> Log(const Panel& panel) {
    std::vector<std::pair<int, std::string>> lines;
    for (const Panel::Line& line : panel.Lines()) lines.emplace_back(line.kind, line.text);
    return lines;
}

TEST(PythonConsolePanel, ARunLogsItsEchoThenOutputThenErrors) {
    using Lines = std::vector<std::pair<int, std::string>>;
    // Each result holds the success flag, the output, the error stream and the exception text, in
    // that order. Empty texts add no line, so a failure without text leaves just the echo and
    // shows only in the return value of Execute. Texts with several rows stay one log line,
    // newlines included.
    const struct {
        const char* name;
        PythonExecResult result;
        Lines logged;  // after the echo
    } cases[] = {
        {"silent", {true, "", "", ""}, {}},
        {"prints", {true, "5\n", "", ""}, {{1, "5\n"}}},
        {"both streams", {true, "out\nmore\n", "warned", ""}, {{1, "out\nmore\n"}, {2, "warned"}}},
        {"raises", {false, "partial\n", "", "ValueError: bad\n\nAt:\n  <string>(2): <module>"},
         {{1, "partial\n"}, {2, "ValueError: bad\n\nAt:\n  <string>(2): <module>"}}},
        {"fails without text", {false, "", "", ""}, {}},
    };
    for (const auto& c : cases) {
        FakePython python;
        python.answer = [&](const std::string&) { return c.result; };
        Panel panel;
        panel.SetEngine(&python);
        EXPECT_EQ(panel.Execute("code()"), c.result.ok) << c.name;
        Lines wanted = {{0, "code()"}};
        wanted.insert(wanted.end(), c.logged.begin(), c.logged.end());
        EXPECT_EQ(Log(panel), wanted) << c.name;
        EXPECT_EQ(python.ran, std::vector<std::string>{"code()"});
    }
}

TEST(PythonConsolePanel, WithoutAWorkingInterpreterEachRunSaysSo) {
    FakePython stopped;
    stopped.initialised = false;
    // Both cases still log the echo and remember the command, so the user can recall it once an
    // interpreter is there.
    const struct {
        scripting::PythonInterpreter* engine;
        const char* notice;
    } cases[] = {{nullptr, "(no PythonEngine wired)"}, {&stopped, "(PythonEngine not initialised)"}};
    for (const auto& c : cases) {
        Panel panel;
        panel.SetEngine(c.engine);
        EXPECT_FALSE(panel.Execute("print(1)"));
        EXPECT_EQ(Log(panel), (std::vector<std::pair<int, std::string>>{{0, "print(1)"}, {2, c.notice}}));
        EXPECT_EQ(panel.History().size(), 1u);
    }
    // The panel has to ask IsInitialized before it hands over code; a stopped interpreter must not
    // see any.
    EXPECT_TRUE(stopped.ran.empty());
}

TEST(PythonConsolePanel, TheLogKeepsTheNewest256AndTheHistoryTheLast64) {
    FakePython python;
    python.answer = [](const std::string& code) { return PythonExecResult{true, code + " printed", "", ""}; };
    Panel panel;
    panel.SetEngine(&python);
    EXPECT_FALSE(panel.Execute(""));
    EXPECT_TRUE(panel.Lines().empty()) << "an empty command changes nothing";
    EXPECT_TRUE(panel.History().empty());
    // Each run adds two lines, its echo and its output, so 300 runs make 600. The newest 256 lines
    // belong to the last 128 runs, which puts the echo of run172 in front. The history has one
    // entry per run, so its last 64 start at run236.
    for (int i = 0; i < 300; ++i) panel.Execute("run" + std::to_string(i));
    ASSERT_EQ(panel.Lines().size(), Panel::kMaxLines);
    EXPECT_EQ(panel.Lines().back().text, "run299 printed");
    EXPECT_EQ(panel.Lines().front().text, "run172");
    ASSERT_EQ(panel.History().size(), Panel::kMaxHistory);
    EXPECT_EQ(panel.History().front(), "run236");
    EXPECT_EQ(panel.History().back(), "run299");

    // The line count does not bound memory when a single run prints 100000 bytes, so the text of
    // one line is cut as well and ends in a note.
    python.answer = [](const std::string&) { return PythonExecResult{true, std::string(100000, 'x'), "", ""}; };
    panel.Execute("flood()");
    EXPECT_TRUE(panel.Lines().back().text.ends_with("... (cut)"));
    EXPECT_LT(panel.Lines().back().text.size(), 20000u);
}

TEST(PythonConsolePanel, ClearEmptiesTheLogTheHistoryAndTheInput) {
    Panel panel;
    // No engine is set, yet this still leaves an echo, a notice and a history entry for Clear to
    // remove.
    panel.Execute("a");
    panel.Clear();
    EXPECT_TRUE(panel.Lines().empty());
    EXPECT_TRUE(panel.History().empty());
    EXPECT_EQ(panel.Input(), "");
}

class PythonConsoleWindow : public frames::EditorFrames {};

TEST_F(PythonConsoleWindow, RunsInTheProgramsInterpreterFoundAfterStartUp) {
    FakePython python;
    python.answer = [](const std::string& code) {
        if (code == "raise ValueError('boom')") return PythonExecResult{false, "", "", "ValueError: boom\n\nAt:\n  x"};
        return PythonExecResult{true, "42\n", "", ""};
    };
    // Handed over after the editor started: the program's interpreter starts later.
    app->Scripting().SetPythonSource([&]() -> scripting::PythonInterpreter* { return &python; });
    // Capturing starts before the first frame, so a failure warning logged during the steps below
    // would be seen.
    test::CapturedLog log;
    ASSERT_TRUE(app->ShowPanel("Python", "Details"));
    Step();
    Step();
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("PythonEngine::Initialize failed"), std::string::npos);
    // The console reply is a single row: the newline after 42 is gone, and in the next reply each
    // inner newline becomes a space. "boom", two newlines and "At:" therefore read "boom  At:",
    // and the newline before the indented x makes three spaces.
    EXPECT_EQ(frames::Console("editor.python print(6 * 7)"), "ok | 42");
    EXPECT_EQ(frames::Console("editor.python raise ValueError('boom')"), "failed | (error) ValueError: boom  At:   x");
    EXPECT_EQ(python.ran, (std::vector<std::string>{"print(6 * 7)", "raise ValueError('boom')"}));
    // Draws a frame after the runs, since Texts holds what was drawn. The ">>> " is added while
    // drawing; the stored echo is the bare code.
    Step();
    bool shown = false;
    for (const ui::TextCmd* t : Texts()) shown = shown || t->text == ">>> print(6 * 7)";
    EXPECT_TRUE(shown) << "the log draws the echo";
}

TEST_F(PythonConsoleWindow, WithoutAnInterpreterTheWindowIsInertAndSaysSoOnce) {
    test::CapturedLog log;
    // No source is set here. Two frames are stepped because the warning must appear once in total,
    // not once per frame.
    Step();
    Step();
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.message == "EditorApp: PythonEngine::Initialize failed; Python Console panel will render inert.";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(frames::Console("editor.python print(1)"), "failed | (error) (no PythonEngine wired)");
}

}  // namespace
}  // namespace zorv::editor
