#include "editor/graphs/audio/SoundCueEditor.h"

#include <nlohmann/json.hpp>

namespace zorv::editor {

void SoundCueEditor::NewDocument() {
    auto document = std::make_unique<audio::SoundCueGraph>(audio::MakeDefaultSoundCue());
    m_document.swap(document);
    m_selectedNode = 0;
}

bool SoundCueEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!document.is_object()) {
        why = "the root is not an object";
        return false;
    }
    std::optional<audio::SoundCueGraph> graph = audio::SoundCueGraph::FromJson(document);
    if (!graph) {
        why = "a member has the wrong type";
        return false;
    }
    if (graph->nodes.size() > kMaxNodes) {
        why = std::to_string(graph->nodes.size()) + " nodes, more than " + std::to_string(kMaxNodes);
        return false;
    }
    size_t links = 0;
    for (const audio::SoundCueNode& node : graph->nodes) links += node.children.size();
    if (links > kMaxLinks) {
        why = std::to_string(links) + " links, more than " + std::to_string(kMaxLinks);
        return false;
    }
    auto owned = std::make_unique<audio::SoundCueGraph>(std::move(*graph));
    m_document.swap(owned);
    m_selectedNode = 0;
    return true;
}

nlohmann::json SoundCueEditor::Serialize() const { return m_document ? m_document->ToJson() : nlohmann::json::object(); }

uint32_t SoundCueEditor::LoopNode() const { return m_document ? audio::FindSoundCueCycle(*m_document) : 0; }

}  // namespace zorv::editor
