#pragma once
// The data table editor's view: its document (DataTableDocument) as the
// schema's column list and a grid of rows, edited in place. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/content/DataTableDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::editor {

class DataTableEditor : public AssetEditorScreen {
public:
    DataTableEditor() : AssetEditorScreen(asset::AssetType::DataTable) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::DataTable); }
    using AssetEditorScreen::Draw;

    // False with the table unchanged when the file cannot be read, is not
    // JSON or has a member of the wrong type (or more than the bounds hold);
    // `why` (when given) gets the cause.
    bool LoadJson(const std::string& path, std::string* why = nullptr) { return LoadFromFile(path, why); }
    // `path`, else the document's path, else the save dialog's answer.
    bool Save(const std::string& path) { return SaveToFile(path); }
    bool ExportCsv(const std::string& path) const { return m_document.ExportCsv(path); }

    // The document's edits the screen's buttons make, marked unsaved; false when refused (empty name, bad index).
    bool AddColumn(const std::string& name, uint8_t type);
    bool DeleteColumn(size_t index);
    bool AddRow(const std::string& name);
    // Sets cell (row, column) from text read by the column's type.
    bool SetCell(size_t row, size_t column, const std::string& value);

    const std::vector<DataTableColumn>& Columns() const { return m_document.columns; }
    const std::vector<DataTableRow>& Rows() const { return m_document.rows; }
    nlohmann::json ToJson() const;

    void Draw(ui::Gui& gui) override;
    // "editor.datatable": open, edit, save and export as the screen's buttons do.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    // The document's Read.
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    // Keeps the table held and fills in the default columns and row where there are none.
    void NewDocument() override;
    void OnOpened() override;

private:
    bool ExportWithDialog() const;
    // Marks the document unsaved after an edit it took.
    bool Edited(bool changed);

    bool m_fromFile = false;  // the last open read a file
    DataTableDocument m_document;
    std::array<char, 48> m_newColumnName{};
    int32_t m_newColumnType = 0;
    std::array<char, 48> m_newRowName{};
};

}  // namespace zorv::editor
