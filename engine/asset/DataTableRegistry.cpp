/*
 * Reads CSV text into tables of typed cells and keeps them by name in one process-wide registry.
 * LoadCsvDirectory passes each ".csv" file to LoadCsvFile, which reads the bytes through the
 * virtual file system, parses them into a local table and stores that only on success.
 * ParseCsvTable walks the text twice, first to measure it against the limits and then to build
 * rows. The type of a cell is settled once, at parsing, and the getters of a row look for that
 * type.
 */
#include "asset/DataTableRegistry.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

// The type comes from the text alone, not from the column, so one column may hold ints in some
// rows and floats in others: "25" is an int, "25.0" a float. An empty cell stays empty text.
RuntimeDataValue ConvertCell(const std::string& cell) {
    if (cell == "true") return true;
    if (cell == "false") return false;
    if (!cell.empty() && cell.find('.') != std::string::npos) {
        char* end = nullptr;
        // strtof and strtol set errno on a range error but do not clear it, so an older error
        // would otherwise turn a good number into text.
        errno = 0;
        const float value = std::strtof(cell.c_str(), &end);
        if (end == cell.c_str() || errno == ERANGE) return cell;
        return value;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(cell.c_str(), &end, 10);
    // Both range checks are needed: where long has 32 bits only ERANGE reports an overflow, and
    // where it has 64 bits "3000000000" parses and fails the comparison. Either way the cell stays
    // text.
    if (end == cell.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return cell;
    return static_cast<int32_t>(value);
}

// The first `limit` cells of a line; the rest are never looked at.
std::vector<std::string> SplitCells(std::string_view line, size_t limit) {
    std::vector<std::string> cells;
    size_t start = 0;
    // A comma at the end of the line opens no further cell: "a,b," gives two cells, while ",a"
    // gives an empty one and "a".
    while (start < line.size() && cells.size() < limit) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            break;
        }
        cells.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return cells;
}

// Calls `visit` with each line, its "\r" cut; false from `visit` stops.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The npos test has to end the loop, because npos + 1 wraps to 0 and would start the text
        // over.
        if (!visit(line) || end == std::string_view::npos) break;
        start = end + 1;
    }
}

}  // namespace

// Bool and text cells give the fallback, just like a missing column.
float RuntimeDataRow::GetFloat(const std::string& column, float fallback) const {
    const auto it = cells.find(column);
    if (it == cells.end()) return fallback;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    if (const int32_t* i = std::get_if<int32_t>(&it->second)) return static_cast<float>(*i);
    return fallback;
}

// Floats are not cut to ints: a cell "15.0" gives the fallback here.
int32_t RuntimeDataRow::GetInt(const std::string& column, int32_t fallback) const {
    const auto it = cells.find(column);
    const int32_t* i = it == cells.end() ? nullptr : std::get_if<int32_t>(&it->second);
    return i ? *i : fallback;
}

bool RuntimeDataRow::GetBool(const std::string& column, bool fallback) const {
    const auto it = cells.find(column);
    const bool* b = it == cells.end() ? nullptr : std::get_if<bool>(&it->second);
    return b ? *b : fallback;
}

std::string RuntimeDataRow::GetString(const std::string& column, const std::string& fallback) const {
    const auto it = cells.find(column);
    const std::string* s = it == cells.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

const RuntimeDataRow* RuntimeDataTable::FindRow(const std::string& key) const {
    const auto it = rows.find(key);
    return it == rows.end() ? nullptr : &it->second;
}

// The order is that of the hash map; sort the result where a stable order matters.
std::vector<std::string> RuntimeDataTable::RowKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, row] : rows) keys.push_back(key);
    return keys;
}

// The table is written to only after the last refusal, so a refused text leaves it as it was. Rows
// already in it stay unless the text has the same key.
bool ParseCsvTable(RuntimeDataTable& table, const std::string& text, std::string* why) {
    auto refuse = [why](std::string cause) {
        if (why) *why = std::move(cause);
        return false;
    };
    if (text.empty()) return refuse("it is empty");
    // Counted before anything is built: every row holds a cell for each
    // column, so the header's width times the rows is the table's size.
    std::string_view header;
    size_t rows = 0;
    bool first = true;
    ForEachLine(text, [&](std::string_view line) {
        if (first) header = line;
        else if (!line.empty()) ++rows;
        first = false;
        return true;
    });
    // Has to agree with how SplitCells counts: "a,b" has one comma plus one, and "a,b," has two
    // commas and nothing added, so both give 2.
    const size_t columnCount = header.empty() ? 0 : static_cast<size_t>(std::count(header.begin(), header.end(), ',')) +
                                                       (header.back() == ',' ? 0 : 1);
    if (columnCount > kMaxCsvColumns) return refuse("more than " + std::to_string(kMaxCsvColumns) + " columns");
    // Dividing the limit avoids a product that could overflow: 524288 cells at 4 columns allow
    // 131072 rows. The max keeps an empty header from dividing by zero; it is refused further
    // down.
    if (rows > kMaxCsvCells / std::max<size_t>(columnCount, 1))
        return refuse(std::to_string(rows) + " rows of " + std::to_string(columnCount) + " columns, more than " +
                      std::to_string(kMaxCsvCells) + " cells");
    const std::vector<std::string> columns = SplitCells(header, kMaxCsvColumns);
    if (columns.empty()) return refuse("it names no columns");
    table.columns = columns;
    // The counting pass left this false, and the header must be skipped again.
    first = true;
    ForEachLine(text, [&](std::string_view line) {
        if (std::exchange(first, false) || line.empty()) return true;
        const std::vector<std::string> cells = SplitCells(line, columns.size());
        RuntimeDataRow row;
        for (size_t i = 0; i < columns.size(); ++i) {
            // Short rows are filled with empty text, and cells beyond the header were already
            // dropped by SplitCells.
            const std::string cell = i < cells.size() ? cells[i] : std::string();
            // The key stays text, so "007" remains "007", and it is not among the cells. A
            // repeated column name keeps its last cell.
            if (i == 0) row.key = cell;
            else row.cells[columns[i]] = ConvertCell(cell);
        }
        // A repeated key replaces the earlier row. std::move is only a cast, so row.key is still
        // whole when the map looks it up; the move happens in the assignment after that.
        table.rows[row.key] = std::move(row);
        return true;
    });
    return true;
}

DataTableRegistry& DataTableRegistry::Get() {
    static DataTableRegistry registry;
    return registry;
}

const RuntimeDataTable* DataTableRegistry::Find(const std::string& name) const {
    const auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : &it->second;
}

// Adding other tables leaves the returned reference valid, as unordered_map does not move its
// elements; Clear ends it.
RuntimeDataTable& DataTableRegistry::FindOrAdd(const std::string& name) {
    RuntimeDataTable& table = m_tables[name];
    table.name = name;
    return table;
}

std::vector<std::string> DataTableRegistry::TableNames() const {
    std::vector<std::string> names;
    for (const auto& [name, table] : m_tables) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

bool DataTableRegistry::LoadCsvFile(const std::string& name, const std::string& path) {
    std::string why;
    // A table is content: read through the file layer, held to the project's rule.
    const std::optional<ByteVector> bytes = VirtualFileSystem::Get().ReadFile(path, kMaxCsvTableBytes, &why);
    // Parsing into a local keeps a table already registered under this name when the new file is
    // refused.
    RuntimeDataTable table;
    table.name = name;
    if (!bytes || !ParseCsvTable(table, std::string(bytes->begin(), bytes->end()), &why)) {
        core::Log<"Asset">(core::LogLevel::Warning, "Data table {}: not loaded: {}", path,
                           why.empty() ? std::string("cannot be read") : why);
        return false;
    }
    m_tables[name] = std::move(table);
    return true;
}

// The folder is not searched recursively, and a missing one gives 0. The error_code overloads keep
// filesystem errors from throwing; an error while stepping ends the walk with the count so far.
uint32_t DataTableRegistry::LoadCsvDirectory(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    uint32_t loaded = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        // The comparison is case-sensitive, so "A.CSV" is passed over.
        if (path.filename().extension() != ".csv") continue;
        // A separate code, so that a failed check skips this entry and does not end the loop
        // through ec.
        std::error_code e;
        if (!it->is_regular_file(e)) continue;  // a folder named like a table is no table
        if (LoadCsvFile(path.stem().string(), path.string())) ++loaded;
    }
    return loaded;
}

}  // namespace zorv::asset
