#pragma once
// The developer console: named commands and console-variable lines. A line is
// words split at white space; the first names a command or a console variable.
// The reply text is the console's only output. Main thread only.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::core {

using ConsoleCommandHandler = std::function<std::string(const std::vector<std::string>& args)>;

struct ConsoleCommand {
    std::string name;
    std::string help;
    ConsoleCommandHandler handler;
};

class ConsoleSystem {
public:
    static constexpr size_t kMaxHistory = 256;

    static ConsoleSystem& Instance();

    // A later registration under the same name replaces the earlier one.
    void RegisterCommand(std::string_view name, std::string_view help, ConsoleCommandHandler handler);
    void UnregisterCommand(std::string_view name);
    bool HasCommand(std::string_view name) const;

    // Records a non-empty line in the history, then dispatches it.
    std::string Execute(std::string_view line);
    // Runs a line without recording it.
    std::string Dispatch(std::string_view line);

    // Command and console-variable names beginning with the prefix, sorted.
    std::vector<std::string> GetCompletions(std::string_view prefix) const;
    std::vector<std::string> GetCommandNames() const;

    void RegisterBuiltinCommands();

    // Called by "quit". The application installs its quit request here,
    // since the console sits below it.
    void SetQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }

    const std::deque<std::string>& GetHistory() const { return m_history; }

    // Splits a line into its first word and the following words.
    static void ParseLine(std::string_view line, std::string& name, std::vector<std::string>& args);

private:
    ConsoleSystem() = default;
    ConsoleSystem(const ConsoleSystem&) = delete;
    ConsoleSystem& operator=(const ConsoleSystem&) = delete;

    std::unordered_map<std::string, ConsoleCommand> m_commands;
    std::deque<std::string> m_history;
    std::function<void()> m_quitHandler;
};

}  // namespace zorv::core
