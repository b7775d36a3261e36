#pragma once
// The console command "datatable": lists the runtime data tables, dumps one
// table's columns and row keys, and reads one cell.

#include <string>
#include <vector>

namespace zorv::asset {

// Registers "datatable" with the process-wide console.
void RegisterDataTableCommand();

}  // namespace zorv::asset
