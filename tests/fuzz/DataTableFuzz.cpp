// Data tables: the JSON document (.zorvtable) and the CSV files of
// Data/Tables. Every row the readers keep is whole and every cell query of it
// answers.
#include <string>

#include "asset/DataTableDocument.h"
#include "asset/DataTableRegistry.h"
#include "tests/fuzz/FuzzSupport.h"

// Gives the same bytes to two independent readers, first as a JSON table and then as CSV, so input
// refused by one still reaches the other. Whatever a reader accepts is then queried cell by cell.
// The answers are dropped, since the queries only have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool ok = false;
    std::string error;
    const zorv::asset::DataTableDocument document = zorv::asset::ParseDataTableDocument(data, size, &ok, &error);
    if (ok) {
        for (const zorv::asset::DataTableRow& row : document.rows) {
            // A row must hold one cell per column: two cells under three columns is reported.
            if (row.cells.size() != document.columns.size()) zorv::fuzz::Broken("a data-table row is not whole");
            for (const zorv::asset::DataTableColumn& column : document.columns) {
                (void)document.GetCell(row.name, column.name);
                (void)document.GetNumber(row.name, column.name, 0.0f);
                (void)document.GetString(row.name, column.name);
            }
        }
    }

    zorv::asset::RuntimeDataTable table;
    // The size is passed because the input has no terminating zero and may contain zero bytes.
    if (zorv::asset::ParseCsvTable(table, std::string(reinterpret_cast<const char*>(data), size))) {
        for (const std::string& key : table.RowKeys()) {
            const zorv::asset::RuntimeDataRow* row = table.FindRow(key);
            // RowKeys and FindRow must agree, as the queries below go through this pointer.
            if (!row) zorv::fuzz::Broken("a listed data-table row is not found");
            for (const std::string& column : table.columns) {
                (void)row->GetFloat(column, 0.0f);
                (void)row->GetInt(column, 0);
                (void)row->GetBool(column, false);
                (void)row->GetString(column, "");
            }
        }
    }
    return 0;
}
