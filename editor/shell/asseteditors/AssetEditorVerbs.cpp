/*
 * Turns tables of words into console commands and answers their lines. The command makers freeze
 * the table in a shared const copy and return a handler over it; the handlers end in
 * DispatchVerbs, which goes through the refusals in a fixed order before it runs a row. A call
 * holds its word list and usage line by reference, so a verb's handler must not keep the call
 * after it returns. RunConsoleVerbs gives the same replies to a caller that has a table but no
 * command.
 */
#include "editor/shell/asseteditors/AssetEditorVerbs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ConsoleSystem.h"
#include "editor/shell/console/ConsoleWords.h"

namespace zorv::editor {

std::string ConsoleVerbCall::Rest(std::size_t from) const { return JoinConsoleWords(args, from); }

std::string ConsoleVerbCall::Typed(std::size_t from) const {
    // Only while the line runs as these words (not a bare line's stand-in word).
    if (from >= args.size()) return {};
    // For a line of two words, Typed(1) asks the console for the text and Typed(2) has already
    // returned empty.
    return core::ConsoleSystem::Instance().TypedAfter(from);
}

// For command `cmd` with `open` (usage "[path]") and an optional `status`, Spaced gives "usage:
// cmd open [path] | [status]" and Bracketed "usage: cmd [open [path]|[status]]". An unlisted row
// leaves `first` alone, so it adds no separator even at the head of the table.
template <class Call>
std::string VerbUsage(const VerbTable<Call>& table) {
    const bool bracketed = table.style == VerbUsageStyle::Bracketed;
    std::string usage = "usage: " + table.command + " " + (bracketed ? "[" : "");
    bool first = true;
    for (const VerbRow<Call>& verb : table.verbs) {
        if (!verb.listed) continue;
        const std::string word = verb.optional ? "[" + verb.name + "]" : verb.name;
        usage += (first ? "" : bracketed ? "|" : " | ") + word + (verb.usage.empty() ? "" : " " + verb.usage);
        first = false;
    }
    return usage + (bracketed ? "]" : "");
}

template <class Call>
std::string VerbHelp(std::string_view title, const VerbTable<Call>& table, bool wordsOnly) {
    // VerbUsage starts every line with "usage: ", so cutting those seven characters leaves "cmd a
    // <x> | b", and title "T" makes it "T: cmd a <x> | b.".
    if (!wordsOnly) return std::string(title) + ": " + VerbUsage(table).substr(std::string_view("usage: ").size()) + ".";
    std::string help = std::string(title) + ": " + table.command;
    std::vector<std::string_view> listed;
    for (const VerbRow<Call>& verb : table.verbs) {
        // Compared by name alone: a row's own `listed` flag is not looked at, so words the usage
        // line hides still appear here.
        if (std::find(listed.begin(), listed.end(), verb.name) != listed.end()) continue;  // a second form
        help += (listed.empty() ? " " : " | ") + verb.name;
        listed.push_back(verb.name);
    }
    return help + ".";
}

// The template bodies live in this source file, so other files can link only against these
// instantiations; a table with a new call type needs its own pair.
template std::string VerbUsage(const AssetEditorVerbTable&);
template std::string VerbUsage(const ConsoleVerbTable&);
template std::string VerbHelp(std::string_view, const AssetEditorVerbTable&, bool);
template std::string VerbHelp(std::string_view, const ConsoleVerbTable&, bool);

namespace {

// The one dispatch of every table: `makeCall` makes the call of the line's words.
template <class Call, class MakeCall>
std::string DispatchVerbs(const VerbTable<Call>& words, const std::string& usage, const std::vector<std::string>& typed,
                          bool hasDocument, const MakeCall& makeCall) {
    // The guard and `bare` get the line as typed, which may have no words, so neither may read
    // args[0] unchecked.
    if (words.guard) {
        std::string refused = words.guard(makeCall(typed));
        if (!refused.empty()) return refused;
    }
    if (typed.empty() && words.bare) return words.bare(makeCall(typed));
    if (typed.empty() && words.bareWord.empty()) return usage;
    // A named local because the call made below only refers to its words; with bareWord "status"
    // an empty line runs as if "status" had been typed.
    const std::vector<std::string> bare{words.bareWord};
    const std::vector<std::string>& args = typed.empty() ? bare : typed;
    // Rows without a handler are passed over, so among rows of one name the first that has `run`
    // answers. `args` has at least one word by now.
    const auto verb = std::find_if(words.verbs.begin(), words.verbs.end(),
                                   [&args](const VerbRow<Call>& v) { return v.run && v.name == args[0]; });
    const bool found = verb != words.verbs.end();
    // Comes before the unknown-word reply: with no document open, a mistyped word gets `notOpen`
    // as well.
    if ((!found || !verb->withoutDocument) && !hasDocument) return words.notOpen;
    const Call call = makeCall(args);
    if (!found) return words.unknownReply ? words.unknownReply(call) : words.unknown.empty() ? usage : words.unknown;
    return verb->run(call);
}

}  // namespace

EditorConsoleCommand WindowVerbCommand(AssetEditorVerbTable table, std::string_view title) {
    if (table.help.empty()) table.help = AssetEditorVerbHelp(title, table);
    // Drops the table's default "open" and "save", which would otherwise mark the rest of the line
    // as a file path.
    table.pathVerbs = {};
    return AssetEditorVerbCommand(std::move(table), [] { return true; });
}

// `hasDocument` must hold a function, as it is called for every line, even before the guard; the
// usage line is built once, here.
EditorConsoleCommand AssetEditorVerbCommand(AssetEditorVerbTable table, std::function<bool()> hasDocument) {
    // Shared by the copies of the command's handler the registry makes.
    auto words = std::make_shared<const AssetEditorVerbTable>(table);
    auto usage = std::make_shared<const std::string>(AssetEditorVerbUsage(table));
    auto run = [words, usage, hasDocument = std::move(hasDocument)](EditorContext& context,
                                                                     const std::vector<std::string>& typed) -> std::string {
        return DispatchVerbs(*words, *usage, typed, hasDocument(), [&](const std::vector<std::string>& args) {
            return AssetEditorVerbCall{{args, *usage}, context};
        });
    };
    return {std::move(table.command), std::move(table.help), std::move(run), {}, std::move(table.pathVerbs)};
}

std::string RunConsoleVerbs(const ConsoleVerbTable& table, const std::vector<std::string>& args, bool hasDocument) {
    const std::string usage = VerbUsage(table);
    return DispatchVerbs(table, usage, args, hasDocument,
                         [&usage](const std::vector<std::string>& words) { return ConsoleVerbCall{words, usage}; });
}

EditorConsoleCommand ConsoleVerbCommand(ConsoleVerbTable table, std::string_view title, std::function<bool()> hasDocument) {
    if (table.help.empty()) table.help = VerbHelp(title, table);
    auto words = std::make_shared<const ConsoleVerbTable>(table);
    auto run = [words, hasDocument = std::move(hasDocument)](EditorContext&, const std::vector<std::string>& args) {
        // An empty `hasDocument` counts as a document being open, so no word is refused for want
        // of one.
        return RunConsoleVerbs(*words, args, !hasDocument || hasDocument());
    };
    return {std::move(table.command), std::move(table.help), std::move(run), {}, {}};
}

}  // namespace zorv::editor
