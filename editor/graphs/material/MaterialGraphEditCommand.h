#pragma once
// One undoable edit of a material graph: the whole graph before and after it.
// Execute restores the after state, Undo the before state.

#include <string>

#include "editor/graphs/material/MaterialGraph.h"
#include "editor/shell/commands/EditorCommand.h"

namespace zorv::editor {

class MaterialGraphEditCommand : public EditorCommand {
public:
    // `graph` is not owned and must outlive the command.
    MaterialGraphEditCommand(MaterialGraph& graph, std::string label, MaterialGraphState before, MaterialGraphState after)
        : m_graph(graph), m_label(std::move(label)), m_before(std::move(before)), m_after(std::move(after)) {}

    void Execute() override { m_graph.RestoreState(m_after); }
    void Undo() override { m_graph.RestoreState(m_before); }
    std::string GetName() const override { return m_label; }

private:
    MaterialGraph& m_graph;
    std::string m_label;
    MaterialGraphState m_before;
    MaterialGraphState m_after;
};

}  // namespace zorv::editor
