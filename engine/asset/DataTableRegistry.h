#pragma once
// Runtime data tables: named tables of typed cells read once at start-up from
// the CSV files of "<program folder>/Data/Tables", plus the built-in
// "weapons" table. Read by table, row key and column; lookups that miss give
// the caller's default.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zorv::asset {

using RuntimeDataValue = std::variant<float, int32_t, bool, std::string>;

struct RuntimeDataRow {
    std::string key;
    std::unordered_map<std::string, RuntimeDataValue> cells;

    float GetFloat(const std::string& column, float fallback) const;  // Int cells convert
    int32_t GetInt(const std::string& column, int32_t fallback) const;
    bool GetBool(const std::string& column, bool fallback) const;
    std::string GetString(const std::string& column, const std::string& fallback) const;
};

struct RuntimeDataTable {
    std::string name;
    std::vector<std::string> columns;  // the first names the key column
    std::unordered_map<std::string, RuntimeDataRow> rows;

    const RuntimeDataRow* FindRow(const std::string& key) const;
    std::vector<std::string> RowKeys() const;
    void SetRow(const RuntimeDataRow& row) { rows[row.key] = row; }
    void Clear() {
        rows.clear();
        columns.clear();
    }
};

// A table file is read whole up to this size; its header may name this many
// columns, and its rows times its columns may come to this many cells.
inline constexpr std::uint64_t kMaxCsvTableBytes = 16u << 20;
inline constexpr std::size_t kMaxCsvColumns = 1024;
inline constexpr std::size_t kMaxCsvCells = 512u << 10;

// Plain comma-separated cells, no quoting; "true"/"false", numbers with a '.'
// as floats, other numbers as 32-bit ints, anything else as text. A text past
// the bounds above is refused before a row is built; `why` says why.
bool ParseCsvTable(RuntimeDataTable& table, const std::string& text, std::string* why = nullptr);

class DataTableRegistry {
public:
    static DataTableRegistry& Get();

    const RuntimeDataTable* Find(const std::string& name) const;
    RuntimeDataTable& FindOrAdd(const std::string& name);
    std::vector<std::string> TableNames() const;
    size_t TableCount() const { return m_tables.size(); }
    // Only a regular file of at most kMaxCsvTableBytes is read; a refused or
    // unreadable one is said once ("Data table <path>: not loaded: <cause>").
    bool LoadCsvFile(const std::string& name, const std::string& path);
    uint32_t LoadCsvDirectory(const std::string& folder);
    void Clear() { m_tables.clear(); }

private:
    std::unordered_map<std::string, RuntimeDataTable> m_tables;
};

// "key,damage,range,automatic" with pistol, rifle and shotgun rows.
inline constexpr const char* kBuiltInWeaponsTable =
    "key,damage,range,automatic\npistol,15.0,25.0,false\nrifle,28.0,80.0,true\nshotgun,60.0,12.0,false\n";

}  // namespace zorv::asset
