#pragma once
// Data-table documents (".zorvtable"): a schema of typed columns and named
// rows with one cell per column, read from JSON, with typed cell queries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/DocumentBounds.h"

namespace zorv::asset {

enum class DataTableColumnType : uint8_t { String = 0, Int = 1, Float = 2, Bool = 3 };
using DataTableCell = std::variant<std::string, int32_t, float, bool>;

struct DataTableColumn {
    std::string name;
    DataTableColumnType type = DataTableColumnType::String;
};

struct DataTableRow {
    std::string name;
    std::vector<DataTableCell> cells;  // one per column
};

struct DataTableDocument {
    std::vector<DataTableColumn> columns;
    std::vector<DataTableRow> rows;

    const DataTableRow* FindRow(std::string_view name) const;
    int FindColumn(std::string_view name) const;
    std::optional<DataTableCell> GetCell(std::string_view row, std::string_view column) const;
    float GetNumber(std::string_view row, std::string_view column, float fallback) const;
    std::string GetString(std::string_view row, std::string_view column) const;
};

// A table of some thousand rows; its cells are plain values.
inline constexpr core::DocumentBounds kDataTableDocumentBounds{.maxBytes = 16u << 20, .maxDepth = 16,
                                                               .maxValues = 1u << 20};

// `ok` is true when the text parses within kDataTableDocumentBounds, the root
// is an object with "columns" and every member has the kind the reader needs;
// `error` then says what was wrong ("not JSON", the bound broken, ...).
DataTableDocument ParseDataTableDocument(const uint8_t* data, size_t size, bool* ok = nullptr,
                                         std::string* error = nullptr);
// The same for a document already parsed.
DataTableDocument ParseDataTableDocument(const nlohmann::json& root, bool* ok = nullptr, std::string* error = nullptr);

}  // namespace zorv::asset
