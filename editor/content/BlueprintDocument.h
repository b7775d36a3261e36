#pragma once
// A blueprint editor's document: one visual-script graph (a ".zorvbp") and
// the compact JSON it was last loaded or saved as; it is modified while the
// graph's JSON differs, so undoing back to it is clean again. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "visualscript/VScriptGraph.h"

namespace zorv::editor {

class BlueprintDocument {
public:
    // Not an empty canvas: a small working example to start from (MakeStarterScriptGraph).
    void New();
    // A root that is not an object, or a graph its reader refuses, fails the
    // read (`why` the cause) and leaves the document as it was.
    bool Read(const nlohmann::json& document, std::string& why);
    // The text a save writes; an empty object without a graph.
    nlohmann::json ToJson() const;
    // The graph as it now is became the saved copy.
    void MarkSaved();
    // The graph is in no file yet: modified until its first save.
    void MarkUnwritten() { m_snapshot.clear(); }
    bool IsModified() const;

    const VScriptGraph* Graph() const { return m_graph.get(); }
    VScriptGraph* Graph() { return m_graph.get(); }
    // A node of that kind at `position`; 0 (logged) when the graph holds as many nodes as a document may.
    uint32_t AddNode(VScriptNodeKind kind, std::array<float, 2> position);

private:
    std::unique_ptr<VScriptGraph> m_graph;
    std::string m_snapshot;  // compact JSON of the graph as last loaded or saved
};

}  // namespace zorv::editor
