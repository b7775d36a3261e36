#pragma once
// The developer console: named commands and console-variable lines. A line is
// words split at white space, where a double-quoted part keeps its blanks
// ("a b.png" is one word, its quotes dropped; \" and \\ are a quote and a
// backslash); the first word names a command or a console variable.
// A command that takes code or free text gets, after its leading words, the
// rest of the line as it was typed, quotes and all.
// The reply text is the console's only output. Main thread only.
// Lines that content carries (a project's start-up commands, a script's
// zorv.exec, a widget's buttons) run through ExecuteContent, which runs only
// the commands and variables their owners register for content.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::core {

using ConsoleCommandHandler = std::function<std::string(const std::vector<std::string>& args)>;

// What became of a line content carried.
struct ContentLineResult {
    std::string refused;  // what the list refused (see RefusedForContent); empty when the line ran
    std::string reply;    // the console's reply, or the refusal
};

// Who may run a command. Content, which a download or a mod brings, may run
// settings, display commands, reports and saving the game; never what changes
// a consent, deletes the user's data, sends data away, opens a device, runs
// code or opens another project. A command is the user's alone unless its
// owner registers it for content, so one added later is refused to content.
enum class ConsoleAccess : uint8_t { UserOnly, Content };

// The words a command reads as words; kAllWords, or this many before the
// rest of the line arrives as one argument, as typed.
inline constexpr int kAllWords = -1;

struct ConsoleCommand {
    std::string name;
    std::string help;
    ConsoleCommandHandler handler;
    ConsoleAccess access = ConsoleAccess::UserOnly;
    int textAfter = kAllWords;
};

// One console line taken apart.
struct ConsoleLine {
    std::string name;
    std::vector<std::string> args;
    std::vector<size_t> argStarts;  // where each argument starts in the line
    bool unclosedQuote = false;  // a double quote opened and not closed: the line runs nothing
};

class ConsoleSystem {
public:
    static constexpr size_t kMaxHistory = 256;

    static ConsoleSystem& Instance();

    // A later registration under the same name replaces the earlier one, its access too.
    void RegisterCommand(std::string_view name, std::string_view help, ConsoleCommandHandler handler,
                         ConsoleAccess access = ConsoleAccess::UserOnly, int textAfter = kAllWords);
    void UnregisterCommand(std::string_view name);
    bool HasCommand(std::string_view name) const;

    // Records a non-empty line in the history, then dispatches it.
    std::string Execute(std::string_view line);
    // Runs a line without recording it.
    std::string Dispatch(std::string_view line);
    // Empty when content may run the line; otherwise what it may not run: the
    // command, the variable, or "set" and the variable. A name nothing is
    // registered under runs nothing and passes.
    std::string RefusedForContent(std::string_view line) const;
    // The one way a line that content carries runs, whatever brought it: what
    // RefusedForContent names runs nothing, and the reply says that
    // `carrier` ("a project's start-up commands") may not run it, with one
    // warning. A line that passes runs as Execute runs it.
    ContentLineResult ExecuteContent(std::string_view line, std::string_view carrier);
    // True while a line from ExecuteContent runs: a command that content may
    // run only in part (saving over a slot) asks.
    bool IsRunningContent() const { return m_contentDepth > 0; }

    // Command and console-variable names beginning with the prefix, sorted.
    std::vector<std::string> GetCompletions(std::string_view prefix) const;
    std::vector<std::string> GetCommandNames() const;

    void RegisterBuiltinCommands();

    // Called by "quit". The application installs its quit request here,
    // since the console sits below it: empty when it quits, else the reply
    // saying why not yet (it asks about unsaved work first).
    void SetQuitHandler(std::function<std::string()> handler) { m_quitHandler = std::move(handler); }

    const std::deque<std::string>& GetHistory() const { return m_history; }
    // While a command runs: its line after the first `words` arguments, as
    // typed (quotes kept), for a word of a command that takes free text.
    std::string TypedAfter(size_t words) const;

    // Splits a line into its first word and the following words; with
    // `textAfter` at 0 or more, that many words and then the rest as typed.
    static ConsoleLine ParseLine(std::string_view line, int textAfter = kAllWords);

private:
    ConsoleSystem() = default;
    ConsoleSystem(const ConsoleSystem&) = delete;
    ConsoleSystem& operator=(const ConsoleSystem&) = delete;

    std::unordered_map<std::string, ConsoleCommand> m_commands;
    std::deque<std::string> m_history;
    std::function<std::string()> m_quitHandler;
    struct Running {
        std::string line;
        std::vector<size_t> argStarts;
    };
    std::vector<Running> m_running;  // the lines being dispatched, innermost last
    int m_contentDepth = 0;
};

}  // namespace zorv::core
