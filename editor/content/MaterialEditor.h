#pragma once
// The material editor's view: its document (MaterialDocument) shown as a
// full-window editor with a header, the graph canvas, a node palette, a live
// preview sphere and a properties panel. The asset editor frame holds the
// path, reads and writes the ".zorvmat" and asks before closing unsaved work;
// saving compiles the graph. Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/content/MaterialDocument.h"
#include "editor/graphs/material/MaterialGraph.h"
#include "editor/graphs/nodegraph/NodeGraphCanvas.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "ui/Gui.h"
#include "world/Components.h"

namespace zorv::editor {

class MaterialEditor : public AssetEditorScreen {
public:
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
    // The entry whose text is `text` but for case.
    static std::optional<size_t> FindPaletteEntry(std::string_view text);

    MaterialEditor() : AssetEditorScreen(asset::AssetType::Material) {}

    // The full-window editor.
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Material); }
    using AssetEditorScreen::Open;
    // Keeps the context for the preview's texture, then draws through the frame.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    void Draw(ui::Gui& gui) override;
    CommandHistory* EditHistory() override { return &m_document.History(); }
    // A new untitled material in the window, in front (the Assets menu's "Material Editor").
    void OpenNew(EditorContext& context);

    // SaveToFile, except that an untitled material asks under "Save Material"
    // and a chosen name without an extension gets ".zorvmat".
    bool Save(const std::string& path = {});
    // "Save As...": always asks for the path first, under its own title; false when cancelled or unwritten.
    bool SaveAs();

    MaterialDocument& Document() { return m_document; }
    const MaterialDocument& Document() const { return m_document; }
    bool HasGraph() const { return m_document.HasGraph(); }
    const MaterialGraph* Graph() const { return m_document.Graph(); }
    // The document's IsModified: the close question follows it.
    bool IsDirty() const { return m_document.IsModified(); }
    // "Material Editor - " with the file name or "(unsaved)", and " *" while modified.
    std::string Title() const;
    uint32_t SelectedNode() const { return m_canvas.selectedNode; }
    // 0 clears the selection; false for an id that names no node.
    bool Select(uint32_t node);
    // Shows the open graph with the node selected at (400, 300) of the view; an id that names no node does nothing.
    void FocusGraphNode(uint32_t nodeId);
    CommandHistory& History() { return m_document.History(); }

    // The document's edits of that name, the new node selected and a removed one no longer.
    uint32_t AddNode(MaterialNodeKind kind, float x, float y);
    bool RemoveNode(uint32_t node);
    // What choosing a palette entry does: a node of its kind at `at` in graph space (where the
    // right click opened the palette); 0 without a graph.
    uint32_t AddFromPalette(size_t entry, std::array<float, 2> at = {100.0f, 100.0f});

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

protected:
    // A new untitled material (Output and a white Constant); modified until saved.
    void NewDocument() override;
    nlohmann::json Serialize() const override;
    // A root that is not an object, or a "graph" its reader refuses, fails the load.
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    bool CanSave(std::string& why) const override;
    // The editor's own lines for a file that is not a material, cannot be read or written.
    bool ReadDocument(const std::string& file, const std::string& bytes, std::string& why) override;
    void OnUnreadable(const std::string& file) override;
    bool WriteDocumentTo(const std::string& file) override;
    void OnOpened() override;
    void OnSaved() override;

private:
    // No selection, gesture, palette request or preview carries over into another graph.
    void ResetView();
    // The frame's modified flag, which the close question reads, follows the
    // graph's comparison with its saved copy.
    void SyncDirty();
    // The save dialog under `title`; the extension added where the chosen name has none.
    std::string PromptMaterialPath(const char* title);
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

    EditorContext* m_context = nullptr;  // the last frame's, for the preview's texture
    MaterialDocument m_document;
    bool m_readFromFile = false;         // the document just read came from a file
    bool m_readObject = false;           // the last document read had an object at its root
    // Pan, selection, node and link drags and the palette request (contextMenuRequested).
    NodeGraphCanvasState m_canvas;
    bool m_paletteShown = false;  // the popup has opened since the request
    std::array<char, kSearchBytes> m_paletteSearch{};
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
};

}  // namespace zorv::editor
