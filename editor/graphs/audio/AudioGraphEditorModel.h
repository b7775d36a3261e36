#pragma once
// What the sound cue and SynthSounds editors' documents share over their
// graph: the owned graph, the selected node, reading with the bounds a drawn
// graph keeps, and writing. No UI.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

template <class GraphType>
class AudioGraphEditorModel {
public:
    using Graph = GraphType;
    using Node = typename decltype(GraphType::nodes)::value_type;

    // A file naming more nodes is not one a person drew; the canvas would crawl.
    static constexpr size_t kMaxNodes = 4096;

    // The runtime's graph JSON; an empty object without a document.
    nlohmann::json Serialize() const;

    Graph* Document() { return m_document.get(); }
    const Graph* Document() const { return m_document.get(); }
    uint32_t SelectedNode() const { return m_selectedNode; }
    void SelectNode(uint32_t id) { m_selectedNode = id; }

protected:
    // The graph of `document`, or nothing with `why` when it is not an object,
    // a member has the wrong type or it names more than kMaxNodes nodes.
    std::optional<Graph> ReadGraph(const nlohmann::json& document, std::string& why) const;
    // `graph` becomes the document, nothing selected.
    void Replace(Graph graph);

private:
    std::unique_ptr<Graph> m_document;
    uint32_t m_selectedNode = 0;
};

}  // namespace zorv::editor
