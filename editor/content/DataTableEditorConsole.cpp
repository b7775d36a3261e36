// DataTableEditor: "editor.datatable", which opens, edits, saves and exports
// the table as the screen's buttons do.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "editor/content/DataTableEditor.h"

namespace zorv::editor {

// Each editing verb calls the same member as its button, so edits made here are marked unsaved the
// same way. args[0] is the verb itself, which is why the counts below start at one. The handlers
// capture `this`, so the commands must not outlive the editor.
std::vector<EditorConsoleCommand> DataTableEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Any size a row or column count could have; a sign or a word is refused.
    auto index = [](const std::string& text, size_t& out) {
        char* end = nullptr;
        // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
        // refuse a good number.
        errno = 0;
        const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        // strtoull would wrap "-1" to a huge value and read empty text as 0, so both are refused
        // by hand. The `*end` test refuses trailing characters, as in "12x".
        if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE) return false;
        out = static_cast<size_t>(v);
        return true;
    };
    auto addColumn = [this](const Call& call) -> std::string {
        if (call.args.size() < 3) return call.usage;
        // The match is exact, case included, and the position found is the type's value: "Float"
        // is entry 2, the same as DataTableColumnType::Float.
        const auto* type = std::find(std::begin(kDataTableTypeNames), std::end(kDataTableTypeNames), call.args[1]);
        if (type == std::end(kDataTableTypeNames)) return call.usage;
        return AddColumn(call.Rest(2), static_cast<uint8_t>(type - std::begin(kDataTableTypeNames))) ? "column added" : "not added";
    };
    auto deleteColumn = [this, index](const Call& call) -> std::string {
        size_t a = 0;
        // Text that is no number gets the usage line; a number past the last column gets "no such
        // column" from the document's refusal.
        if (call.args.size() != 2 || !index(call.args[1], a)) return call.usage;
        return DeleteColumn(a) ? "column deleted" : "no such column";
    };
    auto addRow = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return call.usage;
        return AddRow(call.Rest()) ? "row added" : "not added";
    };
    auto set = [this, index](const Call& call) -> std::string {
        size_t a = 0, b = 0;
        // The value may be left out: "set 0 1" has three words, and SetCell decides what to do
        // with the empty remainder.
        if (call.args.size() < 3 || !index(call.args[1], a) || !index(call.args[2], b)) return call.usage;
        return SetCell(a, b, call.Rest(3)) ? "cell set" : "not set";
    };
    auto exportCsv = [this](const Call& call) -> std::string {
        // With no path the verb asks through the dialog, as the button does.
        if (call.args.size() == 1) return ExportWithDialog() ? "exported" : "not exported";
        return ExportCsv(call.Rest()) ? "exported " + call.Rest() : "not exported";
    };
    return {VerbCommand({"editor.datatable",
                         "Edit the data table as the Data Table Editor's buttons do: "
                         "editor.datatable open|addcol|delcol|addrow|set|save|export|close.",
                         "the data table editor is not open",
                         {OpenVerb("(new)"),
                          {"addcol", "<String|Int|Float|Bool> <name>", addColumn},
                          {"delcol", "<i>", deleteColumn},
                          {"addrow", "<name>", addRow},
                          {"set", "<row> <column> <value>", set},
                          SaveVerb(),
                          {"export", "[path]", exportCsv},
                          CloseVerb()},
                         {"open", "save", "export"}})};
}

}  // namespace zorv::editor
