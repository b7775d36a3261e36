#include "editor/content/DataTableEditor.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "editor/shell/asseteditors/AssetFileDialog.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

constexpr const char* kTypeNames[] = {"String", "Int", "Float", "Bool"};

// Any JSON number, without an undefined conversion for one out of range.
int32_t ToInt(const json& value) {
    if (value.is_number_integer()) return static_cast<int32_t>(core::JsonToBits(value));
    const double d = value.get<double>();
    if (!std::isfinite(d)) return 0;
    return static_cast<int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string FormatFloat(float value) {
    char text[48];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string CsvField(const std::string& text) {
    return text.find_first_of(",\"\r\n") == std::string::npos ? text : Quote(text);
}

const char* DataTableColumnTypeName(uint8_t type) { return type < 4 ? kTypeNames[type] : "?"; }

void DataTableEditor::NewDocument() {
    m_fromFile = false;
    if (m_columns.empty()) {
        (void)AddColumn("Name", static_cast<uint8_t>(DataTableColumnType::String));
        (void)AddColumn("Damage", static_cast<uint8_t>(DataTableColumnType::Float));
        (void)AddColumn("Count", static_cast<uint8_t>(DataTableColumnType::Int));
    }
    if (m_rows.empty()) (void)AddRow("Row_0");
    PadRowCells();
}

void DataTableEditor::OnOpened() {
    if (m_fromFile) return;
    core::Log<"Editor">(LogLevel::Info, "DataTableEditor: opened '{}'",
                        Path().empty() ? std::string("(new)") : core::LoggedName(Path()));
}

namespace {
// The table's name member: absent is empty; false for any other type.
bool DataTableReadName(const json& element, std::string& out) {
    const json* name = core::JsonMember(element, "name");
    if (name && !name->is_string()) return false;
    out = name ? name->get<std::string>() : std::string();
    return true;
}
}  // namespace

bool DataTableEditor::Deserialize(const json& document, std::string& why) {
    // Read whole before the table changes: what Save writes back must be all the file held.
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::vector<DataTableColumn> columns;
    std::vector<DataTableRow> rows;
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
                why = where + (element.is_object() ? ": \"name\" is not a string" : " is not an object");
                return false;
            }
            DataTableColumn column;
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
            if (type) column.type = static_cast<uint8_t>(ToInt(*type));
            columns.push_back(column);
        }
    }
    const size_t maxRows = columns.empty() ? kMaxCells : kMaxCells / columns.size();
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
            row.cells.resize(columns.size());
            const json* cells = core::JsonMember(element, "cells");
            if (cells && !cells->is_array()) {
                why = where + ": \"cells\" is not an array";
                return false;
            }
            if (cells && cells->size() > columns.size()) {
                // Save writes one cell per column: the rest would be lost.
                why = where + ": " + std::to_string(cells->size()) + " cells for " + std::to_string(columns.size()) + " columns";
                return false;
            }
            const size_t n = cells ? cells->size() : 0;
            for (size_t i = 0; i < n; ++i) {
                const json& value = (*cells)[i];
                DataTableCell& cell = row.cells[i];
                bool fits = true;
                switch (static_cast<DataTableColumnType>(columns[i].type)) {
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
                    why = where + ": cell " + std::to_string(i) + " is not of type " + DataTableColumnTypeName(columns[i].type);
                    return false;
                }
            }
            rows.push_back(std::move(row));
        }
    }
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    PadRowCells();
    m_fromFile = true;
    return true;
}

json DataTableEditor::ToJson() const {
    json columns = json::array();
    for (const DataTableColumn& column : m_columns) columns.push_back({{"name", FixedBufferText(column.name)}, {"type", column.type}});
    json rows = json::array();
    for (const DataTableRow& row : m_rows) {
        json cells = json::array();
        const size_t n = std::min(m_columns.size(), row.cells.size());
        for (size_t i = 0; i < n; ++i) {
            const DataTableCell& cell = row.cells[i];
            switch (static_cast<DataTableColumnType>(m_columns[i].type)) {
                case DataTableColumnType::String: cells.push_back(FixedBufferText(cell.text)); break;
                case DataTableColumnType::Int: cells.push_back(cell.i); break;
                case DataTableColumnType::Float: cells.push_back(core::FloatToJson(cell.f)); break;
                case DataTableColumnType::Bool: cells.push_back(cell.b); break;
            }
        }
        rows.push_back({{"name", FixedBufferText(row.name)}, {"cells", std::move(cells)}});
    }
    return {{"columns", std::move(columns)}, {"rows", std::move(rows)}};
}

json DataTableEditor::Serialize() const { return ToJson(); }

bool DataTableEditor::ExportCsv(const std::string& path) const {
    std::string text = "Name";
    for (const DataTableColumn& column : m_columns) text += "," + CsvField(FixedBufferText(column.name));
    text += '\n';
    for (const DataTableRow& row : m_rows) {
        text += Quote(FixedBufferText(row.name));
        const size_t n = std::min(m_columns.size(), row.cells.size());
        for (size_t i = 0; i < n; ++i) {
            const DataTableCell& cell = row.cells[i];
            switch (static_cast<DataTableColumnType>(m_columns[i].type)) {
                case DataTableColumnType::String: text += "," + Quote(FixedBufferText(cell.text)); break;
                case DataTableColumnType::Int: text += "," + std::to_string(cell.i); break;
                case DataTableColumnType::Float: text += "," + FormatFloat(cell.f); break;
                case DataTableColumnType::Bool: text += cell.b ? ",true" : ",false"; break;
            }
        }
        text += '\n';
    }
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
    if (path.empty() || (!folder.empty() && !platform::CreateDirectories(folder)) || !platform::WriteFileAtomic(path, text)) {
        core::Log<"Editor">(LogLevel::Warning, "DataTable: failed to open '{}' for CSV write", core::LoggedName(path));
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "DataTable: exported CSV to '{}'", core::LoggedName(path));
    return true;
}

void DataTableEditor::PadRowCells() {
    for (DataTableRow& row : m_rows) {
        if (row.cells.size() < m_columns.size()) row.cells.resize(m_columns.size());
    }
}

bool DataTableEditor::AddColumn(const std::string& name, uint8_t type) {
    if (name.empty() || m_columns.size() >= kMaxColumns || (m_columns.size() + 1) * m_rows.size() > kMaxCells) return false;
    DataTableColumn column;
    CopyToFixedBuffer(column.name, name);
    column.type = type;
    m_columns.push_back(column);
    PadRowCells();
    MarkDirty();
    return true;
}

bool DataTableEditor::DeleteColumn(size_t index) {
    if (index >= m_columns.size()) return false;
    for (DataTableRow& row : m_rows) {
        if (row.cells.size() > index) row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(index));
    }
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(index));
    MarkDirty();
    return true;
}

bool DataTableEditor::AddRow(const std::string& name) {
    if (name.empty() || (m_rows.size() + 1) * std::max<size_t>(m_columns.size(), 1) > kMaxCells) return false;
    DataTableRow row;
    CopyToFixedBuffer(row.name, name);
    row.cells.resize(m_columns.size());
    m_rows.push_back(std::move(row));
    MarkDirty();
    return true;
}

bool DataTableEditor::SetCell(size_t row, size_t column, const std::string& value) {
    if (row >= m_rows.size() || column >= m_columns.size() || column >= m_rows[row].cells.size()) return false;
    DataTableCell& cell = m_rows[row].cells[column];
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    switch (static_cast<DataTableColumnType>(m_columns[column].type)) {
        case DataTableColumnType::String: CopyToFixedBuffer(cell.text, value); break;
        case DataTableColumnType::Int: {
            const long long v = std::strtoll(begin, &end, 10);
            if (value.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
            cell.i = static_cast<int32_t>(v);
            break;
        }
        case DataTableColumnType::Float: {
            const float v = std::strtof(begin, &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v)) return false;
            cell.f = v;
            break;
        }
        case DataTableColumnType::Bool:
            if (value != "true" && value != "false") return false;
            cell.b = value == "true";
            break;
        default: return false;
    }
    MarkDirty();
    return true;
}

bool DataTableEditor::ExportWithDialog() const {
    const std::string path = AskAssetFilePath({true, {{"CSV", "*.csv"}, {"All Files", "*.*"}}, ".", "Export CSV", "Table.csv"});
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
        (void)gui.Combo("##newColType", &m_newColumnType, kTypeNames, 4);
        gui.SameLine();
        if (gui.SizedButton("+##AddCol", {40.0f, 22.0f}) && m_newColumnName[0] != '\0') {
            (void)AddColumn(FixedBufferText(m_newColumnName), static_cast<uint8_t>(std::clamp(m_newColumnType, 0, 3)));
            m_newColumnName.fill('\0');
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            gui.PushId(static_cast<int>(i));
            DataTableColumn& column = m_columns[i];
            if (gui.InputText("Name", column.name.data(), static_cast<uint32_t>(column.name.size()))) MarkDirty();
            gui.SameLineAt(220.0f);
            char type[32];
            std::snprintf(type, sizeof(type), "Type: %s", DataTableColumnTypeName(column.type));
            gui.TextDisabled(type);
            gui.SameLine();
            const bool remove = gui.SizedButton("x##delCol", {24.0f, 18.0f});
            gui.PopId();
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
    if (HeaderButton(gui, "+ Row", 60.0f) && m_newRowName[0] != '\0' && AddRow(FixedBufferText(m_newRowName))) {
        m_newRowName.fill('\0');
    }
    gui.Separator();
    gui.Text("Name");
    for (size_t j = 0; j < m_columns.size(); ++j) {
        gui.SameLineAt(120.0f + 140.0f * static_cast<float>(j));
        gui.Text(FixedBufferText(m_columns[j].name));
    }
    gui.Separator();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        DataTableRow& row = m_rows[r];
        gui.PushId(static_cast<int>(r));
        gui.SetNextItemWidth(100.0f);
        if (gui.InputText("##rn", row.name.data(), static_cast<uint32_t>(row.name.size()))) MarkDirty();
        for (size_t c = 0; c < row.cells.size() && c < m_columns.size(); ++c) {
            DataTableCell& cell = row.cells[c];
            gui.SameLineAt(120.0f + 140.0f * static_cast<float>(c));
            gui.PushId(static_cast<int>(c));
            gui.SetNextItemWidth(130.0f);
            bool edited = false;
            switch (static_cast<DataTableColumnType>(m_columns[c].type)) {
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

std::vector<EditorConsoleCommand> DataTableEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Any size a row or column count could have; a sign or a word is refused.
    auto index = [](const std::string& text, size_t& out) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE) return false;
        out = static_cast<size_t>(v);
        return true;
    };
    auto addColumn = [this](const Call& call) -> std::string {
        if (call.args.size() < 3) return call.usage;
        const auto* type = std::find(std::begin(kTypeNames), std::end(kTypeNames), call.args[1]);
        if (type == std::end(kTypeNames)) return call.usage;
        return AddColumn(call.Rest(2), static_cast<uint8_t>(type - std::begin(kTypeNames))) ? "column added" : "not added";
    };
    auto deleteColumn = [this, index](const Call& call) -> std::string {
        size_t a = 0;
        if (call.args.size() != 2 || !index(call.args[1], a)) return call.usage;
        return DeleteColumn(a) ? "column deleted" : "no such column";
    };
    auto addRow = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return call.usage;
        return AddRow(call.Rest()) ? "row added" : "not added";
    };
    auto set = [this, index](const Call& call) -> std::string {
        size_t a = 0, b = 0;
        if (call.args.size() < 3 || !index(call.args[1], a) || !index(call.args[2], b)) return call.usage;
        return SetCell(a, b, call.Rest(3)) ? "cell set" : "not set";
    };
    auto exportCsv = [this](const Call& call) -> std::string {
        if (call.args.size() == 1) return ExportWithDialog() ? "exported" : "not exported";
        return ExportCsv(call.Rest()) ? "exported " + call.Rest() : "not exported";
    };
    return {VerbCommand({"editor.datatable",
                         "Edit the data table as the Data Table Editor's buttons do: "
                         "editor.datatable open|addcol|delcol|addrow|set|save|export|close.",
                         "the data table editor is not open",
                         {OpenVerb("(new)"),
                          {"addcol", "<String|Int|Float|Bool> <name>", addColumn},
                          {"delcol", "<i>", deleteColumn},
                          {"addrow", "<name>", addRow},
                          {"set", "<row> <column> <value>", set},
                          SaveVerb(),
                          {"export", "[path]", exportCsv},
                          CloseVerb()},
                         {"open", "save", "export"}})};
}

}  // namespace zorv::editor
