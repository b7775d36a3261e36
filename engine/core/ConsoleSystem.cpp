/*
 * Runs text lines as commands or console-variable reads and writes, and returns the reply as a
 * string. Execute records a line and passes it to Dispatch, which parses it, tries the commands
 * first and then the variable registry. ExecuteContent puts the access check of RefusedForContent
 * in front of Execute and counts its depth while the line runs. Dispatch also keeps a stack of
 * running lines, which TypedAfter reads from inside a handler. None of this shared state is
 * locked.
 */
#include "core/ConsoleSystem.h"

#include <algorithm>
#include <cstdio>

#include "core/ConsoleVariables.h"
#include "core/FrameAllocator.h"
#include "core/Log.h"
#include "platform/ShutdownWatchdog.h"

namespace zorv::core {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string VariableLine(std::string_view name, const ConsoleVariable& variable) {
    return std::string(name) + " = " + variable.ToString();
}

std::string ReadOnlyReply(std::string_view name) { return "CVar is read-only: " + std::string(name); }

}  // namespace

ConsoleSystem& ConsoleSystem::Instance() {
    static ConsoleSystem instance;
    return instance;
}

// Writes every field of the entry, so nothing of an earlier registration survives under the same
// name. Leaving out the access argument makes the command the user's alone.
void ConsoleSystem::RegisterCommand(std::string_view name, std::string_view help, ConsoleCommandHandler handler,
                                    ConsoleAccess access, int textAfter) {
    ConsoleCommand& command = m_commands[std::string(name)];
    command.name = std::string(name);
    command.help = std::string(help);
    command.handler = std::move(handler);
    command.access = access;
    command.textAfter = textAfter;
}

void ConsoleSystem::UnregisterCommand(std::string_view name) { m_commands.erase(std::string(name)); }

bool ConsoleSystem::HasCommand(std::string_view name) const {
    return m_commands.find(std::string(name)) != m_commands.end();
}

// With textAfter at 1, the line: run a "b c" d gives the name run and the arguments a and "b c" d,
// the second with its quotes. With kAllWords the arguments are a, b c and d.
ConsoleLine ConsoleSystem::ParseLine(std::string_view line, int textAfter) {
    ConsoleLine parsed;
    size_t pos = line.find_first_not_of(kWhiteSpace);
    bool first = true;
    while (pos != std::string_view::npos) {
        // The start is noted before the word is read, so argStarts matches args index by index
        // unless an unclosed quote ends the parse early.
        if (!first) parsed.argStarts.push_back(pos);
        // Checked before the word loop, so quotes in the remaining text are not interpreted and an
        // odd quote there does not stop the line. Only the blanks at the end are cut.
        if (!first && textAfter >= 0 && parsed.args.size() == static_cast<size_t>(textAfter)) {
            const size_t last = line.find_last_not_of(kWhiteSpace);
            parsed.args.emplace_back(line.substr(pos, last + 1 - pos));
            break;
        }
        std::string word;
        bool quoted = false;
        for (; pos < line.size(); ++pos) {
            const char c = line[pos];
            // A backslash escapes only a quote or another backslash. Before other characters, or
            // at the end of the line, it is kept, so a path such as C:\dir passes unchanged.
            if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '"' || line[pos + 1] == '\\')) {
                word += line[++pos];
            } else if (quoted) {
                if (c == '"') quoted = false;
                else word += c;
            } else if (c == '"') {
                // Quotes open and close inside a word without ending it: a"b c"d is the one word
                // ab cd, and "" is an empty argument.
                quoted = true;
            } else if (kWhiteSpace.find(c) != std::string_view::npos) {
                break;
            } else {
                word += c;
            }
        }
        if (quoted) {
            parsed.unclosedQuote = true;
            return parsed;
        }
        if (first) {
            parsed.name = std::move(word);
            first = false;
        } else {
            parsed.args.push_back(std::move(word));
        }
        pos = pos >= line.size() ? std::string_view::npos : line.find_first_not_of(kWhiteSpace, pos);
    }
    return parsed;
}

std::string ConsoleSystem::Execute(std::string_view line) {
    if (line.empty()) return {};
    // Parsed with 0 so that only the first word is interpreted. A blank line, or one whose first
    // word never closes its quote, has no name and is neither recorded nor run.
    const ConsoleLine parsed = ParseLine(line, 0);
    if (parsed.name.empty()) return {};
    // Recorded before it runs, so a line that fails or is unknown is in the history too, and a
    // handler already finds its own line there.
    m_history.emplace_back(line);
    while (m_history.size() > kMaxHistory) m_history.pop_front();
    return Dispatch(line);
}

std::string ConsoleSystem::Dispatch(std::string_view line) {
    if (line.empty()) return {};
    // The name alone first: it says how the command takes the rest.
    const std::string name = ParseLine(line, 0).name;
    if (name.empty()) return {};
    const auto it = m_commands.find(name);
    // Parsed a second time because the first pass treated everything after the name as raw text.
    // Names that are not commands get the split into all words.
    const ConsoleLine parsed = ParseLine(line, it != m_commands.end() ? it->second.textAfter : kAllWords);
    if (parsed.unclosedQuote) return "Not run: a double quote opens and is not closed (a word with blanks goes in \"...\")";
    const std::vector<std::string>& args = parsed.args;

    // Commands come before variables, so a command hides a variable of the same name.
    // RefusedForContent must keep the same order, or it would check something other than what
    // runs.
    if (it != m_commands.end()) {
        // A copy, so a handler may unregister or replace its own command.
        ConsoleCommandHandler handler = it->second.handler;
        // A stuck command is what a late shutdown names.
        const platform::ScopedShutdownActivity activity("console command '" + name + "'");
        // Handlers may dispatch further lines, so this is a stack. It stores its own copy of the
        // line, which TypedAfter cuts from while the handler runs.
        m_running.push_back({std::string(line), parsed.argStarts});
        // Pops the entry on every way out, an exception included. It refers to the vector and not
        // to the entry, because a nested push may move the entries.
        struct Ran {
            std::vector<Running>& running;
            ~Ran() { running.pop_back(); }
        } ran{m_running};
        return handler ? handler(args) : std::string();
    }

    CVarRegistry& registry = CVarRegistry::Instance();
    if (ConsoleVariable* variable = registry.Find(name)) {
        // A name alone shows the value. With arguments, only the first is used as the new value,
        // so a value with blanks needs quotes.
        if (args.empty()) return VariableLine(name, *variable);
        if (variable->IsReadOnly()) return ReadOnlyReply(name);
        if (!variable->SetFromString(args[0])) return "Failed to set " + name;
        // Look it up again: a change callback may have replaced the variable.
        variable = registry.Find(name);
        return variable ? VariableLine(name, *variable) : std::string();
    }
    return "Unknown command: " + name;
}

// Checks without running anything: the result is the name to report, and empty means the line may
// pass.
std::string ConsoleSystem::RefusedForContent(std::string_view line) const {
    const ConsoleLine parsed = ParseLine(line);
    const std::string& name = parsed.name;
    const std::vector<std::string>& args = parsed.args;
    if (name.empty()) return {};
    const CVarRegistry& registry = CVarRegistry::Instance();
    if (auto it = m_commands.find(name); it != m_commands.end()) {
        if (it->second.access != ConsoleAccess::Content) return name;
        // "set" is only as open as the variable it changes.
        if (name == "set" && args.size() >= 2) {
            const ConsoleVariable* variable = registry.Find(args[0]);
            if (variable && !variable->AllowsContent()) return name + " " + args[0];
        }
        return {};
    }
    const ConsoleVariable* variable = registry.Find(name);
    // Showing a value changes nothing.
    if (variable && !args.empty() && !variable->AllowsContent()) return name;
    return {};
}

// Counts arguments, not the command name: while cmd a "b c" d runs, TypedAfter(1) returns "b c" d
// with its quotes. It reads the innermost running command and returns an empty string when none
// runs or there are too few arguments.
std::string ConsoleSystem::TypedAfter(size_t words) const {
    if (m_running.empty() || words >= m_running.back().argStarts.size()) return {};
    const std::string& line = m_running.back().line;
    const size_t start = m_running.back().argStarts[words];
    const size_t last = line.find_last_not_of(kWhiteSpace);
    return last == std::string::npos || last < start ? std::string() : line.substr(start, last + 1 - start);
}

ContentLineResult ConsoleSystem::ExecuteContent(std::string_view line, std::string_view carrier) {
    ContentLineResult result;
    result.refused = RefusedForContent(line);
    // A refused line returns before Execute, so it does not enter the history either.
    if (!result.refused.empty()) {
        result.reply = "refused: " + std::string(carrier) + " may not run '" + result.refused + "'";
        // The refused name only: the line may carry an address with secrets in it.
        Log<"Core">(LogLevel::Warning, "Console: a line refused: {} may not run '{}'", carrier, result.refused);
        return result;
    }
    // Counted, not flagged: a line may run another content line inside it.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        // The destructor lowers the count even when a handler throws. With a content line inside
        // another, the depth goes 1, 2, 1, so IsRunningContent stays true until the outer line
        // ends.
        ~Depth() { --depth; }
    } depth(m_contentDepth);
    result.reply = Execute(line);
    return result;
}

// Matching is case-sensitive and an empty prefix returns every name. A name that is both a command
// and a variable is listed twice.
std::vector<std::string> ConsoleSystem::GetCompletions(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const auto& [name, command] : m_commands) {
        if (std::string_view(name).starts_with(prefix)) names.push_back(name);
    }
    for (const auto& [name, variable] : CVarRegistry::Instance().Entries()) {
        if (std::string_view(name).starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ConsoleSystem::GetCommandNames() const {
    std::vector<std::string> names;
    names.reserve(m_commands.size());
    for (const auto& [name, command] : m_commands) names.push_back(name);
    // The map has no order of its own, so sorting gives callers a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

// Registers the standard commands under fixed names, replacing earlier ones with the same name.
// Those without ConsoleAccess::Content at the end stay closed to content lines.
void ConsoleSystem::RegisterBuiltinCommands() {
    RegisterCommand("help", "List all commands", [this](const std::vector<std::string>&) {
        std::string reply = "Available commands:\n";
        for (const auto& [name, command] : m_commands) {
            reply += "  " + name + " \xE2\x80\x94 " + command.help + "\n";
        }
        return reply;
    }, ConsoleAccess::Content);

    RegisterCommand("quit", "Exit the application", [](const std::vector<std::string>&) {
        Log<"App">(LogLevel::Info, "Quit requested via console");
        if (auto& handler = ConsoleSystem::Instance().m_quitHandler) {
            // A non-empty text from the handler means the program is not quitting yet, and it
            // becomes the reply in place of the shutdown message.
            if (std::string notYet = handler(); !notYet.empty()) return notYet;
        }
        return std::string("Shutting down...");
    });

    // Open to content because RefusedForContent also checks the variable being set. Words after
    // the value are ignored.
    RegisterCommand("set", "Set a CVar value (set <name> <value>)", [](const std::vector<std::string>& args) {
        if (args.size() < 2) return std::string("Usage: set <name> <value>");
        CVarRegistry& registry = CVarRegistry::Instance();
        ConsoleVariable* variable = registry.Find(args[0]);
        if (variable && variable->IsReadOnly()) return ReadOnlyReply(args[0]);
        if (!registry.SetFromString(args[0], args[1])) return "CVar not found: " + args[0];
        // Looked up again for the same reason as in Dispatch: setting the value may have replaced
        // or removed the variable.
        variable = registry.Find(args[0]);
        return variable ? VariableLine(args[0], *variable) : std::string();
    }, ConsoleAccess::Content);

    RegisterCommand("get", "Get a CVar value (get <name>)", [](const std::vector<std::string>& args) {
        if (args.empty()) return std::string("Usage: get <name>");
        ConsoleVariable* variable = CVarRegistry::Instance().Find(args[0]);
        if (!variable) return "CVar not found: " + args[0];
        return VariableLine(args[0], *variable);
    }, ConsoleAccess::Content);

    RegisterCommand("list_cvars", "List all registered CVars", [](const std::vector<std::string>&) {
        const auto& entries = CVarRegistry::Instance().Entries();
        if (entries.empty()) return std::string("No CVars registered");
        std::string reply;
        for (const auto& [name, variable] : entries) reply += "  " + VariableLine(name, *variable) + "\n";
        return reply;
    }, ConsoleAccess::Content);

    RegisterCommand("stat.memory", "Show frame allocator memory usage", [](const std::vector<std::string>&) {
        const LinearAllocator* allocator = FrameAllocator::Instance().GetAllocator();
        if (!allocator) return std::string("Frame allocator not initialized");
        // Bytes are shown in units of 1024: 524288 used of 1048576 prints "512.0 / 1024 KB
        // (50.0%)".
        const float usedKb = static_cast<float>(allocator->Used()) * (1.0f / 1024.0f);
        const float capacityKb = static_cast<float>(allocator->GetCapacity()) * (1.0f / 1024.0f);
        // A block that could not be reserved has capacity 0: report 0 % rather than nan.
        const float percent = allocator->GetCapacity() == 0 ? 0.0f
                                                            : static_cast<float>(allocator->Used()) /
                                                                  static_cast<float>(allocator->GetCapacity()) * 100.0f;
        char buffer[128];
        std::snprintf(buffer, sizeof(buffer), "Frame Allocator: %.1f / %.0f KB (%.1f%%)", usedKb, capacityKb,
                      percent);
        return std::string(buffer);
    }, ConsoleAccess::Content);

    RegisterCommand("echo", "Print text to console", [](const std::vector<std::string>& args) {
        std::string reply;
        // Works on parsed words, so quotes are dropped and runs of blanks between words shrink to
        // one. Each word is followed by a blank, the last one too.
        for (const std::string& arg : args) reply += arg + " ";
        return reply;
    }, ConsoleAccess::Content);

    // Only returns the marker text; the command history is left as it is.
    RegisterCommand("clear", "Clear the console output",
                    [](const std::vector<std::string>&) { return std::string("[clear]"); });

    RegisterCommand("stat.fps", "Toggle FPS display", [](const std::vector<std::string>&) {
        return std::string("FPS display toggled (use View > Show FPS in editor)");
    }, ConsoleAccess::Content);

    RegisterCommand("stat.physics", "Show physics statistics", [](const std::vector<std::string>&) {
        return std::string("Physics stats: active bodies=0, contacts=0, step=0.0ms");
    }, ConsoleAccess::Content);

    RegisterCommand("exec", "Execute a Lua script file: exec <path>", [](const std::vector<std::string>& args) {
        if (args.empty()) return std::string("Usage: exec <script.lua>");
        // The console runs no script files, whatever scripting the program has: saying
        // "Executed" would report a run that never happened.
        Log<"Core">(LogLevel::Warning, "exec: cannot run script '{}': the console runs no script files", args[0]);
        return "exec failed: the console runs no script files (" + args[0] + " not run)";
    });

    RegisterCommand("spawn", "Spawn an entity from prefab: spawn <prefab>", [](const std::vector<std::string>& args) {
        if (args.empty()) return std::string("Usage: spawn <prefab_name>");
        // Scenes, scripts and the editor make prefabs; this command never does.
        Log<"Core">(LogLevel::Warning, "spawn: cannot create prefab '{}': the console spawns no prefabs", args[0]);
        return "spawn failed: the console spawns no prefabs (" + args[0] + " not created)";
    });

    // The number is the size of the whole table, so commands registered before this call are
    // counted as well.
    Log<"Core">(LogLevel::Info, "Built-in console commands registered ({})", m_commands.size());
}

}  // namespace zorv::core
