/*
 * Turns typed input into commands and keeps a bounded log of their results. HandleInput edits the
 * input node and then calls Submit, Complete or NavigateHistory; Submit records the line and
 * passes it to ExecuteCommand, which tries the console's own words, then ConsoleSystem, then the
 * variable registry. Replies go through AddLine into m_outputLines, and ShowOutput copies the
 * newest ones into the output node. The node pointers are set only between OnEnter and OnExit, so
 * the methods that use them test for null, while the log and history outlive the tree.
 */
#include "screens/DevConsoleScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/BuildInfo.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVariables.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"

namespace zorv::screens {

namespace {

using core::LogLevel;
using platform::KeyCode;

// The drawn line pitch of the UI font, as a multiple of its size (a little over its 1.21).
constexpr float kLineHeightEm = 1.25f;

// Used only as completion candidates. ExecuteCommand compares against its own literals and the
// help text is a separate table, so a new command has to be added in all three places.
constexpr const char* kOwnCommands[] = {"help", "clear", "list", "find", "echo", "version", "history"};

constexpr const char* kHelpLines[] = {
    "  help                  - Show this help",
    "  clear                 - Clear the output log",
    "  list                  - List all CVars",
    "  find <prefix>         - Search CVars by prefix",
    "  echo <text>           - Print text to console",
    "  version               - Show engine version",
    "  history               - Show command history",
    "  <cvar.name>           - Print current CVar value",
    "  <cvar.name> <value>   - Set CVar to value",
    "  Tab                   - Autocomplete CVar names",
};

// Case-sensitive. The size test rejects a text shorter than the prefix, and an empty prefix
// matches everything.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The registry's map has no stable order; the console lists names sorted.
std::vector<core::ConsoleVariable*> SortedVariables() {
    std::vector<core::ConsoleVariable*> out;
    // The pointers are borrowed from the registry; only the vector belongs to the caller.
    for (const auto& [name, variable] : core::CVarRegistry::Instance().Entries()) out.push_back(variable);
    std::sort(out.begin(), out.end(), [](const core::ConsoleVariable* a, const core::ConsoleVariable* b) {
        return a->GetName() < b->GetName();
    });
    return out;
}

std::string ValueLine(const core::ConsoleVariable& variable) {
    return "  " + std::string(variable.GetName()) + " = " + variable.ToString();
}

// Narrower than std::isspace: only space and tab are skipped between a name and its value.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes the last whole UTF-8 character.
void PopCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Bytes of the form 10xxxxxx continue a character, so popping goes on until a byte of
        // another form has been removed. For C3 A9, A9 masks to 80 and the loop continues; C3
        // masks to C0 and it stops.
        if ((last & 0xC0) != 0x80) break;
    }
}

}  // namespace

// The log and the history are kept from earlier visits. Setting m_visibleLines to 0 makes the
// first Draw measure the new output row and refill it, since the fitted count is at least 1.
void DevConsoleScreen::OnEnter() {
    Screen::OnEnter();
    m_historyIndex = -1;
    m_inputPrimed = false;
    m_visibleLines = 0;
    BuildWidgetTree();
    // Comes after the tree is built because AddLine also fills the new, empty output node with the
    // retained log.
    AddLine("Developer Console initialized. Type 'help' for commands.");
    core::Log<"App">(LogLevel::Info, "DevConsoleScreen: entered");
}

void DevConsoleScreen::OnExit() {
    Screen::OnExit();
    // Cleared before the tree is released, so a late AddLine still stores its line but touches no
    // node.
    m_background = nullptr;
    m_output = nullptr;
    m_input = nullptr;
    m_hint = nullptr;
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "DevConsoleScreen: exited");
}

void DevConsoleScreen::BuildWidgetTree() {
    auto background = std::make_unique<ui::PanelWidget>("ConsoleBackground");
    background->bounds = {0.0f, 0.0f, 1920.0f, 540.0f};
    background->panelBg = {0.0f, 0.0f, 0.0f, 0.85f};
    background->panelBorder = {0.3f, 0.8f, 0.3f, 1.0f};
    background->panelBorderThickness = 2.0f;
    background->padding = {10.0f, 10.0f, 10.0f, 10.0f};
    auto* box = static_cast<ui::BoxWidget*>(background->AddChild(std::make_unique<ui::BoxWidget>(1, "ConsoleVBox")));
    box->boxSpacing = 5.0f;
    auto* output = static_cast<ui::TextWidget*>(box->AddChild(std::make_unique<ui::TextWidget>("", "ConsoleOutput")));
    output->textFontSize = 14.0f;
    output->textColor = {0.2f, 1.0f, 0.2f, 1.0f};
    auto* hint = static_cast<ui::TextWidget*>(box->AddChild(std::make_unique<ui::TextWidget>("", "CompletionHint")));
    hint->textFontSize = 12.0f;
    hint->textColor = {0.4f, 0.8f, 0.4f, 0.6f};
    auto* input = static_cast<ui::TextInputWidget*>(box->AddChild(std::make_unique<ui::TextInputWidget>("> ", "ConsoleInput")));
    // Replaces the widget's default of 256 bytes. It applies to all text set through SetText,
    // including completions and recalled history lines.
    input->textInputMaxLength = 512;
    m_background = background.get();
    m_output = output;
    m_hint = hint;
    m_input = input;
    ReplaceRoot(std::move(background));
}

void DevConsoleScreen::Draw(ui::UIDrawContext& ctx) {
    // Layout runs first because the line count below depends on the height it gives the output
    // row.
    tree.Layout(1920.0f, 1080.0f);
    if (m_output) {
        // The newest lines that fit the output row: older ones would push them off the panel.
        const float lineHeight = m_output->textFontSize * kLineHeightEm;
        // At font size 14 a line takes 17.5 units, so a row 400 high fits 22 lines. The minimum of
        // 1 keeps a row with no height from giving 0, which ShowOutput reads as not yet measured,
        // and keeps a negative number out of the cast.
        const size_t fit = static_cast<size_t>(std::max(1.0f, std::floor(m_output->bounds.h / lineHeight)));
        if (fit != m_visibleLines) {
            m_visibleLines = fit;
            ShowOutput();
        }
    }
    Screen::Draw(ctx);
}

bool DevConsoleScreen::HandleInput(const platform::Input& input) {
    const bool enter = input.IsKeyDown(KeyCode::Enter);
    const bool tab = input.IsKeyDown(KeyCode::Tab);
    const bool up = input.IsKeyDown(KeyCode::Up);
    const bool down = input.IsKeyDown(KeyCode::Down);
    const bool backspace = input.IsKeyDown(KeyCode::Backspace);
    // Copied before the member is set below, so all five keys are judged by the same state.
    const bool primed = m_inputPrimed;
    const auto pressed = [&](KeyCode key, bool now, bool atLastLook) {
        return Pressed(primed, now, atLastLook, input.WasKeyDown(key));
    };
    const bool enterPressed = pressed(KeyCode::Enter, enter, m_prevEnter);
    const bool tabPressed = pressed(KeyCode::Tab, tab, m_prevTab);
    const bool upPressed = pressed(KeyCode::Up, up, m_prevUp);
    const bool downPressed = pressed(KeyCode::Down, down, m_prevDown);
    const bool backspacePressed = pressed(KeyCode::Backspace, backspace, m_prevBackspace);
    // Updated on every call, even when the function returns early below, so a key that went down
    // during such a frame is not taken for a new press later.
    m_prevEnter = enter, m_prevTab = tab, m_prevUp = up, m_prevDown = down, m_prevBackspace = backspace;
    m_inputPrimed = true;

    if (m_input && !input.IsBlocked()) {
        // The toggle key's own character is not typed.
        std::string typed = input.GetTextInput();
        typed.erase(std::remove(typed.begin(), typed.end(), '`'), typed.end());
        // Typed text is added before Enter is handled, so characters arriving in the same frame
        // are part of the submitted line.
        if (!typed.empty()) m_input->SetText(m_input->textInputValue + typed);
        if (backspacePressed && !m_input->textInputValue.empty()) {
            std::string text = m_input->textInputValue;
            PopCharacter(text);
            m_input->SetText(std::move(text));
        }
    }
    // While the toggle key is down, Enter, Tab and the arrows do nothing; a press of them in that
    // time is dropped, not delayed.
    if (input.IsKeyDown(KeyCode::Grave)) return true;
    // At most one of these acts per frame, with Enter first.
    if (enterPressed) {
        Submit();
    } else if (tabPressed) {
        Complete();
    } else if (upPressed) {
        NavigateHistory(-1);
    } else if (downPressed) {
        NavigateHistory(+1);
    }
    return true;
}

void DevConsoleScreen::AddLine(std::string line) {
    m_outputLines.push_back(std::move(line));
    // Drops the oldest lines. With a limit of 512, the 513th line pushes out the first.
    if (m_outputLines.size() > kMaxOutputLines) {
        m_outputLines.erase(m_outputLines.begin(),
                            m_outputLines.begin() + static_cast<std::ptrdiff_t>(m_outputLines.size() - kMaxOutputLines));
    }
    ShowOutput();
}

void DevConsoleScreen::ShowOutput() {
    if (!m_output) return;
    // With 30 stored lines and 22 visible, this starts at index 8 and shows 8 to 29. If the row
    // has not been measured, or all lines fit, it starts at 0.
    const size_t first =
        m_visibleLines > 0 && m_outputLines.size() > m_visibleLines ? m_outputLines.size() - m_visibleLines : 0;
    std::string text;
    for (size_t i = first; i < m_outputLines.size(); ++i) {
        if (i > first) text += '\n';
        text += m_outputLines[i];
    }
    m_output->text = std::move(text);
}

void DevConsoleScreen::Clear() {
    m_outputLines.clear();
    if (m_output) m_output->text.clear();
}

void DevConsoleScreen::SetHint(std::string text) {
    if (m_hint) m_hint->text = std::move(text);
}

void DevConsoleScreen::SetInputText(std::string text) {
    if (m_input) m_input->SetText(std::move(text));
}

std::string DevConsoleScreen::GetInputText() const { return m_input ? m_input->textInputValue : std::string(); }
std::string DevConsoleScreen::GetHintText() const { return m_hint ? m_hint->text : std::string(); }

// Records the line before running it, so failed commands and repeats enter the history too.
// Completion and history browsing are reset first, as the command may change the screen.
void DevConsoleScreen::Submit() {
    if (!m_input) return;
    // A copy, because the input node may be gone by the time the command returns.
    const std::string line = m_input->textInputValue;
    if (line.empty()) return;
    m_history.push_back(line);
    if (m_history.size() > kMaxHistory) m_history.erase(m_history.begin());
    m_historyIndex = -1;
    m_completions.clear();
    m_completionIndex = -1;
    m_completionPrefix.clear();
    SetHint({});
    ExecuteCommand(line);
    // The command may have closed the console.
    if (m_input) m_input->SetText({});
}

// The console's own words are compared with the whole line, so "help" matches but "help x" or "
// help" goes on to the command and variable lookup. Since they are tested first, they win over a
// registered command or variable of the same name.
void DevConsoleScreen::ExecuteCommand(const std::string& line) {
    if (line.empty()) return;
    AddLine("> " + line);
    if (line == "help") {
        AddLine("Commands:");
        for (const char* help : kHelpLines) AddLine(help);
        return;
    }
    if (line == "clear") {
        // Also removes the echoed "> clear" line that was added above.
        Clear();
        return;
    }
    if (line == "version") {
        AddLine(std::string("  ZorvEngine v") + core::BuildInfo::GetVersion() + " (" +
                core::BuildInfo::GetConfiguration() + ")");
        return;
    }
    if (line == "history") {
        // Submit has already stored the current line, so a typed "history" lists itself last; the
        // empty case arises only when ExecuteCommand is called directly.
        if (m_history.empty()) AddLine("  (No command history)");
        for (size_t i = 0; i < m_history.size(); ++i) AddLine("  " + std::to_string(i + 1) + ": " + m_history[i]);
        return;
    }
    // At least six characters means something follows the blank: "echo hi" prints "hi", while
    // "echo " alone falls through to the lookup below.
    if (line.size() >= 6 && StartsWith(line, "echo ")) {
        AddLine("  " + line.substr(5));
        return;
    }
    if (line.size() >= 6 && StartsWith(line, "find ")) {
        // Everything after the first blank belongs to the prefix, further blanks included.
        const std::string prefix = line.substr(5);
        bool any = false;
        for (const core::ConsoleVariable* variable : SortedVariables()) {
            if (!StartsWith(std::string(variable->GetName()), prefix)) continue;
            AddLine(ValueLine(*variable));
            any = true;
        }
        if (!any) AddLine("  No CVars matching '" + prefix + "'");
        return;
    }
    if (line == "list") {
        const std::vector<core::ConsoleVariable*> variables = SortedVariables();
        if (variables.empty()) AddLine("  (No CVars registered)");
        for (const core::ConsoleVariable* variable : variables) AddLine(ValueLine(*variable));
        return;
    }

    // Splits the line into a first word and the rest. For "a.b  90", end is 3 and restStart is 5,
    // giving "a.b" and "90". Blanks at the end of the line stay in the rest.
    size_t start = 0;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
    size_t end = start;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    const std::string command = line.substr(start, end - start);
    size_t restStart = end;
    while (restStart < line.size() && IsBlank(line[restStart])) ++restStart;
    const std::string rest = line.substr(restStart);
    // Reached when the line holds nothing but whitespace.
    if (command.empty()) {
        AddLine("Invalid command: " + line);
        return;
    }
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    if (console.HasCommand(command)) {
        // The command system gets the whole line, not the split parts, so it reads the arguments
        // itself.
        const std::string reply = console.Execute(line);
        if (reply.empty()) {
            AddLine("  (ok)");
            return;
        }
        size_t from = 0;
        // Adds one log line per line of the reply. The bound includes the size itself, so a reply
        // ending in a newline gives a last, blank line; substr at that position is valid and
        // returns nothing.
        while (from <= reply.size()) {
            const size_t nl = reply.find('\n', from);
            AddLine("  " + reply.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
        return;
    }
    // Reached only if no command has this name, so a command hides a variable with the same name.
    if (core::ConsoleVariable* variable = core::CVarRegistry::Instance().Find(command)) {
        if (rest.empty()) {
            AddLine(ValueLine(*variable));
        } else if (variable->SetFromString(rest)) {
            // Formats the variable again after the set, so the log shows the value it now holds,
            // not the text that was typed.
            AddLine(ValueLine(*variable));
        } else {
            AddLine("  Failed to set " + command + " to '" + rest + "'");
        }
        return;
    }
    AddLine("Unknown CVar: " + command);
}

void DevConsoleScreen::Complete() {
    // Empty input would match every candidate, so it is not completed.
    if (!m_input || m_input->textInputValue.empty()) return;
    const std::string text = m_input->textInputValue;
    if (text != m_completionPrefix || m_completions.empty()) {
        m_completionPrefix = text;
        m_completions.clear();
        m_completionIndex = -1;
        // Own commands come first, then the variables in sorted order.
        for (const char* word : kOwnCommands) {
            if (StartsWith(word, text)) m_completions.emplace_back(word);
        }
        for (const core::ConsoleVariable* variable : SortedVariables()) {
            std::string name(variable->GetName());
            if (StartsWith(name, text)) m_completions.push_back(std::move(name));
        }
        // Without a match the typed text is left as it is and only the hint is cleared.
        if (m_completions.empty()) {
            SetHint({});
            return;
        }
    }
    // A newly built list has index -1, so this step lands on its first entry.
    m_completionIndex = (m_completionIndex + 1) % static_cast<int32_t>(m_completions.size());
    m_input->SetText(m_completions[static_cast<size_t>(m_completionIndex)]);
    if (m_completions.size() < 2) {
        SetHint({});
        return;
    }
    std::string hint;
    // The hint names at most eight candidates; with nine or more, an ellipsis follows them.
    for (size_t i = 0; i < m_completions.size() && i < 8; ++i) {
        if (i > 0) hint += "  ";
        hint += m_completions[i];
    }
    if (m_completions.size() >= 9) hint += "  ...";
    SetHint(std::move(hint));
}

// An index of -1 means no entry is being browsed. With three entries, going older visits 2, 1, 0
// and stays at 0; going newer from 0 visits 1 and 2, then returns to -1 and empties the input.
void DevConsoleScreen::NavigateHistory(int32_t direction) {
    if (m_history.empty() || !m_input) return;
    const int32_t n = static_cast<int32_t>(m_history.size());
    if (direction < 0) {
        if (m_historyIndex == -1) {
            m_historyIndex = n - 1;
        } else if (m_historyIndex > 0) {
            --m_historyIndex;
        }
    } else {
        // Going newer while not browsing leaves the typed text alone.
        if (m_historyIndex == -1) return;
        if (++m_historyIndex >= n) {
            m_historyIndex = -1;
            m_input->SetText({});
        }
    }
    if (m_historyIndex >= 0 && m_historyIndex < n) m_input->SetText(m_history[static_cast<size_t>(m_historyIndex)]);
}

}  // namespace zorv::screens
