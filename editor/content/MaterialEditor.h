#pragma once
// The material editor's document: one material graph, the file it came from
// and the compact JSON it was last loaded or saved as (the document is
// modified while the graph's JSON differs). Edits go through the editor's own
// undo history. Saving compiles the graph and writes the ".zorvmat" whole.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "editor/graphs/material/MaterialGraph.h"
#include "editor/shell/CommandHistory.h"
#include "editor/shell/EditorPanel.h"

namespace zorv::editor {

class MaterialEditor {
public:
    // Files above this are refused unread.
    static constexpr uint64_t kMaxDocumentBytes = 16ull << 20;

    // Empty path: the current document stays, or a new untitled material when
    // there is none. An existing file is loaded; when that fails the editor
    // starts a new untitled material, so no Save can overwrite the file it
    // could not read. A missing file starts a new material at that path.
    void Open(const std::string& path);
    // Replaces the graph with the material in the file; false, after a log
    // line, with the document as it was.
    bool LoadFromFile(const std::string& path);
    // A new untitled material (Output and a white Constant).
    void NewDocument();
    // To `path`, else the document's path, else the save dialog's answer.
    // Compiles first; written through a temporary sibling, so a failed write
    // leaves the old file whole and the document modified. A written file is
    // reported through NotifyAssetFileSaved, so the renderer drops its copy.
    bool Save(const std::string& path = {});

    // The full document text that Save writes: graph, compiled description, errors.
    nlohmann::json BuildDocument() const;

    bool HasGraph() const { return m_graph != nullptr; }
    const MaterialGraph* Graph() const { return m_graph.get(); }
    const std::string& Path() const { return m_path; }
    bool IsDirty() const;
    uint32_t SelectedNode() const { return m_selectedNode; }
    CommandHistory& History() { return m_history; }

    // Undoable edits; each false (with a log line) when it changes nothing.
    uint32_t AddNode(MaterialNodeKind kind, float x, float y);
    bool Connect(uint32_t fromNode, uint32_t fromPinIndex, uint32_t toNode, uint32_t toPinIndex);
    bool SetNodeData(uint32_t node, const MaterialNodeData& data);
    bool RemoveNode(uint32_t node);

    // "editor.material": drives the document as the editor window would.
    std::vector<EditorConsoleCommand> ConsoleCommands();

private:
    void TakeGraph(std::unique_ptr<MaterialGraph> graph, const std::string& path);
    void Record(const std::string& label, MaterialGraphState before);
    std::string RunConsole(const std::vector<std::string>& args);

    std::unique_ptr<MaterialGraph> m_graph;
    std::string m_path;
    std::string m_savedSnapshot;  // compact JSON of the graph as last loaded or saved
    std::string m_previewText;    // emptied to make a preview rebuild
    uint32_t m_selectedNode = 0;
    CommandHistory m_history;
};

}  // namespace zorv::editor
