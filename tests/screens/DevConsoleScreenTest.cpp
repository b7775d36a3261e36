/*
 * Drives a developer console through its public calls and through simulated key presses, and
 * checks its output lines, input text, history and draw commands. Each test starts on an entered
 * console with one input look already taken. Run submits a line directly and returns what it added
 * to the output, while Press goes through HandleInput to exercise keys. Commands and variables
 * live in registries outside the console, so tests use names of their own and the fixture removes
 * the one command it may have registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVariables.h"
#include "platform/Input.h"
#include "screens/DevConsoleScreen.h"
#include "tests/core/CapturedLog.h"

namespace zorv::screens {
namespace {

using platform::KeyCode;

class DevConsoleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        console.OnEnter();
        console.HandleInput(input);  // the frame that opened it: keys held then are not presses
    }
    // Runs for each test, including those that never register devtest.reply. The command has to go
    // because ConsoleSystem is a shared instance and would carry it into later tests.
    void TearDown() override {
        if (console.state == kScreenActive) console.OnExit();
        core::ConsoleSystem::Instance().UnregisterCommand("devtest.reply");
    }
    // Output added since the welcome line(s).
    std::vector<std::string> Run(const std::string& line) {
        const size_t before = console.GetOutputLines().size();
        console.SetInputText(line);
        console.Submit();
        const auto& out = console.GetOutputLines();
        // The start is capped at the current size because a command can shrink the output: after
        // "clear" the old count would point past the end. Once the log is full at 512 lines,
        // before equals the size and the result is empty, so Run's return value is useful only
        // below that limit.
        return {out.begin() + static_cast<std::ptrdiff_t>(std::min(before, out.size())), out.end()};
    }
    // Two looks are needed: the first sees the key go down, the second sees it up. Without the
    // second, another Press of the same key would look like one long hold and do nothing.
    void Press(KeyCode key) {
        input.SetKeyDown(key, true);
        console.HandleInput(input);
        input.SetKeyDown(key, false);
        console.HandleInput(input);
    }

    // Declared before the console, so it is destroyed after it and also captures what the console
    // logs on exit.
    test::CapturedLog log;
    platform::Input input;
    DevConsoleScreen console;
};

TEST_F(DevConsoleScreenTest, OwnCommandsAnswerAsDocumented) {
    EXPECT_EQ(Run("help").size(), 12u);
    // One space separates the word from its argument and the rest is kept: the second space
    // follows the two-space indent, giving three before "hi".
    EXPECT_EQ(Run("echo  hi"), (std::vector<std::string>{"> echo  hi", "   hi"}));
    EXPECT_EQ(Run("find zz.nothing"), (std::vector<std::string>{"> find zz.nothing", "  No CVars matching 'zz.nothing'"}));
    // A blank line is not dropped. It is echoed, answered and stored in the history, which matters
    // for the number checked below.
    EXPECT_EQ(Run("   "), (std::vector<std::string>{">    ", "Invalid command:    "}));
    EXPECT_EQ(Run("nosuchword 1"), (std::vector<std::string>{"> nosuchword 1", "Unknown CVar: nosuchword"}));
    const std::vector<std::string> version = Run("version");
    ASSERT_EQ(version.size(), 2u);
    EXPECT_EQ(version[1].rfind("  ZorvEngine v", 0), 0u) << version[1];
    const std::vector<std::string> history = Run("history");
    // Six lines were submitted before this one, the blank and the unknown ones included, and the
    // command is recorded before it lists, so it shows itself as entry 7.
    EXPECT_EQ(history.back(), "  7: history");
    Run("clear");
    EXPECT_TRUE(console.GetOutputLines().empty()) << "clear takes its own echo too";
}

TEST_F(DevConsoleScreenTest, VariablesArePrintedSetAndRefused) {
    // Constructing the variable is enough for the console to find it by name.
    core::ConsoleVariableInt variable("devtest.count", 3, "test");
    EXPECT_EQ(Run("devtest.count").back(), "  devtest.count = 3");
    EXPECT_EQ(Run("devtest.count   7").back(), "  devtest.count = 7");
    EXPECT_EQ(variable.Get(), 7);
    // A value that does not parse is reported and leaves the variable at 7.
    EXPECT_EQ(Run("devtest.count abc").back(), "  Failed to set devtest.count to 'abc'");
    EXPECT_EQ(variable.Get(), 7);
}

TEST_F(DevConsoleScreenTest, OtherWordsGoToTheConsoleSystem) {
    core::ConsoleSystem::Instance().RegisterCommand("devtest.reply", "",
                                                   [](const std::vector<std::string>& args) {
                                                       // An empty reply is shown as "(ok)"; a reply with
                                                       // line breaks becomes one indented output line per
                                                       // part.
                                                       return args.empty() ? std::string() : std::string("a\nb");
                                                   });
    EXPECT_EQ(Run("devtest.reply"), (std::vector<std::string>{"> devtest.reply", "  (ok)"}));
    EXPECT_EQ(Run("devtest.reply x"), (std::vector<std::string>{"> devtest.reply x", "  a", "  b"}));
}

TEST_F(DevConsoleScreenTest, OutputAndHistoryKeepTheNewestLinesAndSurviveReentry) {
    for (int i = 0; i < 600; ++i) console.AddLine("line " + std::to_string(i));
    ASSERT_EQ(console.GetOutputLines().size(), 512u);
    EXPECT_EQ(console.GetOutputLines().front(), "line 88");
    for (int i = 0; i < 70; ++i) Run("echo " + std::to_string(i) + "x");
    ASSERT_EQ(console.GetHistory().size(), 64u);
    // Seventy commands against a limit of 64 drop the first six, "echo 0x" to "echo 5x".
    EXPECT_EQ(console.GetHistory().front(), "echo 6x");
    console.Clear();
    console.OnExit();
    console.OnEnter();
    console.OnExit();
    console.OnEnter();
    EXPECT_EQ(console.GetOutputLines().size(), 2u) << "one welcome line per entry";
    EXPECT_EQ(console.GetHistory().size(), 64u);
    // SetUp entered once and this test twice more. Clear and re-entry leave the history alone.
    EXPECT_EQ(log.Count("DevConsoleScreen: entered"), 3u);
}

TEST_F(DevConsoleScreenTest, ArrowKeysWalkTheHistoryOncePerPress) {
    Run("echo a");
    Run("echo b");
    Run("echo c");
    Press(KeyCode::Up);
    EXPECT_EQ(console.GetInputText(), "echo c");
    // Held over several frames: still one step.
    input.SetKeyDown(KeyCode::Up, true);
    console.HandleInput(input);
    console.HandleInput(input);
    console.HandleInput(input);
    input.SetKeyDown(KeyCode::Up, false);
    console.HandleInput(input);
    EXPECT_EQ(console.GetInputText(), "echo b");
    Press(KeyCode::Down);
    EXPECT_EQ(console.GetInputText(), "echo c");
    Press(KeyCode::Down);
    // Stepping down past the newest entry returns to an empty input.
    EXPECT_EQ(console.GetInputText(), "");
    for (int i = 0; i < 5; ++i) Press(KeyCode::Up);
    EXPECT_EQ(console.GetInputText(), "echo a") << "the oldest line stays";
    Press(KeyCode::Enter);
    EXPECT_EQ(console.GetOutputLines().back(), "  a");
    EXPECT_EQ(console.GetInputText(), "");
}

TEST_F(DevConsoleScreenTest, TabCompletesCommandsAndVariables) {
    console.SetInputText("hist");
    Press(KeyCode::Tab);
    EXPECT_EQ(console.GetInputText(), "history");
    EXPECT_EQ(console.GetHintText(), "");
    console.SetInputText("");
    console.Complete();
    EXPECT_EQ(console.GetInputText(), "");

    std::vector<std::unique_ptr<core::ConsoleVariableInt>> variables;
    // Starting at 10 keeps the numbers at two digits, so alphabetical and numeric order agree and
    // the first match is predictable.
    for (int i = 0; i < 11; ++i) {
        variables.push_back(std::make_unique<core::ConsoleVariableInt>("zzcomp." + std::to_string(10 + i), 0, ""));
    }
    console.SetInputText("zzcomp.");
    console.Complete();
    EXPECT_EQ(console.GetInputText(), "zzcomp.10");
    // Of the eleven matches, 10 to 20, the hint names eight and marks the rest with dots, while
    // the input takes the first.
    EXPECT_EQ(console.GetHintText(),
              "zzcomp.10  zzcomp.11  zzcomp.12  zzcomp.13  zzcomp.14  zzcomp.15  zzcomp.16  zzcomp.17  ...");
}

TEST_F(DevConsoleScreenTest, TheTreeCoversTheTopHalfAndShowsTheOutput) {
    ui::UIDrawContext ctx;
    console.Draw(ctx);
    ASSERT_FALSE(ctx.commands.empty());
    ASSERT_EQ(ctx.commands.front().Kind(), ui::DrawCommandKind::FillRect);
    const ui::FillRectCmd& background = ctx.commands.front().As<ui::FillRectCmd>();
    EXPECT_FLOAT_EQ(background.rect.h, 540.0f);
    EXPECT_FLOAT_EQ(background.color.a, 0.85f);
    bool welcome = false;
    for (const ui::DrawCommand& command : ctx.commands) {
        if (command.Kind() == ui::DrawCommandKind::Text &&
            command.As<ui::TextCmd>().text.find("Developer Console initialized") != std::string::npos) {
            welcome = true;
        }
    }
    EXPECT_TRUE(welcome);
    // A long log shows its newest lines in the output row, not its oldest.
    for (int i = 0; i < 40; ++i) console.AddLine("entry " + std::to_string(i));
    ctx.Clear();
    console.Draw(ctx);
    std::string shown;
    for (const ui::DrawCommand& command : ctx.commands) {
        if (command.Kind() == ui::DrawCommandKind::Text && command.As<ui::TextCmd>().size == 14.0f &&
            command.As<ui::TextCmd>().text.find("entry") != std::string::npos) {
            shown = command.As<ui::TextCmd>().text;
        }
    }
    // The output is one text with line breaks. If it had a single line, rfind would give npos, and
    // npos + 1 wraps to 0, so the whole text is compared.
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "entry 39");
    EXPECT_EQ(shown.find("entry 0\n"), std::string::npos);
    EXPECT_EQ(console.GetOutputLines().size(), 41u) << "the log itself keeps every line";
    EXPECT_TRUE(console.HandleInput(input)) << "the console takes all input";
    EXPECT_FALSE(console.IsOpaque());
}

}  // namespace
}  // namespace zorv::screens
