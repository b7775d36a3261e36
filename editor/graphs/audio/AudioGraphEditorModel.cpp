/*
 * Reads, holds and writes the graph behind both audio editors; ReadGraph only returns a candidate,
 * and the open document changes solely when a caller passes one to Replace.
 */
#include "editor/graphs/audio/AudioGraphEditorModel.h"

#include <nlohmann/json.hpp>

#include "audio/SoundCueGraph.h"
#include "audio/SynthSoundGraph.h"

namespace zorv::editor {

template <class GraphType>
nlohmann::json AudioGraphEditorModel<GraphType>::Serialize() const {
    return m_document ? m_document->ToJson() : nlohmann::json::object();
}

template <class GraphType>
std::optional<GraphType> AudioGraphEditorModel<GraphType>::ReadGraph(const nlohmann::json& document, std::string& why) const {
    if (!document.is_object()) {
        why = "the root is not an object";
        return std::nullopt;
    }
    std::optional<Graph> graph = Graph::FromJson(document);
    if (!graph) {
        why = "a member has the wrong type";
        return std::nullopt;
    }
    if (graph->nodes.size() > kMaxNodes) {
        why = std::to_string(graph->nodes.size()) + " nodes, more than " + std::to_string(kMaxNodes);
        return std::nullopt;
    }
    return graph;
}

// The old graph is freed when owned goes out of scope, so pointers from Document() are dead after
// this call. The selection is reset because its id belonged to the old graph.
template <class GraphType>
void AudioGraphEditorModel<GraphType>::Replace(Graph graph) {
    auto owned = std::make_unique<Graph>(std::move(graph));
    m_document.swap(owned);
    m_selectedNode = 0;
}

// The member templates are defined in this source file, so another graph type needs its own line
// here to link.
template class AudioGraphEditorModel<audio::SoundCueGraph>;
template class AudioGraphEditorModel<audio::SynthSoundGraph>;

}  // namespace zorv::editor
