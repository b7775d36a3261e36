#pragma once
// The data table editor: a small typed spreadsheet (".zorvtable" or
// ".datatable" JSON) of named columns and named rows, edited in memory,
// saved as JSON and exported as CSV. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::editor {

enum class DataTableColumnType : uint8_t { String = 0, Int = 1, Float = 2, Bool = 3 };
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

class DataTableEditor : public AssetEditorScreen {
public:
    // A hostile file cannot make the table larger than this.
    static constexpr size_t kMaxColumns = 1024;
    static constexpr size_t kMaxCells = 1u << 20;

    DataTableEditor() : AssetEditorScreen(asset::AssetType::DataTable) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::DataTable); }
    using AssetEditorScreen::Draw;

    // False with the table unchanged when the file cannot be read, is not
    // JSON or has a member of the wrong type (or more than the bounds hold);
    // `why` (when given) gets the cause.
    bool LoadJson(const std::string& path, std::string* why = nullptr) { return LoadFromFile(path, why); }
    // `path`, else the document's path, else the save dialog's answer.
    bool Save(const std::string& path) { return SaveToFile(path); }
    bool ExportCsv(const std::string& path) const;
    void PadRowCells();

    // The edits the screen's buttons make; false when refused (empty name, bad index).
    bool AddColumn(const std::string& name, uint8_t type);
    bool DeleteColumn(size_t index);
    bool AddRow(const std::string& name);
    // Sets cell (row, column) from text read by the column's type.
    bool SetCell(size_t row, size_t column, const std::string& value);

    const std::vector<DataTableColumn>& Columns() const { return m_columns; }
    const std::vector<DataTableRow>& Rows() const { return m_rows; }
    nlohmann::json ToJson() const;

    void Draw(ui::Gui& gui) override;
    // "editor.datatable": open, edit, save and export as the screen's buttons do.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    // False, with the table as it was and the cause in `why`, unless every member reads.
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    // Keeps the table held and fills in the default columns and row where there are none.
    void NewDocument() override;
    void OnOpened() override;

private:
    bool ExportWithDialog() const;

    bool m_fromFile = false;  // the last open read a file
    std::vector<DataTableColumn> m_columns;
    std::vector<DataTableRow> m_rows;
    std::array<char, 48> m_newColumnName{};
    int32_t m_newColumnType = 0;
    std::array<char, 48> m_newRowName{};
};

// RFC 4180 quoting of one CSV field: quoted only when it holds a comma, a
// double quote or a line break, with inner quotes doubled.
std::string CsvField(const std::string& text);

}  // namespace zorv::editor
