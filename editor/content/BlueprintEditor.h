#pragma once
// The blueprint editor's view: its document (BlueprintDocument) in a
// full-window editor with its canvas, the My Blueprint, Details and Problems
// panels and the node palette. It shows the runtime's breakpoints and stop,
// and toggles breakpoints (F9) only on a saved, unmodified document, since
// the runtime keys them by file and node number. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/content/BlueprintDocument.h"
#include "editor/graphs/nodegraph/NodeGraphCanvas.h"
#include "visualscript/VScriptGraph.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "ui/UIDrawContext.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class VisualScriptRuntime;

class BlueprintEditor : public AssetEditorScreen {
public:
    // Where the palette puts every new node, in graph units.
    static constexpr std::array<float, 2> kNewNodePosition{150.0f, 100.0f};
    // F9 on an unsaved or modified document.
    static constexpr const char* kSaveFirstMessage = "Save the blueprint to set breakpoints (F9).";

    // What a breakpoint toggle on the selection did.
    enum class BreakpointToggle : uint8_t { NoRuntime, NoSelection, NeedsSave, Added, Removed };

    BlueprintEditor();
    ~BlueprintEditor() override;

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Blueprint); }
    std::string DisplayName() const override { return "Blueprint"; }
    // Takes the project's Assets folder for the save dialog and answers the
    // Blueprint Debugger's "Show Node".
    void Start(EditorContext& context) override;
    // An empty path with a graph held reopens on that graph, as Open(path) does.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    using AssetEditorScreen::Draw;

    // Opens the editor. An existing file is loaded; when that fails the editor
    // starts an untitled graph, so no Save can overwrite the file it could not
    // read. A missing file starts a graph at that path (modified until saved).
    // An empty path keeps the current graph, or starts an untitled one. Every
    // graph started here is the starter graph (MakeStarterScriptGraph).
    void Open(const std::string& path);
    // Replaces the graph with the blueprint in the file; false, after a log
    // line, with everything as it was and the cause in `why` (when given).
    bool Load(const std::string& path, std::string* why = nullptr) { return LoadFromFile(path, why); }
    // To `path`, else the document's path, else the save dialog's answer
    // (".zorvbp" added to a name without an extension). Written through a
    // temporary sibling, so a failed write leaves the old file whole and the
    // document modified.
    bool Save(const std::string& path = {});
    // The "Save As..." dialog, then Save; false when cancelled or unwritten.
    bool SaveAs();
    // The document's IsModified: the close question follows it.
    bool IsDirty() const { return m_document.IsModified(); }

    // One frame of the whole editor in the free region of the current window.
    void Draw(ui::Gui& gui) override;
    void HandleCanvasInput(ui::Gui& gui, const ui::Rect& canvas);
    // Opens the editor on its graph with the node's corner at (400, 300) of the canvas.
    void FocusGraphNode(uint32_t nodeId);
    // FocusGraphNode for the node at that position of the node list (the runtime's numbering).
    void FocusNodeAt(size_t nodeNumber);

    void DrawMyBlueprintPanel(ui::Gui& gui, const ui::Rect& rect);
    void DrawNodePalette(ui::Gui& gui);
    void DrawDetailsPanel(ui::Gui& gui, const ui::Rect& rect);
    void DrawProblemsPanel(ui::Gui& gui, const ui::Rect& rect);

    // What the palette's row does: a node of that kind at kNewNodePosition, not
    // selected; 0 (logged) when the graph holds as many nodes as a document may.
    uint32_t AddNodeFromPalette(VScriptNodeKind kind);
    // F9: toggles the breakpoint of the selected node; NeedsSave also puts the
    // message at the front of the problem list.
    BreakpointToggle ToggleBreakpointOnSelection();

    // The engine's; null: no breakpoints are shown and F9 does nothing.
    VisualScriptRuntime* Runtime() const {
        return m_engine && m_engine->scripts ? m_engine->scripts->Runtime() : nullptr;
    }
    // Called with the path after every successful save.
    void SetOnSaved(std::function<void(const std::string& path)> hook) { m_onSaved = std::move(hook); }

    const VScriptGraph* Graph() const { return m_document.Graph(); }
    VScriptGraph* Graph() { return m_document.Graph(); }
    uint32_t SelectedNode() const { return m_canvas.selectedNode; }
    void Select(uint32_t nodeId) { m_canvas.selectedNode = nodeId; }
    std::array<float, 2> ViewOffset() const { return {m_canvas.pan[0], m_canvas.pan[1]}; }
    const NodeGraphCanvasState& CanvasState() const { return m_canvas; }
    bool PaletteRequested() const { return m_canvas.contextMenuRequested; }
    const std::vector<std::string>& Problems() const { return m_problems; }
    std::string SearchText() const;
    // "Blueprint Editor - " and the file name or "(unsaved)", then " *" while modified.
    std::string Title() const;

    // The rows of My Blueprint, in node order, each once.
    static std::vector<std::string> EventLabels(const VScriptGraph& graph);
    static std::vector<std::string> VariableNames(const VScriptGraph& graph);
    // The kinds the palette lists for a search text (ASCII case-insensitive), in kind order.
    static std::vector<VScriptNodeKind> PaletteKinds(std::string_view search);
    // The problem list a frame shows: validation, then the link check.
    static std::vector<std::string> CheckGraph(const VScriptGraph& graph);

    // "editor.blueprint": drives the editor as its window would.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    // The editor's own lines for a file that is not a blueprint or cannot be written.
    bool ReadDocument(const std::string& file, const std::string& bytes, std::string& why) override;
    bool WriteDocumentTo(const std::string& file) override;
    void NewDocument() override;
    void OnOpened() override;
    void OnSaved() override;

private:
    // The frame's dirty flag follows the graph's text, which every edit changes.
    void SyncDirty();
    void ResetView();
    std::string ChooseSaveTarget(const std::string& title);
    void DrawHeader(ui::Gui& gui, float width);
    void DrawCanvas(ui::Gui& gui, const ui::Rect& rect);
    void DrawBreakpointOverlay(ui::Gui& gui, float originX, float originY);
    bool PausedHere() const;
    std::string Status() const;

    // The canvas's view offset (pan), selection, drags and palette request.
    NodeGraphCanvasState m_canvas;
    const EditorEngineServices* m_engine = nullptr;
    std::array<char, 128> m_search{};
    std::vector<std::string> m_problems;
    BlueprintDocument m_document;
    std::function<void(const std::string& path)> m_onSaved;
    std::function<std::string()> m_assetsFolder;  // the save dialog's first folder
    bool m_typing = false;                        // a Details text field had the keyboard last frame
    bool m_paletteShown = false;                  // the palette popup was open in an earlier frame
    bool m_reopening = false;                     // an open that keeps the graph held
    bool m_readObject = false;                    // the last document read had an object at its root
};

}  // namespace zorv::editor
