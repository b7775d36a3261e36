/*
 * Lists a widget asset's tree as indented rows under a small header with Save and Close. Draw
 * rebuilds the rows from the document on every call, so no row list has to be kept in step with
 * it.
 */
#include "editor/tools/WidgetDesignerScreen.h"

#include <nlohmann/json.hpp>

#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// Adds the node before its children, which gives the parent-first order. Null children are skipped
// and take no row.
void AppendRows(const ui::WidgetDesc& node, uint32_t depth, std::vector<WidgetTreeRow>& rows) {
    rows.push_back({node.name, ui::WidgetKindName(node.kind), depth});
    for (const auto& child : node.children) {
        if (child) AppendRows(*child, depth + 1, rows);
    }
}
}  // namespace

std::vector<WidgetTreeRow> WidgetDesignerScreen::Rows() const {
    std::vector<WidgetTreeRow> rows;
    if (m_document.root) AppendRows(*m_document.root, 0, rows);
    return rows;
}

nlohmann::json WidgetDesignerScreen::Serialize() const { return m_document.ToJson(); }

bool WidgetDesignerScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    // Parsed into a separate value first, so a refused file leaves the open document as it was.
    std::optional<ui::WidgetAsset> read = ui::WidgetAsset::FromJson(document, &why);
    if (!read) return false;
    m_document = std::move(*read);
    return true;
}

void WidgetDesignerScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    gui.Begin("##WidgetDesigner", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2);
    gui.Text("Widget Designer");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    gui.Text((Path().empty() ? std::string("(new)") : Path()) + (IsDirty() ? " *" : ""));
    gui.SameLineAt(gui.displayWidth - 150.0f);
    if (gui.SizedButton("Save", {60.0f, 24.0f})) (void)SaveToFile({});
    gui.SameLine();
    if (gui.SizedButton("Close", {60.0f, 24.0f})) (void)RequestClose();
    gui.Separator();
    for (const WidgetTreeRow& row : Rows()) {
        // Two spaces for each level: a row at depth 3 is indented by six.
        gui.Text(std::string(row.depth * 2, ' ') + row.name);
        gui.SameLineAt(360.0f);
        gui.TextDisabled(row.kind);
    }
    gui.End();
}

}  // namespace zorv::editor
