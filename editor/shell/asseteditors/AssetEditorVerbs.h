#pragma once
// A console command as a table of its words (core/ConsoleVerbs.h), the asset
// editors' and the dock windows' alike: the command answers a bare line and a
// word it does not know with the usage line the table makes (or the table's own
// bare word and unknown reply, fixed or made for the call), and, while no
// document is open, any word but those that need none with the editor's own
// not-open text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConsoleVerbs.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class EditorContext;

using core::ConsoleVerb;
using core::ConsoleVerbCall;
using core::ConsoleVerbTable;
using core::RunConsoleVerbs;
using core::VerbHelp;
using core::VerbRow;
using core::VerbTable;
using core::VerbUsage;
using core::VerbUsageStyle;

// A call that reaches the editor too.
struct AssetEditorVerbCall : ConsoleVerbCall {
    EditorContext& context;
};

using AssetEditorVerb = VerbRow<AssetEditorVerbCall>;
using AssetEditorVerbTable = VerbTable<AssetEditorVerbCall>;

inline std::string AssetEditorVerbUsage(const AssetEditorVerbTable& table) { return VerbUsage(table); }
inline std::string AssetEditorVerbHelp(std::string_view title, const AssetEditorVerbTable& table, bool wordsOnly = false) {
    return VerbHelp(title, table, wordsOnly);
}
// The console command that dispatches the table's words; `hasDocument` tells whether a document is open.
EditorConsoleCommand AssetEditorVerbCommand(AssetEditorVerbTable table, std::function<bool()> hasDocument);
// A dock window's command: no word needs a document, and the words after
// which the line names a file are `pathVerbs` alone; the help line is the
// table's own when it has none.
EditorConsoleCommand WindowVerbCommand(AssetEditorVerbTable table, std::string_view title = {},
                                       std::vector<std::string> pathVerbs = {});

// A table whose words need no editor's console command; the help line is the table's own when it has none.
EditorConsoleCommand ConsoleVerbCommand(ConsoleVerbTable table, std::string_view title = {},
                                        std::function<bool()> hasDocument = {});

}  // namespace zorv::editor
