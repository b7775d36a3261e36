#pragma once
// The material-function editor's view: its document (MaterialFunctionDocument)
// on a plain canvas of boxes that are selected and moved; links come only from
// documents. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/content/MaterialFunctionDocument.h"
#include "editor/graphs/material/MaterialGraph.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

// The box colour of a node kind; kinds outside the function interface share one.
ui::Color MaterialFunctionNodeColor(MaterialNodeKind kind);
// The box title of a node kind; "?" for a value above the table.
const char* MaterialFunctionNodeTitle(MaterialNodeKind kind);

class MaterialFunctionEditor : public AssetEditorScreen {
public:
    // The header's height at UI scale 1; it grows with the font.
    static constexpr float kHeaderHeight = 32.0f;
    static constexpr float kNodeWidth = 160.0f;
    static constexpr float kNodeHeight = 56.0f;

    MaterialFunctionEditor() : AssetEditorScreen(asset::AssetType::MaterialFunction) {}
    ~MaterialFunctionEditor() override;

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::MaterialFunction); }
    using AssetEditorScreen::Open;
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    // "+ Input" and "+ Output": the new node's id; the document becomes modified.
    uint32_t AddInput();
    uint32_t AddOutput();

    // Null until a document is created or read.
    const MaterialGraph* Document() const { return m_document.Graph(); }
    uint32_t SelectedNode() const { return m_selected; }
    const std::array<float, 2>& ViewOffset() const { return m_viewOffset; }

    // "editor.matfn": open, add interface nodes, list, save and close as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    // The document's Read, then the view afresh.
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;

private:
    void HandleCanvasInput(ui::Gui& gui, const ui::Rect& canvas);
    uint32_t NodeAt(float x, float y) const;
    std::string DescribeNodes() const;

    MaterialFunctionDocument m_document;
    std::array<float, 2> m_viewOffset{50.0f, 50.0f};
    float m_canvasTop = kHeaderHeight;  // below the header as last drawn
    uint32_t m_selected = 0;
    bool m_dragging = false;
};

}  // namespace zorv::editor
