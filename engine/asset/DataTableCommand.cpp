#include "asset/DataTableCommand.h"

#include <cstdio>

#include "asset/DataTableRegistry.h"
#include "core/ConsoleSystem.h"

namespace zorv::asset {

std::string RunDataTableCommand(const std::vector<std::string>& args) {
    const DataTableRegistry& registry = DataTableRegistry::Get();
    const std::string word = args.empty() ? std::string() : args[0];
    if (word == "dump") {
        if (args.size() < 2) return "usage: datatable dump <name>";
        const RuntimeDataTable* table = registry.Find(args[1]);
        if (!table) return "no such table: " + args[1];
        std::string reply = "table '" + args[1] + "' columns:";
        for (const std::string& column : table->columns) reply += " " + column;
        reply += "\nrows:";
        for (const std::string& key : table->RowKeys()) reply += " " + key;
        return reply;
    }
    if (word == "get") {
        if (args.size() < 4) return "usage: datatable get <name> <row> <col>";
        const RuntimeDataTable* table = registry.Find(args[1]);
        if (!table) return "no such table: " + args[1];
        const RuntimeDataRow* row = table->FindRow(args[2]);
        if (!row) return "no such row: " + args[2];
        const std::string prefix = args[1] + "[" + args[2] + "]." + args[3] + " = ";
        const std::string text = row->GetString(args[3], "");
        if (!text.empty()) return prefix + text;
        char value[64];
        std::snprintf(value, sizeof(value), "%g (i=%d, b=%d)", static_cast<double>(row->GetFloat(args[3], 0.0f)),
                      row->GetInt(args[3], 0), row->GetBool(args[3], false) ? 1 : 0);
        return prefix + value;
    }
    const std::vector<std::string> names = registry.TableNames();
    if (names.empty()) return "no data tables registered";
    std::string reply = "data tables:\n";
    for (const std::string& name : names)
        reply += "  " + name + ": " + std::to_string(registry.Find(name)->rows.size()) + " rows\n";
    return reply;
}

void RegisterDataTableCommand() {
    core::ConsoleSystem::Instance().RegisterCommand(
        "datatable", "Inspect runtime data tables. Usage: datatable | dump <name> | get <name> <row> <col>",
        [](const std::vector<std::string>& args) { return RunDataTableCommand(args); });
}

}  // namespace zorv::asset
