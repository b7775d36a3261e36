#pragma once
// The sound cue editor's document: the ".zorvcue" graph the audio engine plays
// and the selected node. Reading, writing and the new document; no UI.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "audio/SoundCueGraph.h"

namespace zorv::editor {

class SoundCueEditor {
public:
    // A file naming more nodes is not one a person drew; the canvas would crawl.
    static constexpr size_t kMaxNodes = 4096;
    // Each link is drawn every frame: a file naming more is refused too.
    static constexpr size_t kMaxLinks = 16384;

    // The default cue: an Output fed by one player of "Assets/Audio/Placeholder.wav".
    void NewDocument();
    // False, with `why`, and nothing changed when the document is not a cue.
    bool Deserialize(const nlohmann::json& document, std::string& why);
    // The runtime's cue JSON; an empty object without a document.
    nlohmann::json Serialize() const;

    audio::SoundCueGraph* Document() { return m_document.get(); }
    const audio::SoundCueGraph* Document() const { return m_document.get(); }
    uint32_t SelectedNode() const { return m_selectedNode; }
    void SelectNode(uint32_t id) { m_selectedNode = id; }
    // A node of the document that leads back to itself, or 0.
    uint32_t LoopNode() const;

private:
    std::unique_ptr<audio::SoundCueGraph> m_document;
    uint32_t m_selectedNode = 0;
};

}  // namespace zorv::editor
