#pragma once
// The SynthSounds editor's document: the ".zorvmeta" synth graph the audio
// engine renders and the selected node, and the fill colour of each node kind. No UI.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "audio/SynthSoundGraph.h"

namespace zorv::editor {

// RGBA; kinds outside the table are grey.
std::array<float, 4> SynthSoundsNodeColour(uint8_t kind);

class SynthSoundsEditor {
public:
    static constexpr size_t kMaxNodes = 4096;

    // The default graph: an Output fed on input A by a 440 Hz Sine.
    void NewDocument();
    // False, with `why`, and nothing changed when the document is not a synth graph.
    bool Deserialize(const nlohmann::json& document, std::string& why);
    // The runtime's graph JSON; an empty object without a document.
    nlohmann::json Serialize() const;

    audio::SynthSoundGraph* Document() { return m_document.get(); }
    const audio::SynthSoundGraph* Document() const { return m_document.get(); }
    uint32_t SelectedNode() const { return m_selectedNode; }
    void SelectNode(uint32_t id) { m_selectedNode = id; }
    // A node of the document that reads itself through its inputs, or 0.
    uint32_t LoopNode() const;

private:
    std::unique_ptr<audio::SynthSoundGraph> m_document;
    uint32_t m_selectedNode = 0;
};

}  // namespace zorv::editor
