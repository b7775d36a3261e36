/*
 * Holds a data table in memory and moves it between JSON, CSV and single edits from the editor.
 * Columns carry a name and a type, and rows carry a name and cells matched to the columns by
 * index, so the operations that change columns also adjust the rows. Read checks a whole JSON
 * document before replacing the table, and ToJson produces the same layout again. ToCsv builds the
 * text that ExportCsv writes to disk. The edit methods return false and leave the table as it was
 * when an index, a limit or a value is not acceptable.
 */
#include "editor/content/DataTableDocument.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

// Any JSON number, without an undefined conversion for one out of range.
int32_t ToInt(const json& value) {
    // Numbers stored as integers take this path; those written with a fraction or an exponent are
    // clamped and cut toward zero below. For example 2.9 gives 2 and 3e9 gives 2147483647.
    if (value.is_number_integer()) return static_cast<int32_t>(core::JsonToBits(value));
    const double d = value.get<double>();
    if (!std::isfinite(d)) return 0;
    return static_cast<int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
}

// Wraps the text in quotes and doubles the quotes inside it, the usual CSV escape: say "hi"
// becomes "say ""hi""". Commas and line breaks need no change once the field is quoted.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// %g keeps at most six significant digits, so 0.5 stays 0.5 while 1234567 comes out as
// 1.23457e+06. The longest such text for a float is far shorter than the buffer.
std::string FormatFloat(float value) {
    char text[48];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// The table's name member: absent is empty; false for any other type.
bool DataTableReadName(const json& element, std::string& out) {
    const json* name = core::JsonMember(element, "name");
    if (name && !name->is_string()) return false;
    out = name ? name->get<std::string>() : std::string();
    return true;
}

}  // namespace

// Quotes only when the text holds a comma, a quote or a line break, which would otherwise split
// the field or the line: Speed stays as it is, while a,b becomes "a,b".
std::string CsvField(const std::string& text) {
    return text.find_first_of(",\"\r\n") == std::string::npos ? text : Quote(text);
}

// The bound guards the name array, because a column's type is a plain byte that can hold values
// beyond the four known types; those give "?".
const char* DataTableColumnTypeName(uint8_t type) { return type < 4 ? kDataTableTypeNames[type] : "?"; }

// Fills the table from a parsed document and returns true, or returns false with the reason in
// why. Everything is gathered in local vectors and swapped in at the end, so a refusal halfway
// leaves the current columns and rows untouched. Both "columns" and "rows" may be absent, and an
// empty object therefore reads as an empty table.
bool DataTableDocument::Read(const json& document, std::string& why) {
    // Read whole before the table changes: what Save writes back must be all the file held.
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::vector<DataTableColumn> readColumns;
    std::vector<DataTableRow> readRows;
    if (const json* list = core::JsonMember(document, "columns")) {
        if (!list->is_array()) {
            why = "\"columns\" is not an array";
            return false;
        }
        if (list->size() > kMaxColumns) {
            why = "more than " + std::to_string(kMaxColumns) + " columns";
            return false;
        }
        for (size_t c = 0; c < list->size(); ++c) {
            const json& element = (*list)[c];
            const std::string where = "column " + std::to_string(c);
            std::string name;
            if (!element.is_object() || !DataTableReadName(element, name)) {
                // One branch serves two failures. The object test runs first, so DataTableReadName
                // only sees objects, and testing it again here picks the matching message.
                why = where + (element.is_object() ? ": \"name\" is not a string" : " is not an object");
                return false;
            }
            DataTableColumn column;
            // Checked before the copy, so a name too long for its fixed buffer refuses the table
            // with a reason. The cells and row names below follow the same order.
            if (std::string misfit = FixedBufferMisfit(column.name, name); !misfit.empty()) {
                why = where + ": \"name\" " + misfit;
                return false;
            }
            CopyToFixedBuffer(column.name, name);
            const json* type = core::JsonMember(element, "type");
            if (type && !type->is_number_integer()) {
                why = where + ": \"type\" is not an integer";
                return false;
            }
            // A column without "type" keeps the default that DataTableColumn starts with.
            if (type) column.type = static_cast<uint8_t>(ToInt(*type));
            readColumns.push_back(column);
        }
    }
    // The limit counts cells, not rows. With a limit of 1000 cells, 3 columns would allow 333
    // rows. Dividing avoids a product that could overflow, and the test for no columns avoids a
    // division by zero.
    const size_t maxRows = readColumns.empty() ? kMaxCells : kMaxCells / readColumns.size();
    if (const json* list = core::JsonMember(document, "rows")) {
        if (!list->is_array()) {
            why = "\"rows\" is not an array";
            return false;
        }
        if (list->size() > maxRows) {
            why = "more than " + std::to_string(kMaxCells) + " cells";
            return false;
        }
        for (size_t r = 0; r < list->size(); ++r) {
            const json& element = (*list)[r];
            const std::string where = "row " + std::to_string(r);
            std::string name;
            if (!element.is_object() || !DataTableReadName(element, name)) {
                why = where + (element.is_object() ? ": \"name\" is not a string" : " is not an object");
                return false;
            }
            DataTableRow row;
            if (std::string misfit = FixedBufferMisfit(row.name, name); !misfit.empty()) {
                why = where + ": \"name\" " + misfit;
                return false;
            }
            CopyToFixedBuffer(row.name, name);
            // Sized to the columns before any value is read, so a row with fewer cells than
            // columns is accepted: with 3 columns and 1 stored cell, the other two keep their
            // default values.
            row.cells.resize(readColumns.size());
            const json* cells = core::JsonMember(element, "cells");
            if (cells && !cells->is_array()) {
                why = where + ": \"cells\" is not an array";
                return false;
            }
            if (cells && cells->size() > readColumns.size()) {
                // Save writes one cell per column: the rest would be lost.
                why = where + ": " + std::to_string(cells->size()) + " cells for " + std::to_string(readColumns.size()) + " columns";
                return false;
            }
            const size_t n = cells ? cells->size() : 0;
            for (size_t i = 0; i < n; ++i) {
                const json& value = (*cells)[i];
                DataTableCell& cell = row.cells[i];
                bool fits = true;
                // Each case assigns fits inside its condition, so a cell is stored only when the
                // JSON type suits the column, and the mismatch is reported once after the switch.
                // An Int column takes any number, so 2.9 is stored as 2, but a Bool column does
                // not take 0 or 1.
                switch (static_cast<DataTableColumnType>(readColumns[i].type)) {
                    case DataTableColumnType::String:
                        if ((fits = value.is_string())) {
                            const std::string& text = value.get_ref<const std::string&>();
                            if (std::string misfit = FixedBufferMisfit(cell.text, text); !misfit.empty()) {
                                why = where + ": cell " + std::to_string(i) + " " + misfit;
                                return false;
                            }
                            CopyToFixedBuffer(cell.text, text);
                        }
                        break;
                    case DataTableColumnType::Int:
                        if ((fits = value.is_number())) cell.i = ToInt(value);
                        break;
                    case DataTableColumnType::Float:
                        if ((fits = value.is_number())) cell.f = core::JsonToFloat(value);
                        break;
                    case DataTableColumnType::Bool:
                        if ((fits = value.is_boolean())) cell.b = value.get<bool>();
                        break;
                }
                if (!fits) {
                    why = where + ": cell " + std::to_string(i) + " is not of type " + DataTableColumnTypeName(readColumns[i].type);
                    return false;
                }
            }
            readRows.push_back(std::move(row));
        }
    }
    // Nothing after this point can refuse the document, so columns and rows are replaced together
    // and always match each other.
    columns = std::move(readColumns);
    rows = std::move(readRows);
    PadRowCells();
    return true;
}

// Writes the layout that Read expects, with cells in column order and no column names in the rows;
// the position alone links a cell to its column.
json DataTableDocument::ToJson() const {
    json columnList = json::array();
    for (const DataTableColumn& column : columns) columnList.push_back({{"name", FixedBufferText(column.name)}, {"type", column.type}});
    json rowList = json::array();
    for (const DataTableRow& row : rows) {
        json cells = json::array();
        // Taking the smaller count keeps both index accesses in range, even for a row whose cells
        // do not match the columns in number.
        const size_t n = std::min(columns.size(), row.cells.size());
        for (size_t i = 0; i < n; ++i) {
            const DataTableCell& cell = row.cells[i];
            switch (static_cast<DataTableColumnType>(columns[i].type)) {
                case DataTableColumnType::String: cells.push_back(FixedBufferText(cell.text)); break;
                case DataTableColumnType::Int: cells.push_back(cell.i); break;
                case DataTableColumnType::Float: cells.push_back(core::FloatToJson(cell.f)); break;
                case DataTableColumnType::Bool: cells.push_back(cell.b); break;
            }
        }
        rowList.push_back({{"name", FixedBufferText(row.name)}, {"cells", std::move(cells)}});
    }
    // The JSON library turns a braced list of pairs that start with a string into an object, so
    // this yields one object with two members, not nested arrays.
    return {{"columns", std::move(columnList)}, {"rows", std::move(rowList)}};
}

// The first line is Name followed by the column names, then comes one line per row. Columns Hp
// (Int) and Note (String) with a row a holding 5 and x give Name,Hp,Note and then "a",5,"x". Row
// names and string cells are quoted even when they need not be, while column names are quoted only
// when they must be.
std::string DataTableDocument::ToCsv() const {
    std::string text = "Name";
    for (const DataTableColumn& column : columns) text += "," + CsvField(FixedBufferText(column.name));
    text += '\n';
    for (const DataTableRow& row : rows) {
        text += Quote(FixedBufferText(row.name));
        const size_t n = std::min(columns.size(), row.cells.size());
        for (size_t i = 0; i < n; ++i) {
            const DataTableCell& cell = row.cells[i];
            switch (static_cast<DataTableColumnType>(columns[i].type)) {
                case DataTableColumnType::String: text += "," + Quote(FixedBufferText(cell.text)); break;
                case DataTableColumnType::Int: text += "," + std::to_string(cell.i); break;
                case DataTableColumnType::Float: text += "," + FormatFloat(cell.f); break;
                case DataTableColumnType::Bool: text += cell.b ? ",true" : ",false"; break;
            }
        }
        text += '\n';
    }
    return text;
}

bool DataTableDocument::ExportCsv(const std::string& path) const {
    const std::string text = ToCsv();
    const size_t slash = path.find_last_of('/');
    // A path with no slash, or with its only slash at the start, has no folder to create:
    // out/t/a.csv gives out/t, while a.csv and /a.csv give an empty folder. Only forward slashes
    // are recognised.
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
    // The order of the tests matters: an empty path stops before the disk is touched, and the
    // folder must exist before the file is written. Any failure ends in the same warning and
    // false.
    if (path.empty() || (!folder.empty() && !platform::CreateDirectories(folder)) || !platform::WriteFileAtomic(path, text)) {
        core::Log<"Editor">(LogLevel::Warning, "DataTable: failed to open '{}' for CSV write", core::LoggedName(path));
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "DataTable: exported CSV to '{}'", core::LoggedName(path));
    return true;
}

// Only grows rows, filling with default cells, and never cuts one. It has to run after a column is
// added, so that every column index is also a valid cell index.
void DataTableDocument::PadRowCells() {
    for (DataTableRow& row : rows) {
        if (row.cells.size() < columns.size()) row.cells.resize(columns.size());
    }
}

bool DataTableDocument::AddColumn(const std::string& name, uint8_t type) {
    // Tests the cell count as it would be after the change. With a limit of 1000, a table of 4
    // columns and 200 rows can take a fifth column (1000 cells), but one of 201 rows cannot
    // (1005). Names are not compared, so duplicates are accepted.
    if (name.empty() || columns.size() >= kMaxColumns || (columns.size() + 1) * rows.size() > kMaxCells) return false;
    DataTableColumn column;
    CopyToFixedBuffer(column.name, name);
    column.type = type;
    columns.push_back(column);
    PadRowCells();
    return true;
}

bool DataTableDocument::DeleteColumn(size_t index) {
    if (index >= columns.size()) return false;
    // Removing the cell at the same index from every row keeps the remaining cells under their own
    // columns; dropping only the column would shift the later values one column to the left.
    for (DataTableRow& row : rows) {
        if (row.cells.size() > index) row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(index));
    }
    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool DataTableDocument::AddRow(const std::string& name) {
    // A table without columns counts each row as one cell, which matches the row limit in Read. An
    // empty name is refused here, although Read accepts a row that has none.
    if (name.empty() || (rows.size() + 1) * std::max<size_t>(columns.size(), 1) > kMaxCells) return false;
    DataTableRow row;
    CopyToFixedBuffer(row.name, name);
    row.cells.resize(columns.size());
    rows.push_back(std::move(row));
    return true;
}

// Parses the text according to the column's type and stores it. The cell changes only after the
// whole text has been accepted, so a refused value leaves the old one in place.
bool DataTableDocument::SetCell(size_t row, size_t column, const std::string& value) {
    if (row >= rows.size() || column >= columns.size() || column >= rows[row].cells.size()) return false;
    DataTableCell& cell = rows[row].cells[column];
    const char* begin = value.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but never resets it, so an old ERANGE would otherwise refuse
    // a good number.
    errno = 0;
    switch (static_cast<DataTableColumnType>(columns[column].type)) {
        case DataTableColumnType::String: CopyToFixedBuffer(cell.text, value); break;
        case DataTableColumnType::Int: {
            const long long v = std::strtoll(begin, &end, 10);
            // The end test refuses trailing text such as 12abc. Empty text needs its own test,
            // because nothing is parsed and end already points at the terminator. 3000000000 fits
            // a long long and is stopped by the int32 bounds.
            if (value.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
            cell.i = static_cast<int32_t>(v);
            break;
        }
        case DataTableColumnType::Float: {
            const float v = std::strtof(begin, &end);
            // An overflow such as 1e50 comes back from strtof as infinity, so the finite test
            // refuses it together with typed inf and nan.
            if (value.empty() || *end != '\0' || !std::isfinite(v)) return false;
            cell.f = v;
            break;
        }
        case DataTableColumnType::Bool:
            // Only the exact lower-case words are accepted, the same ones ToCsv writes; True or 1
            // is refused.
            if (value != "true" && value != "false") return false;
            cell.b = value == "true";
            break;
        default: return false;
    }
    return true;
}

}  // namespace zorv::editor
