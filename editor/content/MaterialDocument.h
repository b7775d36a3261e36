#pragma once
// A material editor's document: one material graph, the compact JSON it was
// last loaded or saved as, and its undo history, which lives and dies with the
// graph it points into. It reads and builds the ".zorvmat" text. Main thread only.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editor/graphs/material/MaterialGraph.h"
#include "editor/shell/commands/CommandHistory.h"

namespace zorv::editor {

class MaterialDocument {
public:
    // A new untitled material (Output and a white Constant); modified until saved.
    void New();
    // A root that is not an object, or a "graph" its reader refuses, fails the
    // read (`why` the cause) and leaves the document as it was; a file without
    // a "graph" starts a new one.
    bool Read(const nlohmann::json& document, std::string& why);
    // The full text a save writes: graph, compiled description, errors.
    nlohmann::json Build() const;
    // The graph as it now is became the saved copy.
    void MarkSaved();

    bool HasGraph() const { return m_graph != nullptr; }
    const MaterialGraph* Graph() const { return m_graph.get(); }
    MaterialGraph* Graph() { return m_graph.get(); }
    // The last Read found no "graph" in the file.
    bool ReadWithoutGraph() const { return m_readWithoutGraph; }
    // The graph's JSON differs from the copy of the last load or save, so
    // undoing back to it is clean again.
    bool HasEdits() const;
    // HasEdits, or the graph is in no file yet.
    bool IsModified() const { return m_graph && (m_neverWritten || HasEdits()); }
    // The graph's compact JSON, to tell whether a gesture changed it.
    std::string Compact() const;
    CommandHistory& History() { return m_history; }
    const CommandHistory& History() const { return m_history; }

    // Undoable edits; each false or 0 (with a log line) when it changes nothing.
    uint32_t AddNode(MaterialNodeKind kind, float x, float y);
    bool Connect(uint32_t fromNode, uint32_t fromPinIndex, uint32_t toNode, uint32_t toPinIndex);
    bool SetNodeData(uint32_t node, const MaterialNodeData& data);
    bool RemoveNode(uint32_t node, const std::string& label = "Delete Node");
    // The change from `before` to the graph as it now is, as one undo step.
    void Record(const std::string& label, MaterialGraphState before);

private:
    // `fromFile`: the graph is what the file holds, so the document starts clean.
    void Take(std::unique_ptr<MaterialGraph> graph, bool fromFile);

    std::unique_ptr<MaterialGraph> m_graph;
    std::string m_savedSnapshot;  // compact JSON of the graph as last loaded, saved or started
    bool m_neverWritten = false;  // the graph is in no file yet
    bool m_readWithoutGraph = false;
    CommandHistory m_history;
};

}  // namespace zorv::editor
