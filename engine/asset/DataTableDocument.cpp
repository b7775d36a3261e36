/*
 * Turns a JSON table into typed columns and rows, then answers cell queries on it. The byte
 * overload parses within the bounds and passes the tree to the json overload, which reads the
 * columns first because their types decide how the cells of each row convert. Structural mistakes
 * throw inside that reader and come out as ok and error, while a cell of the wrong kind just
 * becomes its type's empty value. Queries go through GetCell, which pairs a row found by name with
 * a column index.
 */
#include "asset/DataTableDocument.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::asset {

using nlohmann::json;

namespace {

// The result holds the alternative that matches the column type, whatever the JSON holds: text
// "12" in an Int column gives 0, and null gives "", 0, 0.0 or false.
DataTableCell ConvertCell(const json& value, DataTableColumnType type) {
    switch (type) {
        case DataTableColumnType::String: return value.is_string() ? value.get<std::string>() : std::string();
        case DataTableColumnType::Int:
            // Huge numbers convert without undefined behaviour: integers keep their low bits, floats clamp.
            return value.is_number() ? static_cast<int32_t>(core::JsonToBits(value)) : int32_t(0);
        case DataTableColumnType::Float: return value.is_number() ? core::JsonToFloat(value) : 0.0f;
        case DataTableColumnType::Bool: return value.is_boolean() ? value.get<bool>() : false;
    }
    // Reached only by a type outside the four enumerators, which the parser does not produce.
    return std::string();
}

// A missing name reads as empty. The exception for a name of another kind is caught in
// ParseDataTableDocument, so call this only inside its try block.
std::string ReadName(const json& object) {
    auto name = object.find("name");
    if (name == object.end()) return {};
    if (!name->is_string()) throw std::runtime_error("a \"name\" is not a string");
    return name->get<std::string>();
}

}  // namespace

DataTableDocument ParseDataTableDocument(const uint8_t* data, size_t size, bool* ok, std::string* error) {
    std::string why;
    const std::optional<json> root = core::ParseJsonDocument({data, size}, kDataTableDocumentBounds, &why);
    // The other overload sets ok and error from here on; on success error keeps what it held.
    if (root) return ParseDataTableDocument(*root, ok, error);
    if (ok) *ok = false;
    if (error) *error = core::IsJsonSyntaxError(why) ? "not JSON" : why;
    return DataTableDocument{};
}

DataTableDocument ParseDataTableDocument(const json& root, bool* ok, std::string* error) {
    DataTableDocument doc;
    // An object without "columns" sets ok to false but is still read on: its rows come back with
    // their names and no cells.
    bool valid = root.is_object() && root.contains("columns");
    if (ok) *ok = valid;
    if (!root.is_object()) {
        if (error) *error = "the root is not an object";
        return doc;
    }
    if (!valid && error) *error = "no \"columns\"";
    try {
        const json columns = root.value("columns", json::array());
        for (const json& c : columns) {
            if (!c.is_object()) throw std::runtime_error("a column is not an object");
            DataTableColumn column;
            column.name = ReadName(c);
            if (auto t = c.find("type"); t != c.end()) {
                if (!t->is_number() && !t->is_boolean()) throw std::runtime_error("a column \"type\" is not a number");
                // Compared as a double first: a huge number has no int64 value.
                const double v = t->is_boolean() ? double(t->get<bool>()) : t->get<double>();
                // The fraction is cut and whatever lies outside 0 to 3 becomes Bool: 2.7 gives
                // Float, true counts as 1 and gives Int, while -1, 3 and 40 give Bool.
                column.type = v >= 0 && v < 3 ? static_cast<DataTableColumnType>(static_cast<int>(v))
                                             : DataTableColumnType::Bool;
            }
            doc.columns.push_back(std::move(column));
        }
        const json rows = root.value("rows", json::array());
        for (const json& r : rows) {
            if (!r.is_object()) throw std::runtime_error("a row is not an object");
            DataTableRow row;
            row.name = ReadName(r);
            json cells = r.value("cells", json::array());
            // Null and {} count as an empty list, so such a row gets default cells instead of an
            // error.
            if (cells.is_null() || (cells.is_object() && cells.empty())) cells = json::array();
            if (!cells.is_array() && !doc.columns.empty()) throw std::runtime_error("a row's \"cells\" is not an array");
            // The columns drive the loop, which keeps one cell per column: with three columns, a
            // row of one cell gets two defaults, and a row of five loses its last two.
            for (size_t j = 0; j < doc.columns.size(); ++j)
                row.cells.push_back(ConvertCell(j < cells.size() ? cells[j] : json(), doc.columns[j].type));
            doc.rows.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        // Undoes the true that was stored before reading began, and drops the rows read so far.
        if (ok) *ok = false;
        if (error) *error = e.what();
        return DataTableDocument{};
    }
    return doc;
}

// With duplicate names the first row wins. The pointer leads into rows and lasts only until that
// vector changes.
const DataTableRow* DataTableDocument::FindRow(std::string_view name) const {
    for (const DataTableRow& row : rows)
        if (row.name == name) return &row;
    return nullptr;
}

int DataTableDocument::FindColumn(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return static_cast<int>(i);
    return -1;
}

std::optional<DataTableCell> DataTableDocument::GetCell(std::string_view rowName, std::string_view column) const {
    const DataTableRow* row = FindRow(rowName);
    if (!row) return std::nullopt;
    const int index = FindColumn(column);
    // The fields are public, so a row filled by hand may be shorter than the column list.
    if (index < 0 || static_cast<size_t>(index) >= row->cells.size()) return std::nullopt;
    return row->cells[static_cast<size_t>(index)];
}

// Text cells are not parsed: they give the fallback, as a missing row or column does.
float DataTableDocument::GetNumber(std::string_view row, std::string_view column, float fallback) const {
    const std::optional<DataTableCell> cell = GetCell(row, column);
    if (!cell) return fallback;
    if (const int32_t* i = std::get_if<int32_t>(&*cell)) return static_cast<float>(*i);
    if (const float* f = std::get_if<float>(&*cell)) return *f;
    if (const bool* b = std::get_if<bool>(&*cell)) return *b ? 1.0f : 0.0f;
    return fallback;
}

std::string DataTableDocument::GetString(std::string_view row, std::string_view column) const {
    const std::optional<DataTableCell> cell = GetCell(row, column);
    if (!cell) return {};
    if (const std::string* s = std::get_if<std::string>(&*cell)) return *s;
    if (const int32_t* i = std::get_if<int32_t>(&*cell)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&*cell)) {
        char text[64];
        // Six decimals are printed, so 1.5 reads "1.500000". The longest float has 39 digits
        // before the point, which fits in 64 characters.
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(*f));
        return text;
    }
    // Bool is the one alternative left, so std::get cannot throw.
    return std::get<bool>(*cell) ? "true" : "false";
}

}  // namespace zorv::asset
