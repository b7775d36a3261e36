#pragma once
// A console command as a table of its words, the asset editors' and the dock
// windows' alike: each word with what follows it on the usage line and its
// handler. The command answers a bare line and a word it does not know with
// the usage line the table makes (or the table's own bare word and unknown
// reply, fixed or made for the call), and, while no document is open, any
// word but those that need none with the editor's own not-open text.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class EditorContext;

// One call of a word: the line's words (the word itself first) and the command's usage line.
struct ConsoleVerbCall {
    const std::vector<std::string>& args;
    const std::string& usage;
    // The words from `from` on, joined again (a path or a name typed with blanks).
    std::string Rest(std::size_t from = 1) const;
    // The line from the `from`th word on as it was typed, quotes kept: text or code.
    std::string Typed(std::size_t from = 1) const;
};

// A call that reaches the editor too.
struct AssetEditorVerbCall : ConsoleVerbCall {
    EditorContext& context;
};

// How the usage line lists the words.
enum class VerbUsageStyle {
    Spaced,     // "usage: cmd a <x> | b | c"
    Bracketed,  // "usage: cmd [a <x>|b|c]"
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
    // The words after which the rest of the line names a file (EditorConsoleCommand::pathVerbs).
    std::vector<std::string> pathVerbs = {"open", "save"};
    // The word a bare line runs; empty: a bare line gets the usage line.
    std::string bareWord;
    // The reply to a word the table does not know; empty: the usage line.
    std::string unknown;
    // When set, makes that reply instead, for a reply that depends on the
    // editor's state; a word's own handler may answer a line in the wrong form with it too.
    std::function<std::string(const Call&)> unknownReply;
    // Asked before anything else, a bare line too: a non-empty reply (a window
    // with no world or nothing to work on) is given instead of the line's.
    std::function<std::string(const Call&)> guard;
    // When set, a bare line's own reply (a window's open), ahead of the not-open text.
    std::function<std::string(const Call&)> bare;
    VerbUsageStyle style = VerbUsageStyle::Spaced;
};

using AssetEditorVerb = VerbRow<AssetEditorVerbCall>;
using AssetEditorVerbTable = VerbTable<AssetEditorVerbCall>;
// A table whose words need no editor (a window's own state, what the handlers hold).
using ConsoleVerb = VerbRow<ConsoleVerbCall>;
using ConsoleVerbTable = VerbTable<ConsoleVerbCall>;

// "usage: <command> <word> <usage> | <word> ..." in the table's order and style.
template <class Call>
std::string VerbUsage(const VerbTable<Call>& table);
inline std::string AssetEditorVerbUsage(const AssetEditorVerbTable& table) { return VerbUsage(table); }
// "<title>: <command> <word> <usage> | ... ." for the command's help line;
// `wordsOnly` lists each word once, without what follows it.
template <class Call>
std::string VerbHelp(std::string_view title, const VerbTable<Call>& table, bool wordsOnly = false);
inline std::string AssetEditorVerbHelp(std::string_view title, const AssetEditorVerbTable& table, bool wordsOnly = false) {
    return VerbHelp(title, table, wordsOnly);
}
// The console command that dispatches the table's words; `hasDocument` tells whether a document is open.
EditorConsoleCommand AssetEditorVerbCommand(AssetEditorVerbTable table, std::function<bool()> hasDocument);
// A dock window's command: no word needs a document and none names a file to
// open or save; the help line is the table's own when it has none.
EditorConsoleCommand WindowVerbCommand(AssetEditorVerbTable table, std::string_view title = {});

// The reply of a table whose words need no editor, as its console command gives it.
std::string RunConsoleVerbs(const ConsoleVerbTable& table, const std::vector<std::string>& args, bool hasDocument = true);
// That table's console command; the help line is the table's own when it has none.
EditorConsoleCommand ConsoleVerbCommand(ConsoleVerbTable table, std::string_view title = {},
                                        std::function<bool()> hasDocument = {});

}  // namespace zorv::editor
