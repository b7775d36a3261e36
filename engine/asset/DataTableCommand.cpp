/*
 * Answers console lines that inspect the runtime tables held by DataTableRegistry.
 * RegisterDataTableCommand builds one verb table and hands it to the console; its handlers ask the
 * registry when they run, so a table loaded after registration shows up as well. The handlers only
 * read, and a wrong name or too few words gives a reply that says so.
 */
#include "asset/DataTableCommand.h"

#include <cstdio>

#include "asset/DataTableRegistry.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"

namespace zorv::asset {

namespace {

core::ConsoleVerbTable DataTableWords() {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "datatable";
    // A bare line, and a word it does not know, list the tables.
    table.bare = [](const Call&) -> std::string {
        const DataTableRegistry& registry = DataTableRegistry::Get();
        const std::vector<std::string> names = registry.TableNames();
        if (names.empty()) return "no data tables registered";
        std::string reply = "data tables:\n";
        // Find cannot give null here, since the names were just taken from the same map.
        for (const std::string& name : names)
            reply += "  " + name + ": " + std::to_string(registry.Find(name)->rows.size()) + " rows\n";
        return reply;
    };
    // This copies the handler, so bare has to be assigned first.
    table.unknownReply = table.bare;
    table.verbs = {
        {"dump", "<name>",
         [](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // args[0] is the verb itself, so a line with a table name has two entries.
             if (args.size() < 2) return "usage: datatable dump <name>";
             const RuntimeDataTable* found = DataTableRegistry::Get().Find(args[1]);
             if (!found) return "no such table: " + args[1];
             std::string reply = "table '" + args[1] + "' columns:";
             for (const std::string& column : found->columns) reply += " " + column;
             reply += "\nrows:";
             // Row keys come in hash map order, which is not fixed, unlike the sorted table names.
             for (const std::string& key : found->RowKeys()) reply += " " + key;
             return reply;
         }},
        {"get", "<name> <row> <col>",
         [](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() < 4) return "usage: datatable get <name> <row> <col>";
             const RuntimeDataTable* found = DataTableRegistry::Get().Find(args[1]);
             if (!found) return "no such table: " + args[1];
             const RuntimeDataRow* row = found->FindRow(args[2]);
             if (!row) return "no such row: " + args[2];
             const std::string prefix = args[1] + "[" + args[2] + "]." + args[3] + " = ";
             // GetString answers only for text cells, so an empty result means a number, a bool,
             // an empty text or a missing column. Those print through all three typed getters:
             // float 15.0 gives "15 (i=0, b=0)", int 7 gives "7 (i=7, b=0)", true gives "0 (i=0,
             // b=1)" and a missing column "0 (i=0, b=0)".
             const std::string text = row->GetString(args[3], "");
             if (!text.empty()) return prefix + text;
             char value[64];
             std::snprintf(value, sizeof(value), "%g (i=%d, b=%d)", static_cast<double>(row->GetFloat(args[3], 0.0f)),
                           row->GetInt(args[3], 0), row->GetBool(args[3], false) ? 1 : 0);
             return prefix + value;
         }},
    };
    return table;
}

}  // namespace

void RegisterDataTableCommand() {
    core::RegisterConsoleVerbs(core::ConsoleSystem::Instance(), DataTableWords(), "Inspect runtime data tables, listed by a bare line");
}

}  // namespace zorv::asset
