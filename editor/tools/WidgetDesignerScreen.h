#pragma once
// The widget designer's screen: a ".zorvwidget" widget tree, listed row by
// row (name and kind) with its Save. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/AssetEditorScreen.h"
#include "editor/shell/EditorUiMode.h"
#include "screens/WidgetAsset.h"

namespace zorv::editor {

struct WidgetTreeRow {
    std::string name;
    std::string kind;
    uint32_t depth = 0;
};

class WidgetDesignerScreen : public AssetEditorScreen {
public:
    WidgetDesignerScreen() : AssetEditorScreen(asset::AssetType::Widget) {}

    const ui::WidgetAsset& Document() const { return m_document; }
    // The tree parent before children, depth first, in stored order.
    std::vector<WidgetTreeRow> Rows() const;
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::WidgetDesigner); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override { m_document = ui::WidgetAsset::CreateDefault(); }

private:
    ui::WidgetAsset m_document = ui::WidgetAsset::CreateDefault();
};

}  // namespace zorv::editor
