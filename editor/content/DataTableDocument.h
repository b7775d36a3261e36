#pragma once
// A data table editor's document: a small typed spreadsheet (".zorvtable" or
// ".datatable" JSON) of named columns and named rows, read and written as
// JSON and exported as CSV. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

enum class DataTableColumnType : uint8_t { String = 0, Int = 1, Float = 2, Bool = 3 };
// The names the window and the console show, by value.
inline constexpr const char* kDataTableTypeNames[] = {"String", "Int", "Float", "Bool"};
// "String", "Int", "Float", "Bool"; "?" for any other value. Static text.
const char* DataTableColumnTypeName(uint8_t type);

struct DataTableColumn {
    std::array<char, 48> name{};
    uint8_t type = 0;  // a DataTableColumnType; other values are kept and shown as "?"
};

// Every member is present whatever the column's type, which says which one is the value.
struct DataTableCell {
    std::array<char, 64> text{};
    int32_t i = 0;
    float f = 0.0f;
    bool b = false;
};

struct DataTableRow {
    std::array<char, 48> name{};
    std::vector<DataTableCell> cells;  // cell i belongs to column i
};

class DataTableDocument {
public:
    // A hostile file cannot make the table larger than this.
    static constexpr size_t kMaxColumns = 1024;
    static constexpr size_t kMaxCells = 1u << 20;

    // False with the table unchanged unless every member reads (and the
    // bounds hold it); `why` gets the cause.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;
    // The table as CSV text, a header row of the column names first.
    std::string ToCsv() const;
    // ToCsv written to `path`, its folder made; false (and a warning) when it cannot be.
    bool ExportCsv(const std::string& path) const;
    // Every row gets a cell for each column.
    void PadRowCells();

    // The edits; false when refused (empty name, bad index, over the bounds).
    bool AddColumn(const std::string& name, uint8_t type);
    bool DeleteColumn(size_t index);
    bool AddRow(const std::string& name);
    // Sets cell (row, column) from text read by the column's type.
    bool SetCell(size_t row, size_t column, const std::string& value);

    std::vector<DataTableColumn> columns;
    std::vector<DataTableRow> rows;
};

// RFC 4180 quoting of one CSV field: quoted only when it holds a comma, a
// double quote or a line break, with inner quotes doubled.
std::string CsvField(const std::string& text);

}  // namespace zorv::editor
