#pragma once
// A console command as a table of its first words: each word with what follows
// it on the usage line and its handler. The usage and help lines are made from
// the table, a bare line and a word it does not know get the usage line (or the
// table's own bare word and unknown reply), so every console word, the engine's
// and the editor's, is read the one way.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::core {

class ConsoleSystem;

// The words from `from` on, one space between each.
std::string JoinWords(const std::vector<std::string>& words, std::size_t from = 0);

// One call of a word: the line's words (the word itself first) and the command's usage line.
struct ConsoleVerbCall {
    const std::vector<std::string>& args;
    const std::string& usage;
    // The words from `from` on, joined again (a path or a name typed with blanks).
    std::string Rest(std::size_t from = 1) const { return JoinWords(args, from); }
    // The line from the `from`th word on as it was typed, quotes kept: text or code.
    std::string Typed(std::size_t from = 1) const;
};

// How the usage line lists the words.
enum class VerbUsageStyle {
    Spaced,     // "usage: cmd a <x> | b | c"
    Bracketed,  // "usage: cmd [a <x>|b|c]"
    Joined,     // "usage: cmd a <x>|b|c"
};

template <class Call>
struct VerbRow {
    std::string name;
    std::string usage;  // what follows the name on the usage line ("[path]"); empty for nothing
    // Empty for a row that only adds a second form of an earlier word to the usage line.
    std::function<std::string(const Call&)> run;
    bool withoutDocument = false;  // runs while no document is open (open does)
    // False for a word an earlier row names on the usage line ("add|remove <kind>").
    bool listed = true;
    // The word may be left out (the table's bare word): "[status]" on the usage line.
    bool optional = false;
};

template <class Call>
struct VerbTable {
    std::string command;  // "editor.physmat"
    std::string help;
    std::string notOpen;  // the reply to a word while no document is open
    std::vector<VerbRow<Call>> verbs;  // in the usage line's order
    // The editor's: the words after which the rest of the line names a file (EditorConsoleCommand::pathVerbs).
    std::vector<std::string> pathVerbs = {"open", "save"};
    // The word a bare line runs; empty: a bare line gets the usage line.
    std::string bareWord;
    // The reply to a word the table does not know; empty: the usage line.
    std::string unknown;
    // When set, makes that reply instead, for a reply that depends on the
    // state; a word's own handler may answer a line in the wrong form with it too.
    std::function<std::string(const Call&)> unknownReply;
    // Asked before anything else, a bare line too: a non-empty reply (a window
    // with no world or nothing to work on) is given instead of the line's.
    std::function<std::string(const Call&)> guard;
    // When set, a bare line's own reply (a window's open), ahead of the not-open text.
    std::function<std::string(const Call&)> bare;
    VerbUsageStyle style = VerbUsageStyle::Spaced;
};

// "usage: <command> <word> <usage> | <word> ..." in the table's order and style.
template <class Call>
std::string VerbUsage(const VerbTable<Call>& table) {
    const bool bracketed = table.style == VerbUsageStyle::Bracketed;
    const bool joined = bracketed || table.style == VerbUsageStyle::Joined;
    std::string usage = "usage: " + table.command + " " + (bracketed ? "[" : "");
    bool first = true;
    for (const VerbRow<Call>& verb : table.verbs) {
        if (!verb.listed) continue;
        const std::string word = verb.optional ? "[" + verb.name + "]" : verb.name;
        usage += (first ? "" : joined ? "|" : " | ") + word + (verb.usage.empty() ? "" : " " + verb.usage);
        first = false;
    }
    return usage + (bracketed ? "]" : "");
}

// "<title>: <command> <word> <usage> | ... ." for the command's help line;
// `wordsOnly` lists each word once, without what follows it.
template <class Call>
std::string VerbHelp(std::string_view title, const VerbTable<Call>& table, bool wordsOnly = false) {
    if (!wordsOnly) return std::string(title) + ": " + VerbUsage(table).substr(std::string_view("usage: ").size()) + ".";
    std::string help = std::string(title) + ": " + table.command;
    std::vector<std::string_view> listed;
    for (const VerbRow<Call>& verb : table.verbs) {
        if (std::find(listed.begin(), listed.end(), verb.name) != listed.end()) continue;  // a second form
        help += (listed.empty() ? " " : " | ") + verb.name;
        listed.push_back(verb.name);
    }
    return help + ".";
}

// The one dispatch of every table: `makeCall` makes the call of the line's words;
// `hasDocument` false answers every word but those that need none with the not-open text.
template <class Call, class MakeCall>
std::string DispatchVerbs(const VerbTable<Call>& words, const std::string& usage, const std::vector<std::string>& typed,
                          bool hasDocument, const MakeCall& makeCall) {
    if (words.guard) {
        std::string refused = words.guard(makeCall(typed));
        if (!refused.empty()) return refused;
    }
    if (typed.empty() && words.bare) return words.bare(makeCall(typed));
    if (typed.empty() && words.bareWord.empty()) return usage;
    const std::vector<std::string> bare{words.bareWord};
    const std::vector<std::string>& args = typed.empty() ? bare : typed;
    const auto verb = std::find_if(words.verbs.begin(), words.verbs.end(),
                                   [&args](const VerbRow<Call>& v) { return v.run && v.name == args[0]; });
    const bool found = verb != words.verbs.end();
    if ((!found || !verb->withoutDocument) && !hasDocument) return words.notOpen;
    const Call call = makeCall(args);
    if (!found) return words.unknownReply ? words.unknownReply(call) : words.unknown.empty() ? usage : words.unknown;
    return verb->run(call);
}

using ConsoleVerb = VerbRow<ConsoleVerbCall>;
using ConsoleVerbTable = VerbTable<ConsoleVerbCall>;

// The reply of a table whose words need nothing but the line, as its console command gives it.
std::string RunConsoleVerbs(const ConsoleVerbTable& table, const std::vector<std::string>& args, bool hasDocument = true);
// A command whose first word is a value or the word "off": `off` answers
// that word, `value` a bare line and any other word.
std::string RunValueOrOff(const std::vector<std::string>& args, const std::function<std::string()>& off,
                          const std::function<std::string()>& value);
// A command whose first word turns a thing on (one of `onWords`) or, a bare
// line or any other word, off.
std::string RunOnOrOff(const std::vector<std::string>& args, const std::vector<std::string>& onWords,
                       const std::function<std::string(bool)>& set);
// Registers the table's command with the console; the help line is the
// table's own, or made from `title` and the table when it has none.
void RegisterConsoleVerbs(ConsoleSystem& console, ConsoleVerbTable table, std::string_view title = {});

}  // namespace zorv::core
