#pragma once
// The behaviour-tree editor's view: its document (BehaviorTreeDocument) as a
// header strip, the graph canvas and the selected node's properties column,
// with an add-node menu. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "editor/graphs/behaviortree/BTGraph.h"
#include "editor/panels/ai/BehaviorTreeDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::ui {
struct Rect;
}

namespace zorv::editor {

class BehaviorTreeEditor : public AssetEditorScreen {
public:
    static constexpr float kPropertiesWidth = 280.0f;
    static constexpr float kNodeWidth = 160.0f;
    static constexpr float kNodeHeight = 56.0f;

    // The canvas's mouse state between frames.
    struct CanvasState {
        std::array<float, 2> pan{0.0f, 0.0f};
        uint32_t selectedNode = 0;
        bool draggingNode = false;
        bool panning = false;
        bool linking = false;
        uint32_t linkFromNode = 0;
        bool linkFromOutput = false;
        std::array<float, 2> linkEnd{0.0f, 0.0f};
        bool contextMenuRequested = false;
    };
    struct PinHit {
        uint32_t node = 0;  // 0: none
        bool output = false;
    };

    BehaviorTreeEditor();
    ~BehaviorTreeEditor() override;

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::BehaviorTree); }
    // A file that does not load leaves a new tree that Save refuses to write over it.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    using AssetEditorScreen::Open;
    // The header's Save: false (logged) where the shown tree would replace a file that did not load.
    bool Save();
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    // Never null once a document is open.
    BTGraph* Graph() { return m_document.Graph(); }
    const BTGraph* Graph() const { return m_document.Graph(); }
    CanvasState& Canvas() { return m_canvas; }
    uint32_t SelectedNode() const { return m_canvas.selectedNode; }
    // Unknown ids clear the selection; false then.
    bool Select(uint32_t nodeId);

    // The canvas: grid, links, nodes and the mouse editing of the graph.
    void DrawGraphCanvas(ui::Gui& gui, const ui::Rect& rect);
    // Hit tests in canvas coordinates of the last drawn canvas origin.
    PinHit PinAt(float x, float y) const;
    uint32_t NodeAt(float x, float y) const;

    // The header's commands. Validate and BuildRuntime change nothing and report
    // through log lines; the result tells the console what was logged.
    void DrawToolbar(ui::Gui& gui);
    void DrawPalette(ui::Gui& gui);
    bool Validate() const { return m_document.Validate(); }
    bool BuildRuntime() const { return m_document.BuildRuntime(); }
    char* PaletteSearch() { return m_paletteSearch; }

    // The document's edits the canvas, the add-node menu and the console share; each marks the document changed.
    uint32_t AddNode(uint8_t kind, std::array<float, 2> position);
    bool LinkNodes(uint32_t parent, uint32_t child);
    bool DeleteSelected();

    // "editor.bt ...": open document, select, show and set properties, add, link, delete, save.
    EditorConsoleCommand ConsoleCommand();
    std::vector<EditorConsoleCommand> ConsoleCommands() override { return {ConsoleCommand()}; }

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;
    bool OpenInPlace(const std::string& path) override;

private:
    void DrawHeader(ui::Gui& gui);

    BehaviorTreeDocument m_document;
    CanvasState m_canvas;
    std::array<float, 2> m_origin{0.0f, 0.0f};  // canvas top-left + pan, as last drawn
    char m_paletteSearch[128] = {};
    bool m_paletteShown = false;
    bool m_deserialized = false;
    std::string m_unreadPath;
};

// The palette's rows, in the order it lists them.
struct BTPaletteEntry {
    const char* label;
    uint8_t kind;
};
std::span<const BTPaletteEntry> BTPaletteEntries();

// The parameter summary a node shows under its kind name; empty for kinds without one.
std::string BTNodeSummary(uint8_t kind, const BTNodeParams& params);

}  // namespace zorv::editor
