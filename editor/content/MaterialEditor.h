#pragma once
// The material editor: one material graph, the file it came from and the
// compact JSON it was last loaded or saved as (the document is modified while
// the graph's JSON differs), shown as a full-window editor with a header, the
// graph canvas, a node palette, a live preview sphere and a properties panel.
// Edits go through the editor's own undo history, which lives and dies with
// the graph it points into. Saving compiles the graph and writes the
// ".zorvmat" whole. Main thread only.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DocumentBounds.h"
#include "editor/graphs/material/MaterialGraph.h"
#include "editor/graphs/nodegraph/NodeGraphCanvas.h"
#include "editor/shell/CommandHistory.h"
#include "editor/shell/EditorAssetEditor.h"
#include "editor/shell/EditorPanel.h"
#include "editor/shell/EditorUiMode.h"
#include "ui/Gui.h"
#include "world/Components.h"

namespace zorv::editor {

class MaterialEditor : public EditorAssetEditor {
public:
    // Files above this are refused unread. A graph document nests four levels,
    // so far deeper is hostile; a graph of some ten thousand nodes fits the values.
    static constexpr core::DocumentBounds kDocumentBounds{.maxBytes = 16ull << 20, .maxDepth = 64, .maxValues = 1u << 20};
    // Window layout, in pixels; the header is this tall at UI scale 1 and grows with the font.
    static constexpr float kHeaderHeight = 32.0f;
    static constexpr float kColumnWidth = 260.0f;
    static constexpr float kPreviewHeight = 200.0f;
    static constexpr uint32_t kPreviewPixels = 160;
    static constexpr size_t kSearchBytes = 128;
    static constexpr size_t kTexturePathBytes = 256;

    struct PaletteEntry {
        const char* text;
        MaterialNodeKind kind;
    };
    // The node kinds a user adds, in the palette's order; material functions are not offered.
    static std::span<const PaletteEntry> PaletteEntries();
    // Indices of the entries whose lower-cased text contains the lower-cased
    // search anywhere; every entry for an empty search.
    static std::vector<size_t> FilterPalette(std::string_view search);

    // The full-window editor.
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Material); }
    // Opens `path` (a new untitled material for an empty one) and brings the window to the front.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    bool IsOpen() const override { return m_open; }
    void Draw(EditorContext& context, ui::Gui& gui) override;
    CommandHistory* EditHistory() override { return &m_history; }
    // A new untitled material in the window, in front (the Assets menu's "Material Editor").
    void OpenNew(EditorContext& context);
    void Close() { m_open = false; }

    // Empty path: the current document stays, or a new untitled material when
    // there is none. An existing file is loaded; when that fails the editor
    // starts a new untitled material, so no Save can overwrite the file it
    // could not read. A missing file starts a new material at that path.
    void Open(const std::string& path);
    // Replaces the graph with the material in the file; false, after a log
    // line, with the document as it was and the cause in `why` (when given).
    bool LoadFromFile(const std::string& path, std::string* why = nullptr);
    // A new untitled material (Output and a white Constant); modified until saved.
    void NewDocument();
    // To `path`, else the document's path, else the save dialog's answer.
    // Compiles first; written through a temporary sibling, so a failed write
    // leaves the old file whole and the document modified. A written file is
    // reported through NotifyAssetFileSaved, so the renderer drops its copy.
    bool Save(const std::string& path = {});
    // "Save As...": always asks for the path first; false when cancelled or unwritten.
    bool SaveAs();

    // The full document text that Save writes: graph, compiled description, errors.
    nlohmann::json BuildDocument() const;

    bool HasGraph() const { return m_graph != nullptr; }
    const MaterialGraph* Graph() const { return m_graph.get(); }
    const std::string& Path() const { return m_path; }
    bool IsDirty() const;
    // "Material Editor - " with the file name or "(unsaved)", and " *" while modified.
    std::string Title() const;
    uint32_t SelectedNode() const { return m_canvas.selectedNode; }
    // 0 clears the selection; false for an id that names no node.
    bool Select(uint32_t node);
    // Shows the open graph with the node selected at (400, 300) of the view; an id that names no node does nothing.
    void FocusNode(uint32_t nodeId);
    CommandHistory& History() { return m_history; }

    // Undoable edits; each false (with a log line) when it changes nothing.
    uint32_t AddNode(MaterialNodeKind kind, float x, float y);
    bool Connect(uint32_t fromNode, uint32_t fromPinIndex, uint32_t toNode, uint32_t toPinIndex);
    bool SetNodeData(uint32_t node, const MaterialNodeData& data);
    bool RemoveNode(uint32_t node);
    // What choosing a palette entry does: a node of its kind at (100, 100); 0 without a graph.
    uint32_t AddFromPalette(size_t entry);

    // Compiles the graph and keeps the result for the preview and the properties panel.
    void RefreshCompiled();
    const MaterialParamsComponent& CompiledParams() const { return m_compiledParams; }
    const std::array<std::string, kMaterialSlotCount>& CompiledTextures() const { return m_compiledTextures; }
    const std::vector<std::string>& CompileErrors() const { return m_compileErrors; }

    // The window's parts, each called once per frame by Draw.
    void DrawNodePalette(ui::Gui& gui);
    // Renders the preview sphere again when the compiled material changed; `context` makes its texture.
    void DrawPreview(EditorContext* context, ui::Gui& gui, const ui::Rect& rect);
    void DrawProperties(ui::Gui& gui, const ui::Rect& rect);

    // Set by a right click on the canvas; cleared when the palette closes.
    bool PaletteRequested() const { return m_canvas.contextMenuRequested; }
    void RequestPalette() { m_canvas.contextMenuRequested = true; }
    const NodeGraphCanvasState& Canvas() const { return m_canvas; }
    std::string PaletteSearch() const { return m_paletteSearch.data(); }
    // The last preview rendering (kPreviewPixels square, RGBA8) and its UI texture (0: none).
    const std::vector<uint8_t>& PreviewPixels() const { return m_previewPixels; }
    uint64_t PreviewImage() const { return m_previewImage; }
    const std::string& PreviewKey() const { return m_previewKey; }
    bool ValueEditInProgress() const { return m_editInProgress; }

    // "editor.material": drives the document and the window as a user would.
    std::vector<EditorConsoleCommand> ConsoleCommands();

private:
    // `fromFile`: the graph is what the file holds, so the document starts clean.
    void TakeGraph(std::unique_ptr<MaterialGraph> graph, const std::string& path, bool fromFile);
    void Record(const std::string& label, MaterialGraphState before);
    std::string RunConsole(EditorContext& context, const std::vector<std::string>& args);
    void DrawHeader(ui::Gui& gui, float width);
    void DrawCanvas(ui::Gui& gui, const ui::Rect& rect);
    // Delete removes the selected node as one undo step; the canvas then moves and links,
    // and a finished move or link becomes one undo step too.
    void HandleCanvasInput(ui::Gui& gui, const ui::Rect& rect);
    // A value the properties panel changed; the first change of an edit takes the snapshot.
    void ApplyValueEdit(uint32_t node, const MaterialNodeData& data);
    // One undo step once no widget holds the edit any more.
    void FinishValueEdit(const ui::Gui& gui);
    void SetTexturePath(std::string_view path);
    std::string WritePreviewPng(const std::string& path) const;

    bool m_open = false;
    // Pan, selection, node and link drags and the palette request (contextMenuRequested).
    NodeGraphCanvasState m_canvas;
    bool m_paletteShown = false;  // the popup has opened since the request
    std::array<char, kSearchBytes> m_paletteSearch{};
    std::unique_ptr<MaterialGraph> m_graph;
    std::string m_path;
    std::string m_savedSnapshot;  // compact JSON of the graph as last loaded or saved
    MaterialParamsComponent m_compiledParams{};
    std::array<std::string, kMaterialSlotCount> m_compiledTextures;
    std::vector<std::string> m_compileErrors;
    std::string m_previewKey;  // compact JSON of the compiled material the preview shows; emptied to rebuild
    uint64_t m_previewImage = 0;
    std::vector<uint8_t> m_previewPixels;
    MaterialGraphState m_canvasBefore;  // the graph before the canvas gesture under way
    std::string m_canvasBeforeText;
    bool m_editInProgress = false;
    MaterialGraphState m_beforeEdit;
    std::array<char, kTexturePathBytes> m_texturePath{};  // the path field's text for the selected node
    uint32_t m_texturePathNode = 0;                       // whose path the field holds
    CommandHistory m_history;
};

}  // namespace zorv::editor
