/*
 * Draws the data table screen and passes its edits on to m_document. Adding or deleting columns,
 * adding rows and setting cells go through Edited, which marks the document unsaved only when the
 * table took the change. The text fields, drags and checkboxes in Draw write straight into the
 * document's own buffers instead, so they call MarkDirty themselves. Content arrives through
 * Deserialize or NewDocument; each sets m_fromFile, which OnOpened then reads to decide whether to
 * log.
 */
#include "editor/content/DataTableEditor.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "editor/shell/widgets/FileDialog.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;

// Defaults go in only where the table has none: one with columns but no rows keeps its columns and
// gains just Row_0. They pass through this class's AddColumn and AddRow, so each one taken also
// marks the document unsaved.
void DataTableEditor::NewDocument() {
    m_fromFile = false;
    if (m_document.columns.empty()) {
        (void)AddColumn("Name", static_cast<uint8_t>(DataTableColumnType::String));
        (void)AddColumn("Damage", static_cast<uint8_t>(DataTableColumnType::Float));
        (void)AddColumn("Count", static_cast<uint8_t>(DataTableColumnType::Int));
    }
    if (m_document.rows.empty()) (void)AddRow("Row_0");
    // The table held may have rows shorter than its column list, and Draw shows no widget where a
    // row has no cell.
    m_document.PadRowCells();
}

void DataTableEditor::OnOpened() {
    // Only a table that came from NewDocument is logged here.
    if (m_fromFile) return;
    core::Log<"Editor">(LogLevel::Info, "DataTableEditor: opened '{}'",
                        Path().empty() ? std::string("(new)") : core::LoggedName(Path()));
}

bool DataTableEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    // Read leaves the table as it was on failure, and returning before the flag is set leaves
    // m_fromFile as it was too.
    if (!m_document.Read(document, why)) return false;
    m_fromFile = true;
    return true;
}

nlohmann::json DataTableEditor::ToJson() const { return m_document.ToJson(); }

nlohmann::json DataTableEditor::Serialize() const { return m_document.ToJson(); }

bool DataTableEditor::AddColumn(const std::string& name, uint8_t type) { return Edited(m_document.AddColumn(name, type)); }

bool DataTableEditor::DeleteColumn(size_t index) { return Edited(m_document.DeleteColumn(index)); }

bool DataTableEditor::AddRow(const std::string& name) { return Edited(m_document.AddRow(name)); }

bool DataTableEditor::SetCell(size_t row, size_t column, const std::string& value) {
    return Edited(m_document.SetCell(row, column, value));
}

// Hands the document's answer back unchanged, so callers can return it directly; a refused edit
// leaves the unsaved state alone.
bool DataTableEditor::Edited(bool changed) {
    if (changed) MarkDirty();
    return changed;
}

bool DataTableEditor::ExportWithDialog() const {
    // The dialog can answer in two ways: with a returned path, exported below, or by calling back
    // with a typed one. The callback drops its result, so this method's return value speaks only
    // for the returned path.
    const std::string path = AskForPathNow({true, {{"CSV", "*.csv"}, {"All Files", "*.*"}}, ".", "Export CSV", "Table.csv"},
                                           [this](const std::string& typed) { (void)ExportCsv(typed); });
    return !path.empty() && ExportCsv(path);
}

void DataTableEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    const float w = gui.displayWidth;
    gui.Begin("##DTEditor", {0.0f, 0.0f, w, gui.displayHeight}, 1 | 2);
    gui.Text("Data Table Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    // A long path gives up its middle to the buttons, not drawn under them.
    const float buttonsX = FileButtonsX(gui, w, w - 480.0f, HeaderButtonWidth(gui, "Export CSV", 90.0f));
    // Room between the separator just drawn and the first button, less a gap on each side.
    // lastItemRect is in screen coordinates, so the window's x is taken off first: with buttonsX
    // 800, the separator ending at 180, the window at 0 and a spacing of 8, the path gets 800 -
    // 180 - 16 = 604. It must be read before the path is drawn, which replaces the last item.
    const float pathRoom = buttonsX - (gui.lastItemRect.x + gui.lastItemRect.w - gui.GetWindowPos().x) - 2.0f * gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, Path().empty() ? std::string("(new)") : Path(), 0, pathRoom));
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Export CSV", 90.0f)) (void)ExportWithDialog();
    gui.SameLine();
    DrawFileButtons(gui);
    gui.SameLine();
    // A close that asks first still draws this frame.
    if (HeaderButton(gui, "Close", 60.0f)) (void)RequestClose();
    gui.Separator();

    if (gui.CollapsingHeader("Schema (Columns)")) {
        gui.SetNextItemWidth(160.0f);
        (void)gui.InputTextWithHint("##newCol", "Column name", m_newColumnName.data(), static_cast<uint32_t>(m_newColumnName.size()));
        gui.SameLine();
        gui.SetNextItemWidth(90.0f);
        (void)gui.Combo("##newColType", &m_newColumnType, kDataTableTypeNames, 4);
        gui.SameLine();
        // The button stands first in the condition so that it is drawn even while the name is
        // empty.
        if (gui.SizedButton("+##AddCol", {40.0f, 22.0f}) && m_newColumnName[0] != '\0') {
            (void)AddColumn(FixedBufferText(m_newColumnName), static_cast<uint8_t>(std::clamp(m_newColumnType, 0, 3)));
            m_newColumnName.fill('\0');
        }
        for (size_t i = 0; i < m_document.columns.size(); ++i) {
            // Every column uses the same labels, "Name" and "x##delCol", so the index keeps their
            // widget ids apart.
            gui.PushId(static_cast<int>(i));
            DataTableColumn& column = m_document.columns[i];
            // The field edits the document's buffer in place, past Edited, hence the direct
            // MarkDirty.
            if (gui.InputText("Name", column.name.data(), static_cast<uint32_t>(column.name.size()))) MarkDirty();
            gui.SameLineAt(220.0f);
            char type[32];
            // The longest text is "Type: String", 12 characters and the terminator, well within
            // 32.
            std::snprintf(type, sizeof(type), "Type: %s", DataTableColumnTypeName(column.type));
            gui.TextDisabled(type);
            gui.SameLine();
            const bool remove = gui.SizedButton("x##delCol", {24.0f, 18.0f});
            gui.PopId();
            // Deletion waits until PopId has balanced the id stack. It also leaves `column` and
            // the remaining indices stale, so the loop stops and the other columns are drawn again
            // next frame.
            if (remove) {
                (void)DeleteColumn(i);
                break;
            }
        }
    }

    gui.Separator();
    gui.Text("Rows");
    gui.SameLineAt(220.0f);
    gui.SetNextItemWidth(160.0f);
    (void)gui.InputTextWithHint("##newRow", "Row name", m_newRowName.data(), static_cast<uint32_t>(m_newRowName.size()));
    gui.SameLine();
    // AddRow runs only on a click with a name present, and the field is emptied only when the row
    // was taken, so a refused name stays to be corrected.
    if (HeaderButton(gui, "+ Row", 60.0f) && m_newRowName[0] != '\0' && AddRow(FixedBufferText(m_newRowName))) {
        m_newRowName.fill('\0');
    }
    gui.Separator();
    gui.Text("Name");
    for (size_t j = 0; j < m_document.columns.size(); ++j) {
        // Column j starts at 120 + 140 * j, so column 2 is at 400. The cells below use the same
        // formula and must keep to it to stay under their headers; at 130 wide they leave a gap of
        // 10.
        gui.SameLineAt(120.0f + 140.0f * static_cast<float>(j));
        gui.Text(FixedBufferText(m_document.columns[j].name));
    }
    gui.Separator();
    for (size_t r = 0; r < m_document.rows.size(); ++r) {
        DataTableRow& row = m_document.rows[r];
        gui.PushId(static_cast<int>(r));
        gui.SetNextItemWidth(100.0f);
        if (gui.InputText("##rn", row.name.data(), static_cast<uint32_t>(row.name.size()))) MarkDirty();
        // Bounded by both counts, so a row with too few or too many cells never indexes past
        // either list.
        for (size_t c = 0; c < row.cells.size() && c < m_document.columns.size(); ++c) {
            DataTableCell& cell = row.cells[c];
            gui.SameLineAt(120.0f + 140.0f * static_cast<float>(c));
            gui.PushId(static_cast<int>(c));
            gui.SetNextItemWidth(130.0f);
            bool edited = false;
            // The column's type picks which member of the cell is shown and edited; the other
            // members stay untouched. A type outside the four matches no case, so that cell gets
            // no widget and `edited` stays false.
            switch (static_cast<DataTableColumnType>(m_document.columns[c].type)) {
                case DataTableColumnType::String:
                    edited = gui.InputText("##s", cell.text.data(), static_cast<uint32_t>(cell.text.size()));
                    break;
                case DataTableColumnType::Int: edited = gui.DragInt("##i", &cell.i, 1.0f); break;
                case DataTableColumnType::Float: edited = gui.DragFloat("##f", &cell.f, 0.1f); break;
                case DataTableColumnType::Bool: edited = gui.Checkbox("##b", &cell.b); break;
            }
            if (edited) MarkDirty();
            gui.PopId();
        }
        gui.PopId();
    }
    gui.End();
}

}  // namespace zorv::editor
