/*
 * Runs a console line's words against a table of verbs. RunConsoleVerbs makes the usage line and
 * leaves the choice of row to DispatchVerbs; RunValueOrOff and RunOnOrOff build a small table for
 * each call and go the same way.
 */
#include "core/ConsoleVerbs.h"

#include <memory>
#include <utility>

#include "core/ConsoleSystem.h"

namespace zorv::core {

std::string ConsoleVerbCall::Typed(std::size_t from) const {
    // Only while the line runs as these words (not a bare line's stand-in word).
    if (from >= args.size()) return {};
    return ConsoleSystem::Instance().TypedAfter(from);
}

std::string JoinWords(const std::vector<std::string>& words, std::size_t from) {
    std::string text;
    // {"open", "my", "file"} from 1 gives "my file"; a `from` past the end gives an empty text.
    for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

std::string RunConsoleVerbs(const ConsoleVerbTable& table, const std::vector<std::string>& args, bool hasDocument) {
    const std::string usage = VerbUsage(table);
    // The call holds references to the words and to the local `usage`, so a handler must not keep
    // it after returning.
    return DispatchVerbs(table, usage, args, hasDocument,
                         [&usage](const std::vector<std::string>& words) { return ConsoleVerbCall{words, usage}; });
}

std::string RunValueOrOff(const std::vector<std::string>& args, const std::function<std::string()>& off,
                          const std::function<std::string()>& value) {
    ConsoleVerbTable table;
    table.verbs = {{"off", "", [&off](const ConsoleVerbCall&) { return off(); }}};
    // One handler serves both cases: an empty line and "0.5" each run `value`, which gets no words
    // and must know them from its caller.
    table.bare = table.unknownReply = [&value](const ConsoleVerbCall&) { return value(); };
    return RunConsoleVerbs(table, args);
}

std::string RunOnOrOff(const std::vector<std::string>& args, const std::vector<std::string>& onWords,
                       const std::function<std::string(bool)>& set) {
    ConsoleVerbTable table;
    // With onWords {"on", "1"}, "1" matches a row and calls set(true), while "0" matches none and
    // calls set(false).
    for (const std::string& word : onWords) table.verbs.push_back({word, "", [&set](const ConsoleVerbCall&) { return set(true); }});
    table.bare = table.unknownReply = [&set](const ConsoleVerbCall&) { return set(false); };
    return RunConsoleVerbs(table, args);
}

void RegisterConsoleVerbs(ConsoleSystem& console, ConsoleVerbTable table, std::string_view title) {
    if (table.help.empty()) table.help = VerbHelp(title, table);
    // Name and help are copied out before the table is moved into the shared pointer below.
    const std::string name = table.command;
    const std::string help = table.help;
    // Shared by the copies of the handler the console makes.
    auto words = std::make_shared<const ConsoleVerbTable>(std::move(table));
    console.RegisterCommand(name, help, [words](const std::vector<std::string>& args) { return RunConsoleVerbs(*words, args); });
}

}  // namespace zorv::core
